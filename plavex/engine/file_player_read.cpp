// The read/decode thread: one pass per command word, each doing one step of
// reading, decoding or winding down.
#include "file_player.h"
#include "h264dec.h"
#include "video_decoder.h"

namespace plavex {
namespace {

constexpr uint32_t kPausedSleepMs = 50;
constexpr uint32_t kEndedSleepMs = 40;
constexpr uint32_t kNoPictureSleepMs = 40;
constexpr uint32_t kAudioRoomSleepMs = 20;
constexpr uint32_t kSpeechFrameBytes = 164;

}  // namespace

void CFilePlayer::ReadLoop() {
    for (;;) {
        const int32_t command = readCommand_.load();
        if (command == kReadExit) break;
        if (command == kReadPause) {
            GrowthCheck();
            pausedPasses_.fetch_add(1);
            wake_.Wait(kPausedSleepMs);
            continue;
        }
        if (command == kReadEnded) {
            if (EndPass()) break;
            wake_.Wait(kEndedSleepMs);
            continue;
        }
        // Every failure to read further ends the run as at the end of the
        // file; none of them is retried without end.
        if (ReadPass(command) == kNoPicturesLeft) {
            int32_t expected = command;
            readCommand_.compare_exchange_strong(expected, kReadEnded);
        }
    }
    readEnded_.Set();
}

// One pass while playing or stepping.
int32_t CFilePlayer::ReadPass(int32_t command) {
    if (!pending_) {
        const int32_t r = ReadNext();
        if (r != 0 || !pending_) return r;
    }
    if (frame_.frame.streamNumber == kFrameVideo) {
        if (!hasVideo_) {
            pending_ = false;
            return 0;
        }
        return DecodeVideo();
    }
    if (command == kReadPlay && speed_.load() == 0 && hasAudio_) return DecodeAudio();
    pending_ = false;  // sound is not played while stepping or fast
    return 0;
}

// The next frame into frame_; at the end of the file an empty video frame
// that drains the decoder.
int32_t CFilePlayer::ReadNext() {
    int32_t r;
    uint64_t bytes = 0, length = 0;
    bool unwritten = false;
    {
        std::lock_guard<std::mutex> hold(readerLock_);
        if (!reader_) return kNoPicturesLeft;
        r = reader_->ReadFrame(&frame_);
        // The reader knows where it stands; counting frame and header bytes
        // here would drift from the file.
        if (r == 0 && byteAddressed_ && reader_->GetBytePos(&bytes) == 0)
            bytePosition_.store(bytes);
        // A file still being written ends where its data ends (a byte
        // stream) or answers that its next frame is not there yet.
        unwritten =
            follow_.load() == 1 && (reader_->ByteAddressed() ? r == QX_PLAYER_ERR_END_OF_FILE
                                                             : r == QX_PLAYER_ERR_NEED_DATA);
        if (unwritten) reader_->GetFileLength(&length);
    }
    if (unwritten && length != uint64_t(int64_t(followLength_.load()))) {
        // Wait for it to grow.
        waitForGrowth_.store(true);
        PauseEngine(false);
        SetState(QX_PLAYER_STATE_FILE_READY);
        return 0;
    }
    endFrame_ = false;
    if (r != 0) {
        // Any failure to read ends the file here: the decoder is drained.
        if (!hasVideo_) return kNoPicturesLeft;
        frame_.Reset();
        frame_.frame.streamNumber = kFrameVideo;
        frame_.frame.displayFlag = 1;
        endFrame_ = true;
    }
    newFrame_ = true;
    pending_ = true;
    framerFed_ = false;
    return 0;
}

int32_t CFilePlayer::DecodeVideo() {
    if (!queue_ || videoDecode_ == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    CVideoFrameBuffer* picture = nullptr;
    for (;;) {
        picture = queue_->GetFree();
        const int32_t command = readCommand_.load();
        if (command != kReadPlay && command != kReadStep) {
            queue_->PutFree(picture);
            return -1;
        }
        if (picture != nullptr) break;
        wake_.Wait(kNoPictureSleepMs);
    }
    const int32_t flags = endFrame_ ? kDecodeFlush : 0;
    CMediaBuffer drain;
    drain.frame = frame_.frame;
    drain.frame.data = nullptr;
    drain.frame.length = 0;
    if (lastDecode_ == 0) lastDecode_ = videoDecode_->Decode(&drain, picture, flags);
    if (lastDecode_ != 0) {
        if (!newFrame_) {
            pending_ = false;
            queue_->PutFree(picture);
            return endFrame_ ? kNoPicturesLeft : lastDecode_;
        }
        lastDecode_ = videoDecode_->Decode(&frame_, picture, flags);
        newFrame_ = false;
        if (lastDecode_ != 0) {
            pending_ = false;
            queue_->PutFree(picture);
            // After the end frame nothing more comes, whatever the decoder says.
            return endFrame_ ? kNoPicturesLeft : lastDecode_;
        }
    }
    // Pictures before a seek target are decoded but not shown.
    if (picture->frame.displayFlag != 0)
        queue_->PutFull(picture);
    else
        queue_->PutFree(picture);
    return 0;
}

int32_t CFilePlayer::DecodeAudioFrame(CMediaBuffer* frame) {
    const uint64_t ts = frame->frame.timeStamp;
    for (;;) {
        if (readCommand_.load() != kReadPlay) return QX_PLAYER_ERR_BUFFER;
        const int32_t r = audioDecode_->Decode(frame->frame.data, int32_t(frame->frame.length),
                                               uint32_t(ts), uint32_t(ts >> 32));
        // A frame the decoder cannot take is dropped like a rejected one.
        if (r != QX_PLAYER_ERR_NO_ROOM) return 0;
        WaitForAudioRoom();
    }
}

// A full decoded-audio queue drains only while the output plays; when it
// does not, what is queued would never be heard, so it goes.
void CFilePlayer::WaitForAudioRoom() {
    if (!sound_->IsPlaying()) {
        sound_->Flush();
        return;
    }
    wake_.Wait(kAudioRoomSleepMs);
}

int32_t CFilePlayer::DecodeAudio() {
    if (!framer_ || audioDecode_ == nullptr || !pending_) {
        pending_ = false;
        return QX_PLAYER_ERR_NULL_PTR;
    }
    if (adpcm_ || streamFile_) {
        if (frame_.frame.length == kSpeechFrameBytes) framer_->AddHeader(&frame_);
        const int32_t r = DecodeAudioFrame(&frame_);
        if (r == 0) pending_ = false;
        return r;
    }
    while (readCommand_.load() == kReadPlay) {
        if (!codecReady_) {
            if (framer_->Frame(nullptr, &codecFrame_) == 0) {
                codecReady_ = true;
            } else if (!framerFed_) {
                framerFed_ = true;
                codecReady_ = framer_->Frame(&frame_, &codecFrame_) == 0;
            } else {
                pending_ = false;
                return 0;
            }
            continue;
        }
        const int32_t r = DecodeAudioFrame(&codecFrame_);
        if (r != 0) return r;
        codecReady_ = false;
    }
    return QX_PLAYER_ERR_BUFFER;
}

// The end of the file: once the sound and the pictures still queued are
// out, the render thread ends and the end watcher reports the end.
bool CFilePlayer::EndPass() {
    if (hasAudio_) {
        if (sound_->IsPlaying() && sound_->QueuedRecords() > kEndAudioRecords) return false;
        sound_->Stop();
        sound_->Flush();
    }
    if (hasVideo_) {
        if (queue_ && queue_->FillPercent() > 0) return false;
        wake_.Wait(kEndedSleepMs);
        speed_.store(0);
        renderCommand_.store(kRenderExit);
        if (timer_) timer_->ArmFine(0);
        renderThread_.Join();
        DropHeldPicture();
    }
    if (!endWatcher_.Start([this] { WatchEnd(); })) {
        bool expected = false;
        if (endClaimed_.compare_exchange_strong(expected, true))
            SetState(QX_PLAYER_STATE_FILE_STOPPED);
    }
    return true;
}

// Reports the end once the read thread is out of its loop, unless a stop
// has already claimed the end of this run.
void CFilePlayer::WatchEnd() {
    readEnded_.Wait(plat::kWaitForever);
    int32_t expected = kReadEnded;
    readCommand_.compare_exchange_strong(expected, kReadExit);
    bool unclaimed = false;
    if (endClaimed_.compare_exchange_strong(unclaimed, true))
        SetState(QX_PLAYER_STATE_FILE_STOPPED);
}

void CFilePlayer::GrowthCheck() {
    if (!waitForGrowth_.load() || follow_.load() != 1 || readCommand_.load() != kReadPause) return;
    if (!Grown()) return;
    waitForGrowth_.store(false);
    Play();
}

// Whether a file being written has grown enough to play on: a byte stream
// by its length beyond the read position, other files once their reader
// has the next frame. A file that has reached the length it is followed to
// gets no more: it plays on to its end.
bool CFilePlayer::Grown() {
    std::lock_guard<std::mutex> hold(readerLock_);
    uint64_t length = 0, at = 0;
    if (!reader_ || reader_->GetFileLength(&length) != 0) return false;
    if (length == uint64_t(int64_t(followLength_.load()))) return true;
    if (!reader_->ByteAddressed()) return !reader_->WaitingForData();
    return reader_->GetBytePos(&at) == 0 && int64_t(length) - int64_t(at) >= kGrowthResumeBytes;
}

}  // namespace plavex
