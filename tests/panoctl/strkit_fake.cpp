/*
 * Stands in for the streaming library's C entry points by recording every call. Each exported
 * function logs its name, its handle's channel, an optional text and integer arguments into one
 * mutex-guarded State. It returns whatever result a test preset with SetResult, or 0. Initialize
 * creates heap handles and Uninitialize removes and deletes them. SetEventCallBack binds a handle
 * to a channel, which is how SessionUrl and RaiseOnThread find it later; calls made before that
 * record channel -1. Reset clears calls and results and restores the picture size, but keeps live
 * handles and the last drawn item.
 */
#include "strkit_fake.h"

#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace strkitfake {
namespace {

// Per-handle record: channel stays -1 until SetEventCallBack binds it, and the stored callback and
// user pointer are what RaiseOnThread invokes.
struct FakeHandle {
    int32_t channel = -1;
    QX_STRKIT_EventCallBackFn event = nullptr;
    void* user = nullptr;
    std::string url;  // the last URL taken
};

// Shared by every handle and every thread; each access goes through lock. live holds handles from
// Initialize until Uninitialize, width and height are what GetPicInfo reports, and item and text
// keep the last InputDrawData.
struct State {
    std::mutex lock;
    std::vector<Call> calls;
    std::map<std::string, int32_t> results;
    std::vector<FakeHandle*> live;
    int32_t width = 704, height = 576;
    QX_STRKIT_DrawItem item{};
    QX_STRKIT_OsdText text{};
};

// A function-local static, so the state exists on first use, whichever entry point runs first.
State& S() {
    static State s;
    return s;
}

FakeHandle* H(QX_STRKIT_Handle h) {
    return static_cast<FakeHandle*>(h);
}

// Looks up a preset result from most to least specific key. Example: name "SetUrl", channel 2,
// text "abc" tries "SetUrl@2:abc", then "SetUrl@2", then "SetUrl", and answers 0 if none is set. A
// call without text tries "name@channel:" first.
int32_t Record(QX_STRKIT_Handle h, const char* name, std::vector<int32_t> args = {},
               const char* text = nullptr) {
    std::lock_guard<std::mutex> hold(S().lock);
    const int32_t channel = h ? H(h)->channel : -1;
    S().calls.push_back({name, channel, text ? text : "", std::move(args)});
    const std::string onChannel = std::string(name) + "@" + std::to_string(channel);
    auto it = S().results.find(onChannel + ":" + (text ? text : ""));
    if (it == S().results.end()) it = S().results.find(onChannel);
    if (it == S().results.end()) it = S().results.find(name);
    return it == S().results.end() ? 0 : it->second;
}

// Returns the earliest-registered live handle bound to that channel, or nullptr.
FakeHandle* ForChannel(int32_t channel) {
    std::lock_guard<std::mutex> hold(S().lock);
    for (FakeHandle* h : S().live)
        if (h->channel == channel) return h;
    return nullptr;
}

}  // namespace

// Leaves live handles and the last drawn item and text in place.
void Reset() {
    std::lock_guard<std::mutex> hold(S().lock);
    S().calls.clear();
    S().results.clear();
    S().width = 704;
    S().height = 576;
}

std::vector<Call> Calls() {
    std::lock_guard<std::mutex> hold(S().lock);
    return S().calls;
}

// Counts by name over every channel, working on a copy taken by Calls.
int CountOf(const std::string& name) {
    int n = 0;
    for (const Call& c : Calls()) n += c.name == name ? 1 : 0;
    return n;
}

void SetResult(const std::string& name, int32_t result) {
    std::lock_guard<std::mutex> hold(S().lock);
    S().results[name] = result;
}

void SetPicture(int32_t width, int32_t height) {
    std::lock_guard<std::mutex> hold(S().lock);
    S().width = width;
    S().height = height;
}

// Takes the lock only after ForChannel returns, because ForChannel locks the same non-recursive
// mutex itself. The result is empty when no handle is bound to the channel.
std::string SessionUrl(int32_t channel) {
    FakeHandle* h = ForChannel(channel);
    std::lock_guard<std::mutex> hold(S().lock);
    return h != nullptr ? h->url : std::string();
}

int LiveHandles() {
    std::lock_guard<std::mutex> hold(S().lock);
    return int(S().live.size());
}

QX_STRKIT_DrawItem LastItem() {
    std::lock_guard<std::mutex> hold(S().lock);
    return S().item;
}

QX_STRKIT_OsdText LastText() {
    std::lock_guard<std::mutex> hold(S().lock);
    return S().text;
}

// The callback runs on a new thread that is joined before the return, so result, captured by
// reference, is read only after the callback finished. Returns QX_STRKIT_ERR_NO_CALLBACK when no
// handle is bound to the channel or it has no callback.
int32_t RaiseOnThread(int32_t channel, int32_t event, const char* host) {
    FakeHandle* h = ForChannel(channel);
    if (h == nullptr || h->event == nullptr) return QX_STRKIT_ERR_NO_CALLBACK;
    int32_t result = 0;
    std::thread raiser(
        [&] { result = h->event(channel, event, const_cast<char*>(host), 7, h->user); });
    raiser.join();
    return result;
}

}  // namespace strkitfake

using strkitfake::H;
using strkitfake::Record;
using strkitfake::S;

extern "C" {

// Records with a null handle, so a result preset as "Initialize" makes it fail with *out set to
// null and no handle created.
int32_t QX_STDCALL QX_STRKIT_Initialize(QX_STRKIT_Handle* out) {
    const int32_t result = Record(nullptr, "Initialize");
    if (result != 0) {
        *out = nullptr;
        return result;
    }
    auto* h = new strkitfake::FakeHandle;
    std::lock_guard<std::mutex> hold(S().lock);
    S().live.push_back(h);
    *out = h;
    return 0;
}

// Records before the delete, while the handle's channel can still be read, then drops the handle
// from live.
int32_t QX_STDCALL QX_STRKIT_Uninitialize(QX_STRKIT_Handle handle) {
    Record(handle, "Uninitialize");
    std::lock_guard<std::mutex> hold(S().lock);
    auto& live = S().live;
    for (size_t i = 0; i < live.size(); ++i) {
        if (live[i] == handle) live.erase(live.begin() + long(i));
    }
    delete H(handle);
    return 0;
}

// Binds the channel before Record, so this call itself is logged under the new channel.
int32_t QX_STDCALL QX_STRKIT_SetEventCallBack(QX_STRKIT_Handle handle, int32_t channel,
                                              QX_STRKIT_EventCallBackFn fn, void* user) {
    H(handle)->channel = channel;
    H(handle)->event = fn;
    H(handle)->user = user;
    return Record(handle, "SetEventCallBack", {channel});
}

int32_t QX_STDCALL QX_STRKIT_SetDrawCallBack(QX_STRKIT_Handle handle, int32_t channel,
                                             QX_STRKIT_DrawCallBackFn, void*) {
    return Record(handle, "SetDrawCallBack", {channel});
}

int32_t QX_STDCALL QX_STRKIT_SetWnd(QX_STRKIT_Handle handle, HWND window) {
    return Record(handle, "SetWnd", {int32_t(reinterpret_cast<intptr_t>(window))});
}

// Stores the URL only when the call succeeded and url is non-null; Record has already released the
// lock that is taken here again.
int32_t QX_STDCALL QX_STRKIT_SetUrl(QX_STRKIT_Handle handle, const char* url) {
    const int32_t result = Record(handle, "SetUrl", {}, url);
    std::lock_guard<std::mutex> hold(S().lock);
    if (result == 0 && url != nullptr) H(handle)->url = url;
    return result;
}

int32_t QX_STDCALL QX_STRKIT_Connect(QX_STRKIT_Handle handle) {
    return Record(handle, "Connect");
}

int32_t QX_STDCALL QX_STRKIT_DisConnect(QX_STRKIT_Handle handle) {
    return Record(handle, "DisConnect");
}

int32_t QX_STDCALL QX_STRKIT_Talk(QX_STRKIT_Handle handle, int32_t reserved) {
    return Record(handle, "Talk", {reserved});
}

int32_t QX_STDCALL QX_STRKIT_CloseTalk(QX_STRKIT_Handle handle) {
    return Record(handle, "CloseTalk");
}

int32_t QX_STDCALL QX_STRKIT_Rec(QX_STRKIT_Handle handle, const char* path, int32_t format,
                                 int32_t mode) {
    return Record(handle, "Rec", {format, mode}, path);
}

int32_t QX_STDCALL QX_STRKIT_StopRec(QX_STRKIT_Handle handle) {
    return Record(handle, "StopRec");
}

// Records the size the caller passed in; the buffer is left untouched and *size is not changed.
int32_t QX_STDCALL QX_STRKIT_Snap(QX_STRKIT_Handle handle, int32_t format, uint8_t*, int32_t* size,
                                  int32_t quality) {
    return Record(handle, "Snap", {format, *size, quality});
}

// Always reports sound on, whatever result the call answers; GetState likewise always reports 1.
int32_t QX_STDCALL QX_STRKIT_GetMute(QX_STRKIT_Handle handle, int32_t kind, int32_t* soundOn) {
    *soundOn = 1;
    return Record(handle, "GetMute", {kind});
}

int32_t QX_STDCALL QX_STRKIT_SetMute(QX_STRKIT_Handle handle, int32_t kind, int32_t soundOn) {
    return Record(handle, "SetMute", {kind, soundOn});
}

int32_t QX_STDCALL QX_STRKIT_GetState(QX_STRKIT_Handle handle, int32_t kind, int32_t* state) {
    *state = 1;
    return Record(handle, "GetState", {kind});
}

int32_t QX_STDCALL QX_STRKIT_Pause(QX_STRKIT_Handle handle, int32_t media) {
    return Record(handle, "Pause", {media});
}

int32_t QX_STDCALL QX_STRKIT_Resume(QX_STRKIT_Handle handle, int32_t media) {
    return Record(handle, "Resume", {media});
}

// Reads the size in its own scope so the lock is released before Record takes it again.
int32_t QX_STDCALL QX_STRKIT_GetPicInfo(QX_STRKIT_Handle handle, int32_t* height, int32_t* width) {
    {
        std::lock_guard<std::mutex> hold(S().lock);
        *height = S().height;
        *width = S().width;
    }
    return Record(handle, "GetPicInfo");
}

// Keeps only the first item, while count is just recorded. When Kind is 5 and Extra is set, its
// text block is copied; otherwise the stored text is zeroed. Extra is cleared in the stored copy,
// so LastItem never returns the caller's pointer.
int32_t QX_STDCALL QX_STRKIT_InputDrawData(QX_STRKIT_Handle handle, const void* items,
                                           int32_t count, int32_t list) {
    const auto* item = static_cast<const QX_STRKIT_DrawItem*>(items);
    {
        std::lock_guard<std::mutex> hold(S().lock);
        S().item = *item;
        S().text = {};
        if (item->Kind == 5 && item->Extra != nullptr) {
            S().text = *static_cast<const QX_STRKIT_OsdText*>(item->Extra);
        }
        S().item.Extra = nullptr;
    }
    return Record(handle, "InputDrawData", {count, list}, item->Name);
}

int32_t QX_STDCALL QX_STRKIT_EnablePic(QX_STRKIT_Handle handle, const char* name, int32_t enable,
                                       int32_t list) {
    return Record(handle, "EnablePic", {enable, list}, name);
}

int32_t QX_STDCALL QX_STRKIT_SelectPic(QX_STRKIT_Handle handle, int32_t x, int32_t y) {
    return Record(handle, "SelectPic", {x, y});
}

int32_t QX_STDCALL QX_STRKIT_MouseMove(QX_STRKIT_Handle handle, int32_t buttons, int32_t x,
                                       int32_t y, int32_t left, int32_t top, int32_t right,
                                       int32_t bottom) {
    return Record(handle, "MouseMove", {buttons, x, y, left, top, right, bottom});
}

int32_t QX_STDCALL QX_STRKIT_GetDetectedAttr(QX_STRKIT_Handle handle, int32_t kind,
                                             QX_STRKIT_DetectAttr*, int32_t*) {
    return Record(handle, "GetDetectedAttr", {kind});
}

int32_t QX_STDCALL QX_STRKIT_SetDetectedAttr(QX_STRKIT_Handle handle, int32_t kind,
                                             const QX_STRKIT_DetectAttr*, int32_t count) {
    return Record(handle, "SetDetectedAttr", {kind, count});
}

int32_t QX_STDCALL QX_STRKIT_SetDisplayAttr(QX_STRKIT_Handle handle, int32_t kind,
                                            const QX_STRKIT_DetectAttr*, int32_t reserved) {
    return Record(handle, "SetDisplayAttr", {kind, reserved});
}

int32_t QX_STDCALL QX_STRKIT_ClearDrawData(QX_STRKIT_Handle handle, const char* name,
                                           int32_t what) {
    return Record(handle, "ClearDrawData", {what}, name);
}

}  // extern "C"
