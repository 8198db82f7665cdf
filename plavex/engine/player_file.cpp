// File playback operations of the player object; the file engine does the
// work and checks the state table again with its own state.
#include <cstring>
#include <functional>

#include "player.h"
#include "state_table.h"

namespace plavex {

// A file operation: looked up in the table, done by the file engine, and on
// success the state the table gives.
int32_t CPlayer::FileStep(int32_t op, const std::function<int32_t(IFileEngine&)>& work) {
    int32_t next = 0;
    int32_t result = Check(op, &next);
    if (result != 0) return result;
    if (!file_) return QX_PLAYER_ERR_NULL_PTR;
    result = work(*file_);
    if (result == 0) state_.store(next);
    return result;
}

// Only the release of the live engine shares the input path; the file engine
// works outside the guard, since it joins threads whose callbacks may call
// into the player.
int32_t CPlayer::OpenFile(const char* path) {
    if (path == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    return FileStep(kOpOpenFile, [&](IFileEngine& file) {
        {
            HandleGuard::Scope hold(guard_);
            if (live_) live_->StopAndRelease();
        }
        return file.OpenFile(path);
    });
}

int32_t CPlayer::CloseFile() {
    const int32_t result =
        FileStep(kOpCloseFile, [](IFileEngine& file) { return file.CloseFile(); });
    return result != 0 ? result : WireLiveEngine();
}

int32_t CPlayer::Pause() {
    return FileStep(kOpPause, [](IFileEngine& file) { return file.Pause(); });
}

int32_t CPlayer::OneByOne() {
    return FileStep(kOpOneByOne, [](IFileEngine& file) { return file.OneByOne(); });
}

int32_t CPlayer::Fast() {
    return file_ ? file_->Fast() : QX_PLAYER_ERR_NULL_PTR;
}

int32_t CPlayer::Slow() {
    return file_ ? file_->Slow() : QX_PLAYER_ERR_NULL_PTR;
}

int32_t CPlayer::SetPlayPos(int32_t percent) {
    if (percent < 0 || percent > 100) return QX_PLAYER_ERR_INVALID_ARG;
    return FileStep(kOpSetPlayPos, [&](IFileEngine& file) { return file.SetPlayPos(percent); });
}

int32_t CPlayer::GetPlayPos(int32_t* percent) {
    if (percent == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    const int32_t result = Check(kOpGetPlayPos);
    if (result != 0) return result;
    if (!file_) return QX_PLAYER_ERR_NULL_PTR;
    return file_->GetPlayPos(percent);
}

int32_t CPlayer::GetFileAttr(QX_PLAYER_FileAttr* out) {
    if (out == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    const int32_t result = Check(kOpGetFileAttr);
    if (result != 0) return result;
    std::memcpy(out, &fileAttr_, sizeof(fileAttr_));
    return 0;
}

int32_t CPlayer::SetPlayBackAttr(int32_t length, int32_t follow) {
    const int32_t result = Check(kOpSetPlayBackAttr);
    if (result != 0) return result;
    if (!file_) return QX_PLAYER_ERR_NULL_PTR;
    return file_->SetPlayBackAttr(length, follow);
}

int32_t CPlayer::GetPlayBackAttr(QX_PLAYER_PlayBackAttr* out) {
    if (out == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    const int32_t result = Check(kOpGetPlayBackAttr);
    if (result != 0) return result;
    if (!file_) return QX_PLAYER_ERR_NULL_PTR;
    return file_->GetPlayBackAttr(out);
}

// Reverse play is not provided.
int32_t CPlayer::SetPlayDirection(int32_t direction) {
    return (direction == 0 || direction == 1) ? -1 : QX_PLAYER_ERR_INVALID_ARG;
}

}  // namespace plavex
