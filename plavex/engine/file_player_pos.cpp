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
    if (byteAddressed_) {
        uint64_t length = 0;
        std::lock_guard<std::mutex> hold(readerLock_);
        if (reader_ && reader_->GetFileLength(&length) == 0) return length;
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
    if (hasVideo_ && byteAddressed_) {
        // A follow length of 0 or less follows nothing: the file's own length.
        const int32_t follow = followLength_.load();
        const uint64_t of = follow_.load() == 1 && follow > 0 ? uint64_t(follow) : total;
        *percent = PercentOf(bytePosition_.load(), of);
    } else if (hasVideo_) {
        *percent = PercentOf(position_.load(), total * 10000000);
    } else if (hasAudio_) {
        uint64_t played = 0;
        sound_->GetPlayedTime(&played);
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
    const int32_t from = state_.load();
    const bool playing = from == QX_PLAYER_STATE_FILE_PLAYING;
    if (from == QX_PLAYER_STATE_FILE_STOPPED) {
        r = SetUp();
        if (r != 0) return r;
    } else if (playing && PauseEngine(true) != 0) {
        return QX_PLAYER_ERR_SEEK_RANGE;
    }
    // No longer waiting for growth; the read thread must be out of its
    // frame before it is dropped.
    waitForGrowth_.store(false);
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
        std::lock_guard<std::mutex> hold(readerLock_);
        if (!reader_) return QX_PLAYER_ERR_NULL_PTR;
        if (byteAddressed_) {
            const int32_t follow = followLength_.load();
            bytes = follow_.load() == 1 && follow > 0 ? uint64_t(follow) * percent / 100
                                                      : total * percent / 100;
            r = reader_->SeekBytePos(&bytes);
        } else {
            targetMs = total * uint64_t(percent) * 10;
            r = reader_->SeekTime(1, targetMs);
        }
    }
    if (r != 0) return r;
    if (hasVideo_) {
        if (CVideoDecoder* decoder = videoDecode_->CurrentDecoder()) decoder->Flush();
        DropHeldPicture();
    }
    if (hasAudio_) {
        if (framer_) framer_->Reset();
        sound_->Flush();
    }
    // The read thread is paused out of its frame (or gone): its state is
    // set here for the run from the new place.
    pending_ = false;
    codecReady_ = false;
    lastDecode_ = -1;
    ending_ = false;
    atEnd_.store(false);
    position_.store(targetMs * 10000);
    bytePosition_.store(bytes);
    return 0;
}

}  // namespace plavex
