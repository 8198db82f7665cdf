// Events of the streaming handles: the manager's own bookkeeping, the
// on-video indicators, then the panel.
#include <cstring>
#include <string>

#include "channels/channel_manager.h"

namespace panoctl {
namespace {

constexpr int32_t kOsdList = 2;

struct PictureScale {
    int32_t width, height, sx, sy;
};

void CopyName(char (&name)[32], const char* text) {
    std::strncpy(name, text, sizeof name - 1);
}

}  // namespace

int32_t ChannelManager::RecordMarkLeft(int32_t width, int32_t sx) {
    // Signed: a picture narrower than the mark puts it at the left edge
    // rather than far outside the picture.
    const int32_t left = (width - 24 * sx - 10) / 2;
    return left > 0 ? left : 0;
}

// The panel runs without the manager's lock: its handling of an alarm draws
// on the video, and the library may call the draw callback (or raise a
// further event) on this same thread before that drawing returns.
int32_t ChannelManager::Forward(int32_t slot, int32_t event, void* data, int32_t length,
                                int32_t otherwise) {
    const PanelCallbacks panel = Callbacks();
    if (panel.event == nullptr) return otherwise;
    // Runs the caller's event callback; no lock of ours is held.
    return panel.event(slot, event, data, length, panel.user);
}

int QX_STDCALL ChannelManager::OnSdkEvent(int32_t channel, int32_t event, void* data,
                                          int32_t length, void* user) {
    if (user == nullptr) return kChnmErrNullPtr;
    if (channel < 0 || channel >= kChannelSlots) return kChnmErrSlot;
    return static_cast<ChannelManager*>(user)->RouteEvent(channel, event, data, length);
}

int32_t ChannelManager::RouteEvent(int32_t slot, int32_t event, void* data, int32_t length) {
    switch (event) {
        case QX_STRKIT_EVENT_DISCONNECTED:
        case QX_STRKIT_EVENT_STOPPED:
        case QX_STRKIT_EVENT_PLAYING:
            return Forward(slot, event, data, length, OnStreamState(slot, event));
        case QX_STRKIT_EVENT_TALK_STOPPED:
        case QX_STRKIT_EVENT_TALK_STARTED:
            return 0;
        case QX_STRKIT_EVENT_RECORD_STOPPED:
        case QX_STRKIT_EVENT_RECORD_STARTED:
            return Forward(slot, event, data, length, ShowRecordOsd(slot, event));
        case QX_STRKIT_EVENT_PLAYBACK_STARTED:
        case QX_STRKIT_EVENT_PLAYBACK_PAUSED:
        case QX_STRKIT_EVENT_PLAYBACK_STOPPED:
            return ShowPlaybackOsd(slot, event);
        case QX_STRKIT_EVENT_STREAM_CONNECTING:
        case QX_STRKIT_EVENT_STREAM_STARTED:
        case QX_STRKIT_EVENT_STREAM_ENDED:
        case QX_STRKIT_EVENT_AUTH_FAILED:
            return Forward(slot, event, data, 0, 0);
        case QX_STRKIT_EVENT_LINK_LOST:
        case QX_STRKIT_EVENT_CONNECT_FAILED: {
            std::lock_guard<std::mutex> hold(lock_);
            records_[slot].IsLastVod = 0;
        }
            DisConnect(slot);
            return Forward(slot, event, data, 0, 0);
        default:
            return Forward(slot, event, data, length, 0);
    }
}

int32_t ChannelManager::DrawText(int32_t slot, const char* name, int32_t top, int32_t value,
                                 const char* text, bool alarm) {
    int32_t height = 0, width = 0;
    const int32_t info = QX_STRKIT_GetPicInfo(handles_[slot], &height, &width);
    if (info != 0) return info;
    const int32_t sx = width > 320 ? width / 320 : 1;
    const int32_t sy = height > 288 ? height / 288 : 1;
    QX_STRKIT_OsdText block{};
    std::strncpy(block.Text, text, sizeof block.Text - 1);
    std::strncpy(block.FaceName, "System", sizeof block.FaceName - 1);
    block.Height = 16 * sy;
    block.Weight = 8 * sx;
    block.BkMode = 100;
    block.BkColor = 0xFFFF00;
    block.TextColor = 0x0A0AFF;
    QX_STRKIT_DrawItem item{};
    CopyName(item.Name, name);
    if (alarm) {
        const int32_t len = int32_t(std::strlen(block.Text));
        item.Left = 10;
        item.Top = height - top * sy + (top == 48 ? 20 : top == 32 ? 10 : 0);
        item.Right = len * sx * 8 + 10;
        item.Bottom = item.Top + sy + 2;
    } else {
        item.Left = RecordMarkLeft(width, sx);
        item.Top = 4;
        item.Right = item.Left + 24 * sx;
        item.Bottom = 16 * sy + 4;
    }
    item.Enable = 1;
    item.Mode = 6;
    item.Kind = 5;
    item.Value = value;
    item.Extra = &block;
    return QX_STRKIT_InputDrawData(handles_[slot], &item, 1, kOsdList);
}

int32_t ChannelManager::ShowRecordOsd(int32_t slot, int32_t event) {
    if (int32_t bad = CheckSlot(slot)) return bad;
    if (event == QX_STRKIT_EVENT_RECORD_STARTED)
        return DrawText(slot, "Rec OSD", 0, -1, "Rec", false);
    const int32_t hidden = QX_STRKIT_EnablePic(handles_[slot], "Rec OSD", 0, kOsdList);
    // The raising thread holds the handle's turn of events (the library's
    // other events of it wait): the user is told on the window thread, and
    // this one goes on at once.
    const PanelCallbacks panel = Callbacks();
    // Runs the caller's notice callback; no lock of ours is held.
    if (panel.notice != nullptr)
        panel.notice(slot, "Record will be stoped!", "Warning", panel.noticeUser);
    return hidden;
}

int32_t ChannelManager::ShowPlaybackOsd(int32_t slot, int32_t event) {
    if (int32_t bad = CheckSlot(slot)) return bad;
    if (event != QX_STRKIT_EVENT_PLAYBACK_STARTED) {
        return QX_STRKIT_EnablePic(handles_[slot], "PlayBack OSD", 0, kOsdList);
    }
    QX_STRKIT_DrawItem item{};
    CopyName(item.Name, "PlayBack OSD");
    item.Left = 28;
    item.Top = 10;
    item.Right = 52;
    item.Bottom = 34;
    item.Enable = 1;
    item.Mode = 6;
    item.Kind = 4;
    item.Value = -1;
    return QX_STRKIT_InputDrawData(handles_[slot], &item, 1, kOsdList);
}

int32_t ChannelManager::ShowAlarmOsd(int32_t slot, int32_t event, const char* text) {
    if (slot < 0 || slot >= kChannelSlots) return kChnmErrSlot;
    if (int32_t bad = CheckSlot(slot)) return bad;
    const char* name = event == QX_STRKIT_EVENT_PEA_ALARM   ? "PEA OSD"
                       : event == QX_STRKIT_EVENT_VFD_ALARM ? "VFD OSD"
                                                            : "AVD OSD";
    if (text == nullptr) return QX_STRKIT_EnablePic(handles_[slot], name, 0, kOsdList);
    switch (event) {
        case QX_STRKIT_EVENT_PEA_ALARM:
            return DrawText(slot, name, 48, 0, text, true);
        case QX_STRKIT_EVENT_VFD_ALARM:
            return DrawText(slot, name, 32, 0, text, true);
        case QX_STRKIT_EVENT_AVD_ALARM:
            return DrawText(slot, name, 16, 0, text, true);
        default:
            return 0;
    }
}

int QX_STDCALL ChannelManager::OnSdkDraw(int32_t channel, QX_STRKIT_Rect rect,
                                         QX_STRKIT_DrawItem* item, void* user) {
    if (user == nullptr) return kChnmErrNullPtr;
    if (channel < 0 || channel >= kChannelSlots) return kChnmErrSlot;
    const PanelCallbacks panel = static_cast<ChannelManager*>(user)->Callbacks();
    // Runs the caller's draw callback; no lock of ours is held.
    if (panel.draw != nullptr) panel.draw(channel, rect, item, panel.user);
    return 0;
}

}  // namespace panoctl
