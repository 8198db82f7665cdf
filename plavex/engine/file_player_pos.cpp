// Where playback stands in the file, as a percentage, and moving there.
#include "file_player.h"
#include "state_table.h"
#include "video_decoder.h"

namespace plavex {

int32_t PercentOf(uint64_t done, uint64_t total) {
    if (total == 0) return 0;
    // done x 100 would overflow only beyond 184 petabytes.
    const uint64_t percent = done >= total ? 100 : done * 100 / total;
    return int32_t(percent);
}

// The file's total: seconds, or bytes in byte-addressed files (taken from
// the reader, 64-bit, where the record's duration word would overflow).
uint64_t CFilePlayer::TotalUnits() {
    if (setting_.byteAddressed) {
        uint64_t length = 0;
        std::lock_guard<std::mutex> hold(parts_.readerLock);
        if (parts_.reader && parts_.reader->GetFileLength(&length) == 0) return length;
    }
    if (fileAttr_ == nullptr) return 0;
    const int64_t seconds = int64_t(fileAttr_->DurationHours) * 3600 +
                            int64_t(fileAttr_->DurationMinutes) * 60 + fileAttr_->DurationSeconds;
    return seconds > 0 ? uint64_t(seconds) : 0;
}

int32_t CFilePlayer::GetPlayPos(int32_t* percent) {
    if (percent == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    const int32_t r = Check(kOpGetPlayPos, nullptr);
    if (r != 0) return r;
    *percent = 0;
    const uint64_t total = TotalUnits();
    if (total == 0) return 0;
    if (setting_.hasVideo && setting_.byteAddressed) {
        // A follow length of 0 or less follows nothing: the file's own length.
        const int32_t follow = shared_.followLength.load();
        const uint64_t of = shared_.follow.load() == 1 && follow > 0 ? uint64_t(follow) : total;
        *percent = PercentOf(shared_.bytePosition.load(), of);
    } else if (setting_.hasVideo) {
        *percent = PercentOf(shared_.position.load(), total * 10000000);
    } else if (setting_.hasAudio) {
        uint64_t played = 0;
        setting_.sound->GetPlayedTime(&played);
        *percent = PercentOf(played, total * 10000000);
    }
    return 0;
}

int32_t CFilePlayer::SetPlayPos(int32_t percent) {
    if (percent < 0 || percent > 100) return QX_PLAYER_ERR_SEEK_RANGE;
    if (fileAttr_ == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    if (fileAttr_->Seekable == 0) return QX_PLAYER_ERR_SEEK;
    int32_t next = 0;
    int32_t r = Check(kOpSetPlayPos, &next);
    if (r != 0) return r;
    // The read thread cannot wait for itself to leave its frame.
    if (readThread_.IsCurrent()) return QX_PLAYER_ERR_STATE;
    const int32_t from = state_.load();
    const bool playing = from == QX_PLAYER_STATE_FILE_PLAYING;
    if (from == QX_PLAYER_STATE_FILE_STOPPED) {
        r = SetUp();
        if (r != 0) return r;
    } else if (playing && PauseEngine(ReadCommand::kPause) != 0) {
        return QX_PLAYER_ERR_SEEK_RANGE;
    }
    // The read thread must be out of its frame before it is dropped (and no
    // longer waits for growth).
    if (!WaitForPausedReader()) return QX_PLAYER_ERR_SEEK_RANGE;
    r = Seek(percent);
    if (r != 0) {
        SetState(QX_PLAYER_STATE_FILE_READY);
        return r;
    }
    if (playing) {
        r = Resume();
        if (r != 0) {
            SetState(QX_PLAYER_STATE_FILE_READY);
            return r;
        }
    }
    SetState(playing ? QX_PLAYER_STATE_FILE_PLAYING : QX_PLAYER_STATE_FILE_READY);
    return 0;
}

int32_t CFilePlayer::Seek(int32_t percent) {
    const uint64_t total = TotalUnits();
    int32_t r;
    uint64_t targetMs = 0, bytes = 0;
    {
        std::lock_guard<std::mutex> hold(parts_.readerLock);
        if (!parts_.reader) return QX_PLAYER_ERR_NULL_PTR;
        if (setting_.byteAddressed) {
            const int32_t follow = shared_.followLength.load();
            bytes = shared_.follow.load() == 1 && follow > 0 ? uint64_t(follow) * percent / 100
                                                             : total * percent / 100;
            r = parts_.reader->SeekBytePos(&bytes);
        } else {
            targetMs = total * uint64_t(percent) * 10;
            r = parts_.reader->SeekTime(1, targetMs);
        }
    }
    if (r != 0) return r;
    if (setting_.hasVideo) {
        if (CVideoDecoder* decoder = setting_.videoDecode->CurrentDecoder()) decoder->Flush();
        shared_.DropHeldPicture();
    }
    if (setting_.hasAudio) {
        if (parts_.framer) parts_.framer->Reset();
        setting_.sound->Flush();
    }
    // The read thread is paused out of its frame (or gone): it starts again
    // from the new place.
    read_.ForgetFrame();
    shared_.atEnd.store(false);
    shared_.position.store(targetMs * 10000);
    shared_.bytePosition.store(bytes);
    return 0;
}

}  // namespace plavex
