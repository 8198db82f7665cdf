/*
 * Implements a scripted PlayerApi for the GUI tests: each library entry point appends a text entry
 * to a mutex-guarded call log, then returns 0 or a scripted result. State changes go through
 * Report, which stores the atomic state and forwards it to the callback registered with
 * SetStateCallBack. The shown transitions are: OpenFile and Pause report 2, Play 3, Stop 4,
 * OneByOne 5 and CloseFile 0. Tests read the log through Calls and Count, and check lastVideo,
 * reporterJoined and polledAfterRelease. GetPlayPos and GetState are never logged.
 */
#include "recording_player.h"

#include <windows.h>

#include <cstring>

namespace plavista {
namespace {

// Fixed fake handle that Initialize hands out and every state callback receives; no other function
// looks at the handle it is given.
QX_PLAYER_Handle const kHandle = reinterpret_cast<QX_PLAYER_Handle>(0x1234);

// Tells ReporterThread which player to report on and which manual-reset event to signal once
// Report has returned.
struct ReporterJob {
    RecordingPlayer* self;
    HANDLE done;
};

// Runs Report(4), and with it the state callback, on a thread other than the one blocked in Stop;
// setting done afterwards tells Stop that the callback has finished.
DWORD WINAPI ReporterThread(void* p) {
    auto* job = static_cast<ReporterJob*>(p);
    job->self->Report(4);
    ::SetEvent(job->done);
    return 0;
}

}  // namespace

// Appends under lock_ so that entries recorded from the reporter thread and from the test thread
// do not interleave.
void RecordingPlayer::Record(const std::string& call) {
    std::lock_guard<std::mutex> lock(lock_);
    calls_.push_back(call);
}

// Returns a copy taken under the lock, so callers can iterate over it while other threads keep
// recording.
std::vector<std::string> RecordingPlayer::Calls() const {
    std::lock_guard<std::mutex> lock(lock_);
    return calls_;
}

void RecordingPlayer::Clear() {
    std::lock_guard<std::mutex> lock(lock_);
    calls_.clear();
}

// rfind(prefix, 0) == 0 is a starts-with test, so Count("Set") matches both "SetVolume(1,2,3)" and
// "SetMute(0,1)". The loop runs over a copy from Calls and does not hold the lock.
int RecordingPlayer::Count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& c : Calls()) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

// The state is stored before the callback runs, so a callback that calls GetState already sees the
// new value. The callback runs on whatever thread called Report, with kHandle and the user pointer
// given to SetStateCallBack; with no callback, only the state changes.
void RecordingPlayer::Report(int value) {
    state = value;
    if (callback_ != nullptr) callback_(kHandle, QX_PLAYER_STATE_TYPE_PLAYER, value, user_);
}

int RecordingPlayer::Initialize(QX_PLAYER_Handle* handle) {
    Record("Initialize");
    *handle = kHandle;
    return 0;
}

// Record takes lock_ itself and std::mutex is not recursive, so the lock is taken again only after
// Record returns. Setting released_ lets a later GetPlayPos on any thread flag the poll.
int RecordingPlayer::Uninitialize(QX_PLAYER_Handle) {
    Record("Uninitialize");
    std::lock_guard<std::mutex> lock(lock_);
    released_ = true;
    return 0;
}

// Replaces any earlier callback; later Report calls pass user back unchanged.
int RecordingPlayer::SetStateCallBack(QX_PLAYER_Handle, QX_PLAYER_StateCallBackFn fn, void* user) {
    Record("SetStateCallBack");
    callback_ = fn;
    user_ = user;
    return 0;
}

// Reports full volume, 65535 on both channels, whatever the kind.
int RecordingPlayer::GetVolume(QX_PLAYER_Handle, int, int* left, int* right) {
    Record("GetVolume");
    *left = *right = 65535;
    return 0;
}

// The arguments go into the entry text, for example "SetVolume(0,32767,32767)", so tests can
// compare exact calls.
int RecordingPlayer::SetVolume(QX_PLAYER_Handle, int kind, int left, int right) {
    Record("SetVolume(" + std::to_string(kind) + "," + std::to_string(left) + "," +
           std::to_string(right) + ")");
    return 0;
}

int RecordingPlayer::SetMute(QX_PLAYER_Handle, int kind, int mute) {
    Record("SetMute(" + std::to_string(kind) + "," + std::to_string(mute) + ")");
    return 0;
}

int RecordingPlayer::SetWatermarkKey(QX_PLAYER_Handle, int enable, const char* key) {
    Record("SetWatermarkKey(" + std::to_string(enable) + "," + key + ")");
    return 0;
}

int RecordingPlayer::EnableWatermarkOSD(QX_PLAYER_Handle, int enable) {
    Record("EnableWatermarkOSD(" + std::to_string(enable) + ")");
    return 0;
}

int RecordingPlayer::EnableWatermarkLOG(QX_PLAYER_Handle, int enable, const char* path) {
    Record("EnableWatermarkLOG(" + std::to_string(enable) + "," + path + ")");
    return 0;
}

// Fills the caller's buffer as a QX_PLAYER_VideoAttr with the fixed values 2,1,1,1,1, whatever the
// kind.
int RecordingPlayer::GetMediaAttr(QX_PLAYER_Handle, int kind, void* attr) {
    Record("GetMediaAttr(" + std::to_string(kind) + ")");
    auto* v = static_cast<QX_PLAYER_VideoAttr*>(attr);
    *v = QX_PLAYER_VideoAttr{2, 1, 1, 1, 1};
    return 0;
}

int RecordingPlayer::SetMediaAttr(QX_PLAYER_Handle, int kind, const void* attr) {
    Record("SetMediaAttr(" + std::to_string(kind) + ")");
    // Keeps the last attributes set so that tests can read them from lastVideo.
    lastVideo = *static_cast<const QX_PLAYER_VideoAttr*>(attr);
    return 0;
}

int RecordingPlayer::SetDrawWnd(QX_PLAYER_Handle, HWND) {
    Record("SetDrawWnd");
    return 0;
}

int RecordingPlayer::OpenFile(QX_PLAYER_Handle, const char* path) {
    Record(std::string("OpenFile(") + path + ")");
    // A nonzero openResult fails the open with that code and reports no state; otherwise state 2
    // is reported before 0 is returned.
    if (openResult != 0) return openResult;
    Report(2);
    return 0;
}

int RecordingPlayer::CloseFile(QX_PLAYER_Handle) {
    Record("CloseFile");
    Report(0);
    return 0;
}

// Zeroes every field first, so only the duration and seekability come from the script.
int RecordingPlayer::GetFileAttr(QX_PLAYER_Handle, QX_PLAYER_FileAttr* out) {
    Record("GetFileAttr");
    *out = QX_PLAYER_FileAttr{};
    out->DurationSeconds = durationSeconds;
    out->Seekable = seekable;
    return 0;
}

int RecordingPlayer::Play(QX_PLAYER_Handle) {
    Record("Play");
    const int s = state;
    // Play is accepted only from state 2 (after OpenFile or Pause) or state 5 (after OneByOne).
    // From 0, after CloseFile, or 4, after Stop, it returns QX_PLAYER_ERR_STATE and reports
    // nothing.
    if (s != 2 && s != 5) return QX_PLAYER_ERR_STATE;
    Report(3);
    return 0;
}

int RecordingPlayer::Stop(QX_PLAYER_Handle) {
    Record("Stop");
    if (endOfFileOnStop) {
        // The library's watcher reports the end while Stop waits for it.
        HANDLE done = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
        ReporterJob job{this, done};
        HANDLE thread = ::CreateThread(nullptr, 0, &ReporterThread, &job, 0, nullptr);
        // Stop blocks for up to 5000 ms until the reporter's callback has returned. If that
        // callback waits on this thread, done is never set, reporterJoined becomes false and Stop
        // returns without waiting for the thread.
        reporterJoined = ::WaitForSingleObject(done, 5000) == WAIT_OBJECT_0;
        ::WaitForSingleObject(thread, reporterJoined ? INFINITE : 0);
        ::CloseHandle(thread);
        ::CloseHandle(done);
        return 0;
    }
    // Without the script flag, state 4 is reported only from a nonzero state, so stopping after
    // CloseFile gives no callback.
    if (state != 0) Report(4);
    return 0;
}

int RecordingPlayer::Pause(QX_PLAYER_Handle) {
    Record("Pause");
    Report(2);
    return 0;
}

int RecordingPlayer::OneByOne(QX_PLAYER_Handle) {
    Record("OneByOne");
    Report(5);
    return 0;
}

// Fast and Slow change no state; they only return the scripted result.
int RecordingPlayer::Fast(QX_PLAYER_Handle) {
    Record("Fast");
    return fastResult;
}

int RecordingPlayer::Slow(QX_PLAYER_Handle) {
    Record("Slow");
    return slowResult;
}

int RecordingPlayer::SetPlayPos(QX_PLAYER_Handle, int percent) {
    Record("SetPlayPos(" + std::to_string(percent) + ")");
    return 0;
}

// GetPlayPos is not logged, so Count never sees it. Its only bookkeeping is to flag, under lock_,
// a poll that comes after Uninitialize.
int RecordingPlayer::GetPlayPos(QX_PLAYER_Handle, int* percent) {
    {
        std::lock_guard<std::mutex> lock(lock_);
        if (released_) polledAfterRelease = true;
    }
    *percent = position;
    return 0;
}

int RecordingPlayer::SnapBMP(QX_PLAYER_Handle, uint8_t* buffer, int* size) {
    Record("SnapBMP");
    // On entry *size is the buffer's capacity. A larger snapshot returns -1 and copies nothing;
    // otherwise *size becomes the snapshot length, so a capacity of 100 with a 54-byte snapshot
    // gives 54.
    if (snapshot.size() > static_cast<size_t>(*size)) return -1;
    std::memcpy(buffer, snapshot.data(), snapshot.size());
    *size = static_cast<int>(snapshot.size());
    return 0;
}

// Also unlogged; returns the current state whatever kind is asked for.
int RecordingPlayer::GetState(QX_PLAYER_Handle, int, int* value) {
    *value = state;
    return 0;
}

}  // namespace plavista
