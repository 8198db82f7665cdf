#include "player_standin.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace {

// Per-handle state reached through P(); the Fire* helpers and the Get* entry points read it
// without taking the Record lock.
struct Player {
    QX_PLAYER_PostDrawCallBackFn postDraw = nullptr;
    void* postDrawUser = nullptr;
    QX_PLAYER_StateCallBackFn state = nullptr;
    void* stateUser = nullptr;
    // Returned by GetMediaAttr until SetMediaAttr successfully takes a video record.
    QX_PLAYER_VideoAttr video{4, 288, 352, 512, 25};
    int mute[2] = {0, 0};
    // Indexed by kind 0 or 1; SetVolume stores only the left value, and GetVolume reports it for
    // both channels.
    int volume[2] = {0xFFFF, 0xFFFF};
    QX_PLAYER_TalkCallBackFn talk = nullptr;
    void* talkUser = nullptr;
    // Advanced before each FirePostDrawOn, but not by FireRepaintOn. So two draws and then a
    // repaint pass stamps 1, 2 and 2.
    uint32_t pictureStamp = 0;  // as a player's: one per picture drawn
};

// The single shared record; every field is read and written only while holding lock.
struct Record {
    std::mutex lock;
    std::vector<std::string> calls;
    // Keyed by call name; a name that is absent here makes Note return 0.
    std::map<std::string, int> results;
    int playerState = 0;
    // Raised by a successful Initialize and lowered by Uninitialize of a non-null handle. Reset
    // leaves it alone, so a count of players still alive carries across resets.
    int livePlayers = 0;
    bool reportOnUninitialize = false;
    // The first non-empty video payload since Reset; later inputs never replace it.
    std::vector<uint8_t> firstVideo;
    std::vector<uint8_t> watched;
    // Counts video and audio inputs whose bytes equal watched. Nothing is counted while watched is
    // empty.
    int watchedInputs = 0;
    std::string recordPath;
    // G.711 A-law, u-law, G.726 and AMR-NB, as the real player encodes talk.
    QX_PLAYER_AudioCaps talkCaps{{1, 1, 0, 1, 1, 0, 0, 0, 0}};
    // The nine int32 words of the last talk attribute record, kept whatever result SetMediaAttr
    // returned.
    std::vector<int32_t> talkAttr;
};

// A function-local static is built on first use, so entry points called from other translation
// units never see an unconstructed mutex.
Record& TheRecord() {
    static Record record;
    return record;
}

// Records the call; returns the configured result (0 unless set).
int Note(const char* name) {
    Record& r = TheRecord();
    std::lock_guard<std::mutex> guard(r.lock);
    r.calls.push_back(name);
    auto it = r.results.find(name);
    return it == r.results.end() ? 0 : it->second;
}

void NoteInput(const uint8_t* data, int length) {
    Record& r = TheRecord();
    std::lock_guard<std::mutex> guard(r.lock);
    // The length is compared before std::equal so that data is never read past length. A negative
    // length becomes a huge size_t and can never match.
    if (data == nullptr || r.watched.empty() || size_t(length) != r.watched.size()) return;
    if (std::equal(r.watched.begin(), r.watched.end(), data)) ++r.watchedInputs;
}

// An unchecked cast: h must come from QX_PLAYER_Initialize and must not have been uninitialized
// yet.
Player* P(QX_PLAYER_Handle h) {
    return static_cast<Player*>(h);
}

}  // namespace

namespace standin {

// Clears everything except livePlayers, and restores the default talk capabilities.
void Reset() {
    Record& r = TheRecord();
    std::lock_guard<std::mutex> guard(r.lock);
    r.calls.clear();
    r.results.clear();
    r.playerState = 0;
    r.reportOnUninitialize = false;
    r.firstVideo.clear();
    r.watched.clear();
    r.watchedInputs = 0;
    r.recordPath.clear();
    r.talkCaps = QX_PLAYER_AudioCaps{{1, 1, 0, 1, 1, 0, 0, 0, 0}};
    r.talkAttr.clear();
}

void SetTalkCaps(const QX_PLAYER_AudioCaps& caps) {
    std::lock_guard<std::mutex> guard(TheRecord().lock);
    TheRecord().talkCaps = caps;
}

std::vector<int32_t> LastTalkAttr() {
    std::lock_guard<std::mutex> guard(TheRecord().lock);
    return TheRecord().talkAttr;
}

// Calls the talk callback on the caller's thread with a high time stamp of 0. Returns -1 when no
// callback is set, either because StartTalk never succeeded or because StopTalk cleared it.
int FireTalkCapture(QX_PLAYER_Handle player, const uint8_t* data, int length,
                    uint32_t timeStampLow) {
    Player* p = P(player);
    if (p == nullptr || p->talk == nullptr) return -1;
    return p->talk(player, data, length, timeStampLow, 0, p->talkUser);
}

std::vector<uint8_t> FirstVideoInput() {
    Record& r = TheRecord();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.firstVideo;
}

// Replaces the payload being watched and restarts the count at zero.
void WatchInput(const std::vector<uint8_t>& payload) {
    Record& r = TheRecord();
    std::lock_guard<std::mutex> guard(r.lock);
    r.watched = payload;
    r.watchedInputs = 0;
}

int WatchedInputs() {
    Record& r = TheRecord();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.watchedInputs;
}

std::string LastRecordPath() {
    Record& r = TheRecord();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.recordPath;
}

// Returns a copy taken under the lock, so a test can inspect it while other threads keep calling.
std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> guard(TheRecord().lock);
    return TheRecord().calls;
}

// Counts over a snapshot taken by Calls, so the lock is not held during the count.
int CountOf(const std::string& name) {
    std::vector<std::string> calls = Calls();
    return int(std::count(calls.begin(), calls.end(), name));
}

void SetResult(const std::string& name, int result) {
    std::lock_guard<std::mutex> guard(TheRecord().lock);
    TheRecord().results[name] = result;
}

void SetPlayerState(int state) {
    std::lock_guard<std::mutex> guard(TheRecord().lock);
    TheRecord().playerState = state;
}

int LivePlayers() {
    std::lock_guard<std::mutex> guard(TheRecord().lock);
    return TheRecord().livePlayers;
}

// Uses a null device context and a 704 by 576 window, and counts as a new picture.
int FirePostDraw(QX_PLAYER_Handle player, int pictureWidth, int pictureHeight) {
    return FirePostDrawOn(player, nullptr, pictureWidth, pictureHeight, 704, 576);
}

namespace {

// The callback gets the address of this function's copy of dc, which is valid only for the
// duration of the call. Returns -1 when the handle is null or no post-draw callback is registered.
int FireDraw(QX_PLAYER_Handle player, HDC dc, int pictureWidth, int pictureHeight, int windowWidth,
             int windowHeight, bool newPicture) {
    Player* p = P(player);
    if (p == nullptr || p->postDraw == nullptr) return -1;
    if (newPicture) ++p->pictureStamp;
    return p->postDraw(player, &dc, pictureWidth, pictureHeight, windowWidth, windowHeight,
                       p->pictureStamp, 0, p->postDrawUser);
}

}  // namespace

int FirePostDrawOn(QX_PLAYER_Handle player, HDC dc, int pictureWidth, int pictureHeight,
                   int windowWidth, int windowHeight) {
    return FireDraw(player, dc, pictureWidth, pictureHeight, windowWidth, windowHeight, true);
}

int FireRepaintOn(QX_PLAYER_Handle player, HDC dc, int pictureWidth, int pictureHeight,
                  int windowWidth, int windowHeight) {
    return FireDraw(player, dc, pictureWidth, pictureHeight, windowWidth, windowHeight, false);
}

int FireState(QX_PLAYER_Handle player, int type, int value) {
    Player* p = P(player);
    if (p == nullptr || p->state == nullptr) return -1;
    return p->state(player, type, value, p->stateUser);
}

void SetStateReportOnUninitialize(bool on) {
    std::lock_guard<std::mutex> guard(TheRecord().lock);
    TheRecord().reportOnUninitialize = on;
}

}  // namespace standin

// Expands to a bare if-return; each use comes after Note, so the rejected call is still recorded.
#define NULL_CHECK(h) \
    if ((h) == nullptr) return QX_PLAYER_ERR_NULL_PTR

extern "C" {

// A configured non-zero result is honoured before anything is allocated: the handle is set to null
// and livePlayers is unchanged. A null handle pointer is recorded and returns the null-pointer
// error, whatever result was configured.
int QX_STDCALL QX_PLAYER_Initialize(QX_PLAYER_Handle* handle) {
    int r = Note("Initialize");
    if (handle == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    if (r != 0) {
        *handle = nullptr;
        return r;
    }
    *handle = new Player;
    std::lock_guard<std::mutex> guard(TheRecord().lock);
    ++TheRecord().livePlayers;
    return 0;
}

int QX_STDCALL QX_PLAYER_Uninitialize(QX_PLAYER_Handle handle) {
    int r = Note("Uninitialize");
    NULL_CHECK(handle);
    bool report = false;
    {
        std::lock_guard<std::mutex> guard(TheRecord().lock);
        report = TheRecord().reportOnUninitialize;
        // The count is lowered, and the flag read, before the state callback fires outside the
        // lock. The callback may call standin functions that take this non-recursive mutex.
        --TheRecord().livePlayers;
    }
    if (report) standin::FireState(handle, QX_PLAYER_STATE_TYPE_PLAYER, 4);
    // The player is deleted even when a non-zero result was configured, so the handle is dead
    // whatever this call returns.
    delete P(handle);
    return r;
}

int QX_STDCALL QX_PLAYER_GetVersion(char** buffer) {
    // Checked before Note, so a call with a null buffer is not recorded. The copy is nine bytes
    // including the terminator, so the caller's buffer must hold at least nine bytes.
    if (buffer == nullptr || *buffer == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    memcpy(*buffer, "1.0.1.15", 9);
    return Note("GetVersion");
}

int QX_STDCALL QX_PLAYER_SetDrawWnd(QX_PLAYER_Handle handle, HWND window) {
    int r = Note("SetDrawWnd");
    NULL_CHECK(handle);
    return r;
}

int QX_STDCALL QX_PLAYER_SetStateCallBack(QX_PLAYER_Handle handle, QX_PLAYER_StateCallBackFn fn,
                                          void* user) {
    int r = Note("SetStateCallBack");
    NULL_CHECK(handle);
    // A null callback is rejected and leaves the stored one in place. A valid callback is stored
    // even when the configured result is non-zero.
    if (fn == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    P(handle)->state = fn;
    P(handle)->stateUser = user;
    return r;
}

int QX_STDCALL QX_PLAYER_SetDecCallBack(QX_PLAYER_Handle handle, QX_PLAYER_DecCallBackFn fn,
                                        void* user) {
    int r = Note("SetDecCallBack");
    NULL_CHECK(handle);
    return r;
}

int QX_STDCALL QX_PLAYER_SetPostDrawCallBack(QX_PLAYER_Handle handle,
                                             QX_PLAYER_PostDrawCallBackFn fn, void* user) {
    int r = Note("SetPostDrawCallBack");
    NULL_CHECK(handle);
    if (fn == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    P(handle)->postDraw = fn;
    P(handle)->postDrawUser = user;
    return r;
}

// Defines entry points that do nothing beyond recording the call and checking the handle.
#define SIMPLE(name)                                           \
    int QX_STDCALL QX_PLAYER_##name(QX_PLAYER_Handle handle) { \
        int r = Note(#name);                                   \
        NULL_CHECK(handle);                                    \
        return r;                                              \
    }

SIMPLE(Play)
SIMPLE(Stop)
SIMPLE(StopRecord)
SIMPLE(CloseFile)
SIMPLE(Pause)
SIMPLE(OneByOne)
SIMPLE(Fast)
SIMPLE(Slow)

int QX_STDCALL QX_PLAYER_StopTalk(QX_PLAYER_Handle handle) {
    int r = Note("StopTalk");
    NULL_CHECK(handle);
    // The callback stays set when a failure is configured, so FireTalkCapture still reaches it
    // afterwards.
    if (r == 0) P(handle)->talk = nullptr;
    return r;
}

int QX_STDCALL QX_PLAYER_InputVideoData(QX_PLAYER_Handle handle, const uint8_t* data, int length,
                                        uint32_t timeStampLow, uint32_t timeStampHigh) {
    int r = Note("InputVideoData");
    NULL_CHECK(handle);
    // NoteInput still runs for a null or empty payload. After recording, a null payload returns
    // the null-pointer error.
    if (data != nullptr && length > 0) {
        std::lock_guard<std::mutex> guard(TheRecord().lock);
        if (TheRecord().firstVideo.empty()) TheRecord().firstVideo.assign(data, data + length);
    }
    NoteInput(data, length);
    return data == nullptr ? QX_PLAYER_ERR_NULL_PTR : r;
}

int QX_STDCALL QX_PLAYER_InputAudioData(QX_PLAYER_Handle handle, const uint8_t* data, int length,
                                        uint32_t timeStampLow, uint32_t timeStampHigh) {
    int r = Note("InputAudioData");
    NULL_CHECK(handle);
    NoteInput(data, length);
    return data == nullptr ? QX_PLAYER_ERR_NULL_PTR : r;
}

int QX_STDCALL QX_PLAYER_StartRecord(QX_PLAYER_Handle handle, const char* path, int format,
                                     int mode) {
    int r = Note("StartRecord");
    NULL_CHECK(handle);
    if (path != nullptr) {
        std::lock_guard<std::mutex> guard(TheRecord().lock);
        TheRecord().recordPath = path;
    }
    return r;
}

int QX_STDCALL QX_PLAYER_StartTalk(QX_PLAYER_Handle handle, QX_PLAYER_TalkCallBackFn fn,
                                   void* user) {
    int r = Note("StartTalk");
    NULL_CHECK(handle);
    // The callback is stored only when the configured result is 0.
    if (r == 0) {
        P(handle)->talk = fn;
        P(handle)->talkUser = user;
    }
    return r;
}

int QX_STDCALL QX_PLAYER_SetMediaAttr(QX_PLAYER_Handle handle, int kind, const void* attr) {
    int r = Note("SetMediaAttr");
    NULL_CHECK(handle);
    if (attr == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    // A video record that is taken is what GetMediaAttr reports afterwards.
    if (r == 0 && kind == QX_PLAYER_ATTR_VIDEO) {
        memcpy(&P(handle)->video, attr, sizeof P(handle)->video);
    }
    if (kind == QX_PLAYER_ATTR_TALK_AUDIO) {
        const auto* words = static_cast<const int32_t*>(attr);
        std::lock_guard<std::mutex> guard(TheRecord().lock);
        // Reads exactly nine int32 words from attr, so the talk record must hold at least 36
        // bytes.
        TheRecord().talkAttr.assign(words, words + 9);
    }
    return r;
}

int QX_STDCALL QX_PLAYER_GetMediaAttr(QX_PLAYER_Handle handle, int kind, void* attr) {
    int r = Note("GetMediaAttr");
    NULL_CHECK(handle);
    if (attr == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    if (kind == QX_PLAYER_ATTR_VIDEO) memcpy(attr, &P(handle)->video, sizeof P(handle)->video);
    return r;
}

int QX_STDCALL QX_PLAYER_GetMediaCaps(QX_PLAYER_Handle handle, QX_PLAYER_VideoCaps* video,
                                      QX_PLAYER_AudioCaps* audioDecode,
                                      QX_PLAYER_AudioCaps* talkEncode) {
    int r = Note("GetMediaCaps");
    NULL_CHECK(handle);
    // Only talkEncode is filled; the video and audio-decode records are left untouched.
    if (r == 0 && talkEncode != nullptr) {
        std::lock_guard<std::mutex> guard(TheRecord().lock);
        *talkEncode = TheRecord().talkCaps;
    }
    return r;
}

int QX_STDCALL QX_PLAYER_OpenFile(QX_PLAYER_Handle handle, const char* path) {
    int r = Note("OpenFile");
    NULL_CHECK(handle);
    return r;
}

int QX_STDCALL QX_PLAYER_SetPlayPos(QX_PLAYER_Handle handle, int percent) {
    int r = Note("SetPlayPos");
    NULL_CHECK(handle);
    return r;
}

int QX_STDCALL QX_PLAYER_GetPlayPos(QX_PLAYER_Handle handle, int* percent) {
    int r = Note("GetPlayPos");
    NULL_CHECK(handle);
    if (percent == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    *percent = 42;
    return r;
}

int QX_STDCALL QX_PLAYER_GetFileAttr(QX_PLAYER_Handle handle, QX_PLAYER_FileAttr* out) {
    int r = Note("GetFileAttr");
    NULL_CHECK(handle);
    return r;
}

int QX_STDCALL QX_PLAYER_SetPlayBackAttr(QX_PLAYER_Handle handle, int length, int follow) {
    int r = Note("SetPlayBackAttr");
    NULL_CHECK(handle);
    return r;
}

int QX_STDCALL QX_PLAYER_GetPlayBackAttr(QX_PLAYER_Handle handle, QX_PLAYER_PlayBackAttr* out) {
    int r = Note("GetPlayBackAttr");
    NULL_CHECK(handle);
    return r;
}

int QX_STDCALL QX_PLAYER_SetPlayeDirection(QX_PLAYER_Handle handle, int direction) {
    int r = Note("SetPlayeDirection");
    NULL_CHECK(handle);
    return r;
}

int QX_STDCALL QX_PLAYER_SnapBMP(QX_PLAYER_Handle handle, uint8_t* buffer, int* size) {
    int r = Note("SnapBMP");
    NULL_CHECK(handle);
    // Reports a size but writes nothing into buffer.
    if (r == 0 && size != nullptr) *size = 54;
    return r;
}

int QX_STDCALL QX_PLAYER_SnapJPEG(QX_PLAYER_Handle handle, uint8_t* buffer, int* size,
                                  int quality) {
    int r = Note("SnapJPEG");
    NULL_CHECK(handle);
    // The size follows the quality, so a quality of 80 reports 1080.
    if (r == 0 && size != nullptr) *size = 1000 + quality;
    return r;
}

int QX_STDCALL QX_PLAYER_GetState(QX_PLAYER_Handle handle, int type, int* value) {
    int r = Note("GetState");
    NULL_CHECK(handle);
    if (value == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    std::lock_guard<std::mutex> guard(TheRecord().lock);
    *value = type == 0 ? TheRecord().playerState : 0;
    return r;
}

int QX_STDCALL QX_PLAYER_SetMute(QX_PLAYER_Handle handle, int kind, int mute) {
    int r = Note("SetMute");
    NULL_CHECK(handle);
    // Kinds other than 0 and 1 are ignored here, while GetMute rejects them with the
    // invalid-argument error.
    if (kind == 0 || kind == 1) P(handle)->mute[kind] = mute;
    return r;
}

int QX_STDCALL QX_PLAYER_GetMute(QX_PLAYER_Handle handle, int kind, int* mute) {
    int r = Note("GetMute");
    NULL_CHECK(handle);
    if (mute == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    if (kind != 0 && kind != 1) return QX_PLAYER_ERR_INVALID_ARG;
    *mute = P(handle)->mute[kind];
    return r;
}

int QX_STDCALL QX_PLAYER_SetVolume(QX_PLAYER_Handle handle, int kind, int left, int right) {
    int r = Note("SetVolume");
    NULL_CHECK(handle);
    if (kind == 0 || kind == 1) P(handle)->volume[kind] = left;
    return r;
}

int QX_STDCALL QX_PLAYER_GetVolume(QX_PLAYER_Handle handle, int kind, int* left, int* right) {
    int r = Note("GetVolume");
    NULL_CHECK(handle);
    if (kind != 0 && kind != 1) return QX_PLAYER_ERR_INVALID_ARG;
    // Both outputs get the left value, so SetVolume(h, 1, 100, 200) later reads back as 100 and
    // 100.
    if (left) *left = P(handle)->volume[kind];
    if (right) *right = P(handle)->volume[kind];
    return r;
}

// No null check, and 0 is returned even when a different result was configured.
int QX_STDCALL QX_PLAYER_EnhanceImage(QX_PLAYER_Handle handle, int enable, int level) {
    Note("EnhanceImage");
    return 0;
}

int QX_STDCALL QX_PLAYER_GetEnhanceState(QX_PLAYER_Handle handle, int* enable, int* level) {
    Note("GetEnhanceState");
    return 0;
}

int QX_STDCALL QX_PLAYER_SetWatermarkKey(QX_PLAYER_Handle handle, int enable, const char* key) {
    int r = Note("SetWatermarkKey");
    NULL_CHECK(handle);
    return r;
}

int QX_STDCALL QX_PLAYER_EnableWatermarkOSD(QX_PLAYER_Handle handle, int enable) {
    int r = Note("EnableWatermarkOSD");
    NULL_CHECK(handle);
    return r;
}

int QX_STDCALL QX_PLAYER_EnableWatermarkLOG(QX_PLAYER_Handle handle, int enable, const char* path) {
    int r = Note("EnableWatermarkLOG");
    NULL_CHECK(handle);
    return r;
}

}  // extern "C"
