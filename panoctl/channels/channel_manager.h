// The control's only way to the streaming library: sixteen channel slots,
// each served by one streaming handle, their URLs, windows and settings, and
// the routing of every handle's events to the live panel.
//
// A slot's handle (and with it the player and its decoder) is made when the
// slot first connects, not when a window is bound: sixteen idle panes cost
// nothing, and a channel that cannot get its memory fails its connect.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "channels/device_records.h"
#include "platform/resolver.h"
#include "qx_strkit.h"

namespace panoctl {

class ConfigWrapper;

constexpr int32_t kChannelSlots = 16;

constexpr int32_t kChnmErrBadUrl = int32_t(0xA1878002);
constexpr int32_t kChnmErrRange = int32_t(0xA1878010);
constexpr int32_t kChnmErrSlot = int32_t(0xA1878011);
constexpr int32_t kChnmErrNoHandle = int32_t(0xA1878013);
constexpr int32_t kChnmErrSameWindow = int32_t(0xA1878014);
constexpr int32_t kChnmErrSave = int32_t(0xA1878020);
constexpr int32_t kChnmErrConfig = int32_t(0xA1878031);
constexpr int32_t kChnmErrNoList = int32_t(0xA1878047);

struct ChannelRecord {
    char host[32];
    char DevChn[24];
    char DevStream[24];
    int32_t handleIndex;
    HWND window;
    int32_t IsLastVod;
    int32_t isMute;
};

// One slot's stream URL, as the panel builds it.
struct SlotUrl {
    int32_t slot;
    std::string url;
};

// Where a slot's stream and talk go: the URL its streaming session holds
// (or takes when the slot's handle is made) and the camera address in it;
// both empty while the slot has none.
struct StreamTarget {
    std::string host;
    std::string url;
    bool operator==(const StreamTarget&) const = default;
};

using ChannelEventCallBackFn = int(QX_STDCALL*)(int32_t slot, int32_t event, void* data,
                                                int32_t length, void* user);
// Hands a notice to the window thread (it must not wait for the user).
using ChannelNoticeFn = void (*)(int32_t slot, const char* text, const char* caption, void* user);

class ChannelManager {
public:
    explicit ChannelManager(ConfigWrapper* config,
                            plat::NameLookupFn lookup = plat::SystemNameLookup);
    virtual ~ChannelManager();
    ChannelManager(const ChannelManager&) = delete;
    ChannelManager& operator=(const ChannelManager&) = delete;

    int32_t SetEventCallBack(ChannelEventCallBackFn fn, void* user);
    int32_t SetDrawCallBack(QX_STRKIT_DrawCallBackFn fn, void* user);
    void SetNoticeCallBack(ChannelNoticeFn fn, void* user);
    void SetDeviceList(DeviceRecordList* list) { devices_ = list; }
    int32_t SetLayout(int32_t kind);
    int32_t GetPaneCount() const;
    int32_t LoadLayout(int32_t* kind);
    int32_t GetChannelTable(int32_t* count, ChannelRecord** table);
    int32_t GetHandle(int32_t slot, QX_STRKIT_Handle* out) const;

    int32_t BindChannelWindow(int32_t slot, HWND window);
    // A URL is taken whole or not at all: the slot's host, stream,
    // credentials and its session's URL change together, only once the
    // session (or, for a slot without a handle yet, the session's rules)
    // took it. SetChannelUrls takes every slot's URL or none: a refusal
    // puts back the slots already changed, a session that had no URL gets
    // none back, and one that refuses its old URL back is left with none
    // (never with the new one). No connect begins while the URLs change.
    int32_t SetChannelUrl(int32_t slot, const char* url);
    int32_t SetChannelUrls(const std::vector<SlotUrl>& urls);
    StreamTarget TargetOf(int32_t slot) const;

    int32_t Connect(int32_t slot);
    int32_t DisConnect(int32_t slot);
    int32_t Talk(int32_t slot, int32_t reserved);
    int32_t CloseTalk(int32_t slot);
    int32_t Rec(int32_t slot, const char* path, int32_t format, int32_t mode);
    int32_t StopRec(int32_t slot);
    int32_t Snap(int32_t slot, int32_t format, uint8_t* buffer, int32_t* size, int32_t quality);
    int32_t GetMute(int32_t slot, int32_t kind, int32_t* soundOn);
    int32_t SetMute(int32_t slot, int32_t kind, int32_t soundOn);
    int32_t GetState(int32_t slot, int32_t kind, int32_t* state);
    int32_t PauseResume(int32_t slot, int32_t action, int32_t media);
    int32_t ShowAlarmOsd(int32_t slot, int32_t event, const char* text);
    int32_t SelectPic(int32_t slot, int32_t x, int32_t y);
    int32_t EndSelectPic(int32_t slot, int32_t x, int32_t y);
    int32_t MouseMove(int32_t slot, int32_t button, int32_t x, int32_t y,
                      const QX_STRKIT_Rect& rect);
    int32_t GetDetectedAttr(int32_t slot, int32_t kind, QX_STRKIT_DetectAttr* records,
                            int32_t* count);
    int32_t SetDetectedAttr(int32_t slot, int32_t kind, const QX_STRKIT_DetectAttr* records,
                            int32_t count);
    int32_t SetDisplayAttr(int32_t slot, int32_t kind, const QX_STRKIT_DetectAttr* settings,
                           int32_t reserved);
    int32_t EnablePic(int32_t slot, const char* name, int32_t enable, int32_t list);
    int32_t EnableMdSetting(int32_t slot, int32_t list, int32_t enable);
    int32_t ClearDrawData(int32_t slot, const char* name, int32_t what);
    int32_t InputDrawData(int32_t slot, const void* items, int32_t count, int32_t list);

    int32_t LoadChannelSettings();
    int32_t SaveSettings();

    // Text parsers of the stream URL.
    int32_t ParseCredentials(const char* url, char user[32], char password[32]);
    static int32_t ParseHostAndPath(const char* url, char host[32], char path[24],
                                    plat::NameLookupFn lookup, std::string* resolvedUrl);
    // True for a URL (its host already an address) that the streaming
    // session's rules take; the session is the judge where a handle exists.
    static bool SessionTakes(const std::string& url);
    // The camera address of a URL whose host is an address.
    static std::string HostOf(const std::string& url);

    static int QX_STDCALL OnSdkEvent(int32_t channel, int32_t event, void* data, int32_t length,
                                     void* user);
    static int QX_STDCALL OnSdkDraw(int32_t channel, QX_STRKIT_Rect rect, QX_STRKIT_DrawItem* item,
                                    void* user);

    // The position of the record mark on a picture of that width.
    static int32_t RecordMarkLeft(int32_t width, int32_t sx);

private:
    // A slot's address fields and the credentials: what a URL sets, and
    // what a refusal puts back.
    struct SlotAddress {
        int32_t slot = 0;
        std::string given, url;
        char host[32] = {};
        char stream[24] = {};
    };
    struct Credentials {
        char user[32] = {};
        char password[32] = {};
        int32_t named = 0;
    };
    int32_t PrepareUrl(int32_t slot, const char* url, SlotAddress* address,
                       Credentials* credentials);
    SlotAddress AddressOf(int32_t slot) const;
    Credentials CredentialsNow() const;
    // Under url_lock_.
    int32_t CommitUrl(const SlotAddress& address, const Credentials& credentials);
    void RestoreUrl(const SlotAddress& before, const Credentials& kept);
    void StoreAddress(const SlotAddress& address, const Credentials& credentials);
    void ForgetOldDevice(int32_t slot, const DeviceRecord& old);
    int32_t CheckSlot(int32_t slot) const;
    int32_t MakeHandle(int32_t slot);
    // The panel's callbacks as they are now, read under the lock; they are
    // called after it is released, so a callback may call the manager again.
    struct PanelCallbacks {
        ChannelEventCallBackFn event;
        QX_STRKIT_DrawCallBackFn draw;
        void* user;  // the event and draw callbacks' one user value
        ChannelNoticeFn notice;
        void* noticeUser;
    };
    PanelCallbacks Callbacks() const;
    int32_t Forward(int32_t slot, int32_t event, void* data, int32_t length, int32_t otherwise);
    int32_t RouteEvent(int32_t slot, int32_t event, void* data, int32_t length);
    int32_t ShowRecordOsd(int32_t slot, int32_t event);
    int32_t ShowPlaybackOsd(int32_t slot, int32_t event);
    int32_t OnStreamState(int32_t slot, int32_t event);
    // Device list steps (only with a list attached).
    DeviceRecord KeyOf(int32_t slot) const;
    bool ShownElsewhere(int32_t slot, const char* host, const char* stream) const;
    int32_t MarkNotLive(DeviceRecord key);
    // Under the lock: sets the slot's live mark and gives its device key;
    // *elsewhere says whether another slot shows that device live.
    DeviceRecord MarkSlot(int32_t slot, int32_t live, bool* elsewhere);
    int32_t DeviceUnbound(int32_t slot);
    int32_t DrawText(int32_t slot, const char* name, int32_t top, int32_t value, const char* text,
                     bool alarm);

    // The panel's callbacks, the credentials and what the event threads read
    // of the slots (their device fields and live marks); held by no call out.
    mutable std::mutex lock_;
    PanelCallbacks callbacks_{};
    ChannelRecord records_[kChannelSlots];
    char user_text_[32];
    char password_text_[32];
    DeviceRecordList* devices_ = nullptr;
    ConfigWrapper* config_;
    int32_t layout_ = 4;
    // Held while slots' handles take URLs and the slots' fields follow (the
    // window thread sets URLs, a supervisor thread may make a handle or
    // connect); never by an event path, nor while a connect runs.
    std::mutex url_lock_;
    // Connect calls under way on each slot, counted in under url_lock_:
    // a change of that slot's URL is refused busy meanwhile, as the library
    // refuses it while its connect runs.
    std::atomic<int32_t> connects_[kChannelSlots] = {};
    QX_STRKIT_Handle handles_[kChannelSlots] = {};
    // Under both locks: the URL each slot's handle takes (host resolved) and
    // as the panel gave it.
    std::string urls_[kChannelSlots];
    std::string given_[kChannelSlots];
    int32_t credentials_ = 0;
    bool sockets_ = false;
    plat::NameLookupFn lookup_;
};

}  // namespace panoctl
