/*
 * Wraps one player handle for the file tests. The constructor registers two callbacks with the
 * session as their user pointer, and each callback updates the shared state under lock_ and
 * notifies changed_, so that WaitState, States, Pictures and LastPicture can read from the test
 * thread while the player's threads report. The destructor stops, closes and uninitializes the
 * handle, in that order. RecordLiveStream and PlayerFixture supply files for the tests to play.
 */
#include "file_session.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>

#include "live_feed.h"
#include "test_support.h"

namespace qxtest {

FileSession::FileSession() {
    // If Initialize fails, no callback is registered.
    if (QX_PLAYER_Initialize(&h_) != 0) return;
    QX_PLAYER_SetStateCallBack(h_, &FileSession::OnState, this);
    QX_PLAYER_SetDecCallBack(h_, &FileSession::OnFrame, this);
}

FileSession::~FileSession() {
    if (h_ == nullptr) return;
    QX_PLAYER_Stop(h_);
    QX_PLAYER_CloseFile(h_);
    QX_PLAYER_Uninitialize(h_);
}

int QX_STDCALL FileSession::OnState(QX_PLAYER_Handle, int type, int value, void* user) {
    auto* self = static_cast<FileSession*>(user);
    // Only player-type reports are kept; all others are ignored.
    if (type != QX_PLAYER_STATE_TYPE_PLAYER) return 0;
    std::lock_guard<std::mutex> hold(self->lock_);
    self->states_.push_back(value);
    self->changed_.notify_all();
    return 0;
}

int QX_STDCALL FileSession::OnFrame(QX_PLAYER_Handle, QX_PLAYER_FrameInfo* f, void* user, int) {
    auto* self = static_cast<FileSession*>(user);
    std::vector<uint8_t> planes;
    // Chroma planes are half size rounded up, so a 177-wide picture gives 89, and with Layout 1
    // every other chroma row is taken. Stride padding is dropped, so Y, U and V are packed in
    // turn.
    const int cw = (f->Width + 1) / 2, ch = (f->Height + 1) / 2;
    for (int y = 0; y < f->Height; ++y)
        planes.insert(planes.end(), f->Y + y * f->YStride, f->Y + y * f->YStride + f->Width);
    for (const uint8_t* plane : {f->U, f->V}) {
        for (int y = 0; y < ch; ++y) {
            const int row = f->Layout == 1 ? 2 * y : y;
            planes.insert(planes.end(), plane + row * f->UVStride, plane + row * f->UVStride + cw);
        }
    }
    // The copy is built before the lock is taken, so the lock is held only for the count and the
    // swap.
    std::lock_guard<std::mutex> hold(self->lock_);
    ++self->pictures_;
    self->last_.swap(planes);
    self->changed_.notify_all();
    return 0;
}

bool FileSession::WaitState(int value, int times, int timeoutMs) {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] {
        // Counting occurrences lets a times of 2 wait for the second report of a state; false
        // means the timeout passed first.
        return std::count(states_.begin(), states_.end(), value) >= times;
    });
}

std::vector<int> FileSession::States() {
    std::lock_guard<std::mutex> hold(lock_);
    return states_;
}

int FileSession::Pictures() {
    std::lock_guard<std::mutex> hold(lock_);
    return pictures_;
}

std::vector<uint8_t> FileSession::LastPicture() {
    std::lock_guard<std::mutex> hold(lock_);
    return last_;
}

void RecordLiveStream(const std::string& streamPath, const std::string& path, int format) {
    std::ifstream in(streamPath, std::ios::binary);
    std::vector<uint8_t> stream((std::istreambuf_iterator<char>(in)), {});
    // Twice, so that the framing hands out every picture of the first round.
    const size_t once = stream.size();
    stream.insert(stream.end(), stream.begin(), stream.begin() + long(once));
    LiveSession live({QX_PLAYER_VIDEO_H264, 144, 176, 8000000, 25});
    // An early return leaves no file, which callers then see through FileExists.
    if (QX_PLAYER_Play(live.Handle()) != 0) return;
    if (QX_PLAYER_StartRecord(live.Handle(), path.c_str(), format, QX_PLAYER_RECORD_VIDEO) != 0)
        return;
    live.Feed(stream, 7, 4000);
    live.WaitPictures(70, 20000);
    QX_PLAYER_StopRecord(live.Handle());
    QX_PLAYER_Stop(live.Handle());
}

std::string PlayerFixture(const std::string& name) {
    return BinaryPath("tests/plavex/fixtures/" + name);
}

}  // namespace qxtest
