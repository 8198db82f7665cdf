/*
 * Builds and tears down the manager, holds the panel's callbacks and the pane layout, and passes
 * the per-slot streaming calls to the library. The constructor fills the slot table from the
 * settings and starts the socket layer; the destructor saves the table and ends every handle.
 * Handles are made lazily by Connect through MakeHandle, which registers the static OnSdkDraw and
 * OnSdkEvent callbacks with this manager as their user value. Most per-slot calls first pass
 * CheckSlot, then call the library on handles_[slot]. lock_ guards the callbacks, the credentials
 * and the slots' live marks; url_lock_ orders URL changes against connects through the connects_
 * counters.
 */
#include "channels/channel_manager.h"

#include <cstring>

#include "platform/socket.h"

namespace panoctl {

ChannelManager::ChannelManager(ConfigWrapper* config, plat::NameLookupFn lookup)
    : config_(config), lookup_(lookup ? lookup : plat::SystemNameLookup) {
    // The table is zeroed before the settings are read, so any field the settings leave out stays
    // empty.
    std::memset(records_, 0, sizeof records_);
    for (int32_t s = 0; s < kChannelSlots; ++s) {
        // Each record points at its own handle index, which CheckSlot relies on; slots start
        // muted.
        records_[s].handleIndex = s;
        records_[s].isMute = 1;
    }
    std::memset(user_text_, 0, sizeof user_text_);
    std::memset(password_text_, 0, sizeof password_text_);
    // Its result is not kept: with no settings the zeroed records stand.
    LoadChannelSettings();
    // sockets_ records whether the layer started, so the destructor stops it only in that case.
    sockets_ = plat::SocketLayerStart();
}

ChannelManager::~ChannelManager() {
    // A destructor must not throw, so any exception from saving is swallowed.
    try {
        SaveSettings();
    } catch (...) {
    }
    for (QX_STRKIT_Handle& h : handles_) {
        if (h == nullptr) continue;
        // The window is detached before the handle is uninitialized, and the slot is nulled
        // afterwards.
        QX_STRKIT_SetWnd(h, nullptr);
        QX_STRKIT_Uninitialize(h);
        h = nullptr;
    }
    if (sockets_) plat::SocketLayerStop();
}

int32_t ChannelManager::SetEventCallBack(ChannelEventCallBackFn fn, void* user) {
    if (fn == nullptr) return kChnmErrNullPtr;
    std::lock_guard<std::mutex> hold(lock_);
    callbacks_.event = fn;
    callbacks_.user = user;
    return 0;
}

int32_t ChannelManager::SetDrawCallBack(QX_STRKIT_DrawCallBackFn fn, void* user) {
    if (fn == nullptr) return kChnmErrNullPtr;
    std::lock_guard<std::mutex> hold(lock_);
    callbacks_.draw = fn;
    if (callbacks_.user != nullptr) callbacks_.user = user;
    return 0;
}

void ChannelManager::SetNoticeCallBack(ChannelNoticeFn fn, void* user) {
    std::lock_guard<std::mutex> hold(lock_);
    callbacks_.notice = fn;
    callbacks_.noticeUser = user;
}

// A copy is returned so that callers can invoke the callbacks after the lock is released.
ChannelManager::PanelCallbacks ChannelManager::Callbacks() const {
    std::lock_guard<std::mutex> hold(lock_);
    return callbacks_;
}

// Only kinds of 4 and above are refused. GetPaneCount maps kinds 0 to 3 onto 1, 4, 9 and 16 panes,
// and any other value, including the initial 4, onto 0.
int32_t ChannelManager::SetLayout(int32_t kind) {
    if (kind >= 4) return kChnmErrRange;
    layout_ = kind;
    return 0;
}

int32_t ChannelManager::GetPaneCount() const {
    static const int32_t kPanes[4] = {1, 4, 9, 16};
    return layout_ >= 0 && layout_ < 4 ? kPanes[layout_] : 0;
}

// The internal array itself is handed out, without a copy and without the lock.
int32_t ChannelManager::GetChannelTable(int32_t* count, ChannelRecord** table) {
    if (count == nullptr || table == nullptr) return kChnmErrNullPtr;
    *table = records_;
    *count = kChannelSlots;
    return 0;
}

int32_t ChannelManager::GetHandle(int32_t slot, QX_STRKIT_Handle* out) const {
    if (out == nullptr) return kChnmErrSlot;
    if (slot < 0 || slot >= kChannelSlots) {
        *out = nullptr;
        return kChnmErrSlot;
    }
    *out = handles_[slot];
    return *out != nullptr ? 0 : kChnmErrNoHandle;
}

// For example, slot 3 with handleIndex 3 and no handle yet gives kChnmErrNoHandle; 0 means the
// handle exists.
int32_t ChannelManager::CheckSlot(int32_t slot) const {
    if (slot < 0 || slot >= kChannelSlots) return kChnmErrSlot;
    const int32_t index = records_[slot].handleIndex;
    if (index < 0 || index >= kChannelSlots) return kChnmErrSlot;
    return handles_[index] != nullptr ? 0 : kChnmErrNoHandle;
}

// The handle gets the window and the URL the slot already holds.
int32_t ChannelManager::MakeHandle(int32_t slot) {
    QX_STRKIT_Handle h = nullptr;
    const int32_t made = QX_STRKIT_Initialize(&h);
    // A library call that succeeds but gives no handle is reported as kChnmErrNoHandle.
    if (made != 0 || h == nullptr) return made != 0 ? made : kChnmErrNoHandle;
    // The slot becomes the library's channel number, so OnSdkEvent and OnSdkDraw can route by it.
    QX_STRKIT_SetDrawCallBack(h, slot, &ChannelManager::OnSdkDraw, this);
    QX_STRKIT_SetEventCallBack(h, slot, &ChannelManager::OnSdkEvent, this);
    int32_t result = 0;
    // The window is set only once one is bound; otherwise BindChannelWindow sets it later.
    if (records_[slot].window != nullptr) result = QX_STRKIT_SetWnd(h, records_[slot].window);
    if (result == 0) {
        // The slot's URL cannot change between the handle taking it and
        // the handle being stored.
        std::lock_guard<std::mutex> taking(url_lock_);
        if (!urls_[slot].empty()) result = QX_STRKIT_SetUrl(h, urls_[slot].c_str());
        if (result == 0) handles_[slot] = h;
    }
    // A handle whose window or URL was refused is ended and never stored.
    if (result != 0) QX_STRKIT_Uninitialize(h);
    return result;
}

int32_t ChannelManager::BindChannelWindow(int32_t slot, HWND window) {
    if (slot < 0 || slot >= kChannelSlots || records_[slot].handleIndex >= kChannelSlots) {
        return kChnmErrSlot;
    }
    // When the slot has no handle yet, the window is only recorded here for MakeHandle.
    if (window == records_[slot].window) return kChnmErrSameWindow;
    int32_t result = 0;
    if (handles_[slot] != nullptr) result = QX_STRKIT_SetWnd(handles_[slot], window);
    if (result == 0) records_[slot].window = window;
    // Unbinding with a device list attached returns the list's result instead of SetWnd's.
    if (window == nullptr && devices_ != nullptr) return DeviceUnbound(slot);
    return result;
}

int32_t ChannelManager::Connect(int32_t slot) {
    if (slot < 0 || slot >= kChannelSlots) return kChnmErrSlot;
    if (handles_[slot] == nullptr) {
        const int32_t made = MakeHandle(slot);
        if (made != 0) return made;
    }
    if (devices_ != nullptr) {
        DeviceRecord key = KeyOf(slot);
        // With a device list attached, the slot's device must be found (0) before connecting.
        const int32_t found = devices_->Find(&key);
        if (found != 0) return found;
    }
    {
        // A change of URLs under way ends first; none begins on this slot
        // until the library has the request (and refuses one itself).
        std::lock_guard<std::mutex> taking(url_lock_);
        connects_[slot].fetch_add(1);
    }
    const int32_t result = QX_STRKIT_Connect(handles_[slot]);
    // The count is released without the lock, as soon as the library returns.
    connects_[slot].fetch_sub(1);
    if (result != 0) {
        std::lock_guard<std::mutex> hold(lock_);
        // A failed connect drops any pending credentials, so no later PLAYING event writes them
        // into the device list.
        credentials_ = 0;
    }
    return result;
}

int32_t ChannelManager::DisConnect(int32_t slot) {
    if (int32_t bad = CheckSlot(slot)) return bad;
    const int32_t result = QX_STRKIT_DisConnect(handles_[slot]);
    if (devices_ == nullptr) return result;
    bool elsewhere = false;
    DeviceRecord key{};
    {
        std::lock_guard<std::mutex> hold(lock_);
        key = MarkSlot(slot, 0, &elsewhere);
    }
    // The device is marked not live only when no other slot still shows it live.
    return elsewhere ? result : MarkNotLive(key);
}

int32_t ChannelManager::Talk(int32_t slot, int32_t) {
    if (int32_t bad = CheckSlot(slot)) return bad;
    // The reserved argument is ignored and the library always gets 0.
    return QX_STRKIT_Talk(handles_[slot], 0);
}

int32_t ChannelManager::CloseTalk(int32_t slot) {
    if (int32_t bad = CheckSlot(slot)) return bad;
    return QX_STRKIT_CloseTalk(handles_[slot]);
}

int32_t ChannelManager::Rec(int32_t slot, const char* path, int32_t format, int32_t mode) {
    if (int32_t bad = CheckSlot(slot)) return bad;
    if (path == nullptr) return kChnmErrNullArg;
    return QX_STRKIT_Rec(handles_[slot], path, format, mode);
}

int32_t ChannelManager::StopRec(int32_t slot) {
    if (int32_t bad = CheckSlot(slot)) return bad;
    return QX_STRKIT_StopRec(handles_[slot]);
}

int32_t ChannelManager::Snap(int32_t slot, int32_t format, uint8_t* buffer, int32_t* size,
                             int32_t quality) {
    if (int32_t bad = CheckSlot(slot)) return bad;
    // Only formats 0 and 1 are accepted.
    if (format != 0 && format != 1) return kChnmErrRange;
    if (buffer == nullptr || size == nullptr) return kChnmErrNullPtr;
    return QX_STRKIT_Snap(handles_[slot], format, buffer, size, quality);
}

int32_t ChannelManager::GetMute(int32_t slot, int32_t kind, int32_t* soundOn) {
    if (int32_t bad = CheckSlot(slot)) return bad;
    return QX_STRKIT_GetMute(handles_[slot], kind, soundOn);
}

int32_t ChannelManager::SetMute(int32_t slot, int32_t kind, int32_t soundOn) {
    if (int32_t bad = CheckSlot(slot)) return bad;
    const int32_t result = QX_STRKIT_SetMute(handles_[slot], kind, soundOn);
    // isMute mirrors only kind 0 with soundOn 0 or 1: soundOn 1 gives isMute 0.
    if (result == 0 && kind == 0 && (soundOn == 0 || soundOn == 1)) {
        records_[slot].isMute = soundOn == 1 ? 0 : 1;
    }
    return result;
}

int32_t ChannelManager::GetState(int32_t slot, int32_t kind, int32_t* state) {
    if (int32_t bad = CheckSlot(slot)) return bad;
    return QX_STRKIT_GetState(handles_[slot], kind, state);
}

int32_t ChannelManager::PauseResume(int32_t slot, int32_t action, int32_t media) {
    if (int32_t bad = CheckSlot(slot)) return bad;
    if (action == 0) return QX_STRKIT_Pause(handles_[slot], media);
    if (action == 1) return QX_STRKIT_Resume(handles_[slot], media);
    // Any action other than 0 or 1 makes no call and reports 0.
    return 0;
}

}  // namespace panoctl
