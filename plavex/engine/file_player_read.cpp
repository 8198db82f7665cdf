// The read/decode thread: one loop of named steps (commands, a step of
// reading, decoding or winding down, a wait) over the state it owns. Each
// step says how long the thread may wait before the next: not at all, or
// until a command, a freed picture or the sound output's progress wakes it;
// only a file growing on disk is looked at periodically.
#include "file_player_read.h"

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

void FileReadThread::StartRun(uint32_t run) {
    own_.run = run;
    own_.commandsTaken = 0;
    own_.mode = ReadCommand::kPause;
    own_.watchGrowth = own_.growthPauseAsked = own_.soundOffAsked = false;
    own_.ending = own_.renderTold = false;
    own_.ended = own_.leave = false;
}

void FileReadThread::ForgetFrame() {
    own_.pending = false;
    own_.codecReady = false;
    own_.lastDecode = -1;
    own_.ending = false;
}

void FileReadThread::Loop() {
    while (!own_.leave && TakeCommands()) {
        s_.soundWatched.store(false);
        const uint32_t waitMs = Step();
        if (!own_.leave && waitMs != kGoOn) s_.readCommands.Wait(waitMs);
    }
    s_.readEnded.Set();
    // Out of the loop, so that a report that leads back to a stop or a close
    // finds nothing of this thread's still in use.
    if (own_.ended) AskControl(Ask::kReportEnd);
}

void FileReadThread::AskControl(Ask what) {
    s_.controlAsks.Post({what, own_.run, own_.commandsTaken});
}

// False when the thread is to leave its loop.
bool FileReadThread::TakeCommands() {
    bool fenced = false;
    for (ReadCommand c : s_.readCommands.TakeAll()) {
        // Once the render thread is told to end, the run is over: only the
        // quit is heard, and a seek waiting for a fence fails as the thread
        // leaves.
        if (own_.renderTold && c != ReadCommand::kQuit) continue;
        switch (c) {
            case ReadCommand::kQuit:
                return false;
            case ReadCommand::kFence:
                s_.fencesPassed.fetch_add(1);
                fenced = true;
                break;
            case ReadCommand::kWatchGrowth:
                ++own_.commandsTaken;
                own_.mode = ReadCommand::kPause;
                own_.watchGrowth = true;
                own_.growthPauseAsked = own_.soundOffAsked = false;
                break;
            default:
                ++own_.commandsTaken;
                own_.mode = c;
                own_.watchGrowth = false;
                own_.growthPauseAsked = own_.soundOffAsked = false;
                break;
        }
    }
    if (fenced) s_.fencePassed.Set();
    return true;
}

// Paused, only the watch for growth: nothing else of the thread's state is
// touched, so a seek may forget its frame; the same while the control side has yet to
// answer the ask to pause for growth. Otherwise winding down once the end
// is met (the pictures still queued drain only while the render thread
// plays), or reading and decoding.
uint32_t FileReadThread::Step() {
    if (own_.mode == ReadCommand::kPause) return own_.watchGrowth ? GrowthStep() : kUntilWoken;
    if (own_.growthPauseAsked) return kUntilWoken;
    if (own_.ending) return EndStep();
    return DecodeStep();
}

// Nothing more to read or decode: from here the run winds down.
uint32_t FileReadThread::MeetTheEnd() {
    own_.ending = true;
    s_.atEnd.store(true);
    return kGoOn;
}

// One frame read, or one decode of the frame pending. Every failure to read
// further ends the run as at the end of the file; none of them is retried
// without end.
uint32_t FileReadThread::DecodeStep() {
    if (!own_.pending) {
        if (ReadNext() == kNoPicturesLeft) return MeetTheEnd();
        // Not pending: the data written so far has ended; the control side
        // has been asked to pause.
        if (!own_.pending) return kUntilWoken;
    }
    if (own_.frame.frame.streamNumber == kFrameVideo) {
        if (!s_.setting.hasVideo) {
            own_.pending = false;
            return kGoOn;
        }
        return VideoStep();
    }
    if (own_.mode == ReadCommand::kPlay && s_.speed.load() == 0 && s_.setting.hasAudio)
        return AudioStep();
    own_.pending = false;  // sound is not played while stepping or fast
    return kGoOn;
}

// The next frame into the thread's frame; at the end of the file an empty video
// frame that drains the decoder.
int32_t FileReadThread::ReadNext() {
    int32_t r;
    uint64_t bytes = 0, length = 0;
    bool unwritten = false;
    {
        std::lock_guard<std::mutex> hold(s_.parts.readerLock);
        if (!s_.parts.reader) return kNoPicturesLeft;
        r = s_.parts.reader->ReadFrame(&own_.frame);
        // The reader knows where it stands; counting frame and header bytes
        // here would drift from the file.
        if (r == 0 && s_.setting.byteAddressed && s_.parts.reader->GetBytePos(&bytes) == 0)
            s_.bytePosition.store(bytes);
        // A file still being written ends where its data ends (a byte
        // stream) or answers that its next frame is not there yet.
        unwritten = s_.follow.load() == 1 &&
                    (s_.parts.reader->ByteAddressed() ? r == QX_PLAYER_ERR_END_OF_FILE
                                                      : r == QX_PLAYER_ERR_NEED_DATA);
        if (unwritten) s_.parts.reader->GetFileLength(&length);
    }
    if (unwritten && length != uint64_t(int64_t(s_.followLength.load()))) {
        own_.growthPauseAsked = true;
        AskControl(Ask::kPauseForGrowth);
        return 0;
    }
    own_.endFrame = false;
    if (r != 0) {
        // Any failure to read ends the file here: the decoder is drained.
        if (!s_.setting.hasVideo) return kNoPicturesLeft;
        own_.frame.Reset();
        own_.frame.frame.streamNumber = kFrameVideo;
        own_.frame.frame.displayFlag = 1;
        own_.endFrame = true;
    }
    own_.newFrame = true;
    own_.pending = true;
    own_.framerFed = false;
    return 0;
}

// One picture out of the decoder, into the queue of pictures to show.
uint32_t FileReadThread::VideoStep() {
    if (!s_.parts.queue || s_.setting.videoDecode == nullptr) return kUntilWoken;
    // The render thread wakes this one when it frees a picture.
    CVideoFrameBuffer* picture = s_.parts.queue->GetFree();
    if (picture == nullptr) return kUntilWoken;
    const int32_t flags = own_.endFrame ? kDecodeFlush : 0;
    CMediaBuffer drain;
    drain.frame = own_.frame.frame;
    drain.frame.data = nullptr;
    drain.frame.length = 0;
    // Runs the caller's decoded-frame callback; no lock of ours is held.
    if (own_.lastDecode == 0)
        own_.lastDecode = s_.setting.videoDecode->Decode(&drain, picture, flags);
    if (own_.lastDecode != 0) {
        if (own_.newFrame) {
            own_.lastDecode = s_.setting.videoDecode->Decode(&own_.frame, picture, flags);
            own_.newFrame = false;
        }
        if (own_.lastDecode != 0) {
            own_.pending = false;
            s_.parts.queue->PutFree(picture);
            // After the end frame nothing more comes, whatever the decoder
            // says.
            return own_.endFrame ? MeetTheEnd() : kGoOn;
        }
    }
    // Pictures before a seek target are decoded but not shown.
    if (picture->frame.displayFlag != 0)
        s_.parts.queue->PutFull(picture);
    else
        s_.parts.queue->PutFree(picture);
    return kGoOn;
}

// False when the decoded-audio queue has no room for the frame: it is
// decoded again once there is. A frame the decoder cannot take is dropped
// like a rejected one.
bool FileReadThread::DecodeAudioFrame(CMediaBuffer* frame) {
    const uint64_t ts = frame->frame.timeStamp;
    const int32_t r = s_.setting.audioDecode->Decode(
        frame->frame.data, int32_t(frame->frame.length), uint32_t(ts), uint32_t(ts >> 32));
    return r != QX_PLAYER_ERR_NO_ROOM;
}

// A full decoded-audio queue drains only while the output plays, which
// tells this thread as each block is played back (or when it stops); when it
// does not play, what is queued would never be heard, so it goes.
uint32_t FileReadThread::AudioRoomWait() {
    if (s_.setting.sound->IsPlaying()) return kUntilWoken;
    s_.setting.sound->Flush();
    return kGoOn;
}

// The pending frame's sound into the decoder: whole, or cut into codec
// frames by the framer; a frame without room is taken up again where it
// stopped.
uint32_t FileReadThread::AudioStep() {
    if (!s_.parts.framer || s_.setting.audioDecode == nullptr || !own_.pending) {
        own_.pending = false;
        return kGoOn;
    }
    // Before the queue is tried: a block played back after a refusal wakes
    // the wait that follows it.
    s_.soundWatched.store(true);
    if (s_.setting.adpcm || s_.setting.streamFile) {
        if (!own_.framerFed && own_.frame.frame.length == kSpeechFrameBytes)
            s_.parts.framer->AddHeader(&own_.frame);
        own_.framerFed = true;
        if (!DecodeAudioFrame(&own_.frame)) return AudioRoomWait();
        own_.pending = false;
        return kGoOn;
    }
    for (;;) {
        if (!own_.codecReady) {
            if (s_.parts.framer->Frame(nullptr, &own_.codecFrame) == 0) {
                own_.codecReady = true;
            } else if (!own_.framerFed) {
                own_.framerFed = true;
                own_.codecReady = s_.parts.framer->Frame(&own_.frame, &own_.codecFrame) == 0;
            } else {
                own_.pending = false;
                return kGoOn;
            }
            continue;
        }
        if (!DecodeAudioFrame(&own_.codecFrame)) return AudioRoomWait();
        own_.codecReady = false;
    }
}

// The end of the run: once the sound and the pictures still queued are
// out, the render thread ends after showing the last picture for its time,
// and the control thread reports the end once this one is out of its loop.
uint32_t FileReadThread::EndStep() {
    if (s_.setting.hasAudio) {
        // The output tells this thread as its queue drains.
        s_.soundWatched.store(true);
        if (s_.setting.sound->IsPlaying() && s_.setting.sound->QueuedRecords() > kEndAudioRecords)
            return kUntilWoken;
        // The control side stops it, as it starts it; the pictures go on.
        if (!own_.soundOffAsked) AskControl(Ask::kSoundOffAtEnd);
        own_.soundOffAsked = true;
    }
    if (s_.setting.hasVideo) {
        // The render thread wakes this one as it takes pictures.
        if (s_.parts.queue && s_.parts.queue->FillPercent() > 0) return kUntilWoken;
        if (!own_.renderTold) {
            s_.speed.store(0);
            own_.renderTold = true;
            s_.renderCommands.Post(RenderCommand::kQuit);  // seen after its wait
        }
        // Not joined: a post-draw callback on it may be stopping the engine,
        // which joins this thread. It wakes this one as it leaves.
        if (!s_.renderEnded.Wait(0)) return kUntilWoken;
        s_.DropHeldPicture();
    }
    own_.ended = true;
    own_.leave = true;
    return kGoOn;
}

// Paused at the end of a growing file: looks for more and asks to play on.
uint32_t FileReadThread::GrowthStep() {
    if (!Grown()) return kGrowthLookMs;
    own_.watchGrowth = false;
    AskControl(Ask::kResumeAfterGrowth);
    return kUntilWoken;
}

// Whether a file being written has grown enough to play on: a byte stream
// by its length beyond the read position, other files once their reader
// has the next frame. A file that has reached the length it is followed to
// gets no more: it plays on to its end.
bool FileReadThread::Grown() {
    std::lock_guard<std::mutex> hold(s_.parts.readerLock);
    uint64_t length = 0, at = 0;
    if (!s_.parts.reader || s_.parts.reader->GetFileLength(&length) != 0) return false;
    if (length == uint64_t(int64_t(s_.followLength.load()))) return true;
    if (!s_.parts.reader->ByteAddressed()) return !s_.parts.reader->WaitingForData();
    return s_.parts.reader->GetBytePos(&at) == 0 &&
           int64_t(length) - int64_t(at) >= kGrowthResumeBytes;
}

}  // namespace plavex
