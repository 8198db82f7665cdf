// The read/decode thread: one loop of named steps (commands, a step of
// reading, decoding or winding down, a wait) over the state it owns. Each
// step says how long the thread may wait before the next: not at all, or
// until a command, a freed picture or the sound output's progress wakes it;
// only a file growing on disk is looked at periodically.
#include "file_player.h"
#include "h264dec.h"
#include "video_decoder.h"

namespace plavex {
namespace {

constexpr uint32_t kGoOn = 0;
constexpr uint32_t kUntilWoken = plat::kWaitForever;
// A file that another program is still writing grows without an event the
// engine could wait on on every system (and over network drives on none):
// its length is looked at this often while the engine waits for it.
constexpr uint32_t kGrowthLookMs = 50;
constexpr uint32_t kSpeechFrameBytes = 164;

}  // namespace

void CFilePlayer::ReadLoop() {
    while (!leave_ && TakeReadCommands()) {
        soundWatched_.store(false);
        const uint32_t waitMs = ReadStep();
        if (!leave_ && waitMs != kGoOn) readCommands_.Wait(waitMs);
    }
    readEnded_.Set();
    // Out of the loop, so that a report that leads back to a stop or a close
    // finds nothing of this thread's still in use.
    if (ended_) AskControl(Ask::kReportEnd);
}

void CFilePlayer::AskControl(Ask what) {
    controlAsks_.Post({what, readRun_, commandsTaken_});
}

// False when the thread is to leave its loop.
bool CFilePlayer::TakeReadCommands() {
    bool fenced = false;
    for (ReadCommand c : readCommands_.TakeAll()) {
        // Once the render thread is told to end, the run is over: only the
        // quit is heard, and a seek waiting for a fence fails as the thread
        // leaves.
        if (renderTold_ && c != ReadCommand::kQuit) continue;
        switch (c) {
            case ReadCommand::kQuit:
                return false;
            case ReadCommand::kFence:
                fencesPassed_.fetch_add(1);
                fenced = true;
                break;
            case ReadCommand::kWatchGrowth:
                ++commandsTaken_;
                mode_ = ReadCommand::kPause;
                watchGrowth_ = true;
                growthPauseAsked_ = false;
                break;
            default:
                ++commandsTaken_;
                mode_ = c;
                watchGrowth_ = false;
                growthPauseAsked_ = false;
                break;
        }
    }
    if (fenced) fencePassed_.Set();
    return true;
}

// Paused, only the watch for growth: nothing else of the thread's state is
// touched, so a seek may set it; the same while the control side has yet to
// answer the ask to pause for growth. Otherwise winding down once the end
// is met (the pictures still queued drain only while the render thread
// plays), or reading and decoding.
uint32_t CFilePlayer::ReadStep() {
    if (mode_ == ReadCommand::kPause) return watchGrowth_ ? GrowthStep() : kUntilWoken;
    if (growthPauseAsked_) return kUntilWoken;
    if (ending_) return EndStep();
    return DecodeStep();
}

// Nothing more to read or decode: from here the run winds down.
uint32_t CFilePlayer::MeetTheEnd() {
    ending_ = true;
    atEnd_.store(true);
    return kGoOn;
}

// One frame read, or one decode of the frame pending. Every failure to read
// further ends the run as at the end of the file; none of them is retried
// without end.
uint32_t CFilePlayer::DecodeStep() {
    if (!pending_) {
        if (ReadNext() == kNoPicturesLeft) return MeetTheEnd();
        // Not pending: the data written so far has ended; the control side
        // has been asked to pause.
        if (!pending_) return kUntilWoken;
    }
    if (frame_.frame.streamNumber == kFrameVideo) {
        if (!hasVideo_) {
            pending_ = false;
            return kGoOn;
        }
        return VideoStep();
    }
    if (mode_ == ReadCommand::kPlay && speed_.load() == 0 && hasAudio_) return AudioStep();
    pending_ = false;  // sound is not played while stepping or fast
    return kGoOn;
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
        growthPauseAsked_ = true;
        AskControl(Ask::kPauseForGrowth);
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

// One picture out of the decoder, into the queue of pictures to show.
uint32_t CFilePlayer::VideoStep() {
    if (!queue_ || videoDecode_ == nullptr) return kUntilWoken;
    // The render thread wakes this one when it frees a picture.
    CVideoFrameBuffer* picture = queue_->GetFree();
    if (picture == nullptr) return kUntilWoken;
    const int32_t flags = endFrame_ ? kDecodeFlush : 0;
    CMediaBuffer drain;
    drain.frame = frame_.frame;
    drain.frame.data = nullptr;
    drain.frame.length = 0;
    if (lastDecode_ == 0) lastDecode_ = videoDecode_->Decode(&drain, picture, flags);
    if (lastDecode_ != 0) {
        if (newFrame_) {
            lastDecode_ = videoDecode_->Decode(&frame_, picture, flags);
            newFrame_ = false;
        }
        if (lastDecode_ != 0) {
            pending_ = false;
            queue_->PutFree(picture);
            // After the end frame nothing more comes, whatever the decoder
            // says.
            return endFrame_ ? MeetTheEnd() : kGoOn;
        }
    }
    // Pictures before a seek target are decoded but not shown.
    if (picture->frame.displayFlag != 0)
        queue_->PutFull(picture);
    else
        queue_->PutFree(picture);
    return kGoOn;
}

// False when the decoded-audio queue has no room for the frame: it is
// decoded again once there is. A frame the decoder cannot take is dropped
// like a rejected one.
bool CFilePlayer::DecodeAudioFrame(CMediaBuffer* frame) {
    const uint64_t ts = frame->frame.timeStamp;
    const int32_t r = audioDecode_->Decode(frame->frame.data, int32_t(frame->frame.length),
                                           uint32_t(ts), uint32_t(ts >> 32));
    return r != QX_PLAYER_ERR_NO_ROOM;
}

// A full decoded-audio queue drains only while the output plays, which
// tells this thread as each block is played back (or when it stops); when it
// does not play, what is queued would never be heard, so it goes.
uint32_t CFilePlayer::AudioRoomWait() {
    if (sound_->IsPlaying()) return kUntilWoken;
    sound_->Flush();
    return kGoOn;
}

// The pending frame's sound into the decoder: whole, or cut into codec
// frames by the framer; a frame without room is taken up again where it
// stopped.
uint32_t CFilePlayer::AudioStep() {
    if (!framer_ || audioDecode_ == nullptr || !pending_) {
        pending_ = false;
        return kGoOn;
    }
    // Before the queue is tried: a block played back after a refusal wakes
    // the wait that follows it.
    soundWatched_.store(true);
    if (adpcm_ || streamFile_) {
        if (!framerFed_ && frame_.frame.length == kSpeechFrameBytes) framer_->AddHeader(&frame_);
        framerFed_ = true;
        if (!DecodeAudioFrame(&frame_)) return AudioRoomWait();
        pending_ = false;
        return kGoOn;
    }
    for (;;) {
        if (!codecReady_) {
            if (framer_->Frame(nullptr, &codecFrame_) == 0) {
                codecReady_ = true;
            } else if (!framerFed_) {
                framerFed_ = true;
                codecReady_ = framer_->Frame(&frame_, &codecFrame_) == 0;
            } else {
                pending_ = false;
                return kGoOn;
            }
            continue;
        }
        if (!DecodeAudioFrame(&codecFrame_)) return AudioRoomWait();
        codecReady_ = false;
    }
}

// The end of the run: once the sound and the pictures still queued are
// out, the render thread ends after showing the last picture for its time,
// and the control thread reports the end once this one is out of its loop.
uint32_t CFilePlayer::EndStep() {
    if (hasAudio_) {
        // The output tells this thread as its queue drains.
        soundWatched_.store(true);
        if (sound_->IsPlaying() && sound_->QueuedRecords() > kEndAudioRecords) return kUntilWoken;
        sound_->Stop();
        sound_->Flush();
    }
    if (hasVideo_) {
        // The render thread wakes this one as it takes pictures.
        if (queue_ && queue_->FillPercent() > 0) return kUntilWoken;
        if (!renderTold_) {
            speed_.store(0);
            renderTold_ = true;
            renderCommands_.Post(RenderCommand::kQuit);  // seen after its wait
        }
        // Not joined: a post-draw callback on it may be stopping the engine,
        // which joins this thread. It wakes this one as it leaves.
        if (!renderEnded_.Wait(0)) return kUntilWoken;
        DropHeldPicture();
    }
    ended_ = true;
    leave_ = true;
    return kGoOn;
}

// Paused at the end of a growing file: looks for more and asks to play on.
uint32_t CFilePlayer::GrowthStep() {
    if (!Grown()) return kGrowthLookMs;
    watchGrowth_ = false;
    AskControl(Ask::kResumeAfterGrowth);
    return kUntilWoken;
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
