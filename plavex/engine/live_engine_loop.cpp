// The live engine's thread: one loop of named steps (commands, decode step,
// wait) over state that only this thread touches while it runs.
#include <cstring>

#include "live_player.h"
#include "platform/clock.h"
#include "video_decoder.h"
#include "video_renderer.h"

namespace plavex {
namespace {

constexpr int kRecordsPerStep = 3;
constexpr uint64_t kEmptyStepsBeforeRepaint = 9;
// Longest sleep with an empty ring; a write or a command wakes the thread
// earlier. Keeps the statistics and the repaint request ticking.
constexpr uint32_t kIdleWaitMs = 20;

}  // namespace

void CLivePlayer::Run() {
    plat::FineTimerResolution fine;  // the 1 ms pause below needs it on Windows
    plat::WaitableTimer pause(true);
    while (TakeCommands()) {
        const StepResult last = Step();
        if (last == StepResult::kIdle) {
            wake_.Wait(kIdleWaitMs);
        } else if (pause.Arm(1)) {
            pause.Wait(plat::kWaitForever);  // about 1 ms after a busy step
        }
    }
    ended_.Set();
}

// False when the thread is to leave its loop.
bool CLivePlayer::TakeCommands() {
    std::vector<Command> commands;
    {
        std::lock_guard<std::mutex> hold(commandLock_);
        commands.swap(commands_);
    }
    for (Command c : commands) {
        if (c == Command::kQuit) return false;
        if (c == Command::kRestartStatistics) {
            emptySteps_ = 0;
            bitRate_.Restart();
            frameRate_.Restart();
        }
    }
    return running_.load();
}

// After a first field, its pair is decoded in the same step.
CLivePlayer::StepResult CLivePlayer::Step() {
    if (fieldFlag_ == 1) DecodeStep();
    return DecodeStep();
}

void CLivePlayer::Tick(uint64_t bytes, uint32_t shown) {
    const uint64_t now = plat::MonotonicMs();
    bitRate_.Tick(bytes, now);
    frameRate_.Tick(shown, now);
}

CLivePlayer::StepResult CLivePlayer::DecodeStep() {
    CVideoDecoder* decoder = videoDecode_ != nullptr ? videoDecode_->CurrentDecoder() : nullptr;
    if (decoder == nullptr || !drainBuffer_ || !picture_) return StepResult::kIdle;
    if (decoderStarted_ && decoder->Decode(drainBuffer_.get(), picture_.get(), recordFlags_) == 0) {
        frameRate_.Tick(1, plat::MonotonicMs());
        emptySteps_ = 0;
        return Show();
    }
    decoderStarted_ = true;
    for (int attempt = 0; attempt < kRecordsPerStep; ++attempt) {
        const Take take = TakeRecord();
        if (take == Take::kEmpty) return StepResult::kIdle;
        if (take == Take::kShort) return StepResult::kPending;
        if (decoder->Decode(recordBuffer_.get(), picture_.get(), recordFlags_) == 0) {
            frameRate_.Tick(1, plat::MonotonicMs());
            emptySteps_ = 0;
            return Show();
        }
    }
    frameRate_.Tick(0, plat::MonotonicMs());
    return StepResult::kPending;
}

CLivePlayer::Take CLivePlayer::TakeRecord() {
    uint32_t lengthWord = 0;
    CMediaBuffer& rec = *recordBuffer_;
    rec.Reset();
    const int32_t r = ring_.Read(rec.Storage(), rec.Capacity(), &lengthWord);
    if (r != 0 && lengthWord == 0) {
        Tick(0, 0);
        if (emptySteps_ < kEmptyStepsBeforeRepaint) {
            ++emptySteps_;
            return Take::kEmpty;
        }
        if (display_ != nullptr) {
            display_->Render(nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0, VideoRenderer::kRepaint);
        }
        emptySteps_ = 1;
        return Take::kEmpty;
    }
    if (r != 0 || lengthWord < 9) {
        Tick(0, 0);
        return Take::kShort;
    }
    bitRate_.Tick(lengthWord, plat::MonotonicMs());
    uint32_t words[2];
    std::memcpy(words, rec.Storage(), sizeof words);
    rec.frame.timeStamp = words[0];
    rec.frame.keyFlag = words[1] & kRecordKey;
    // A record ends its picture unless the framer cut it inside a unit: the
    // picture then leaves with this record, not when the next one starts
    // (the framer held it until then already). The flag stays for the
    // calls that drain the decoder after this record.
    recordFlags_ = (words[1] & kRecordCut) != 0 ? 0 : kDecodePictureEnd;
    rec.frame.data = rec.Storage() + 8;
    rec.frame.length = lengthWord - 8;
    return Take::kRecord;
}

// The picture in picture_ on the display; a field is combined with its pair
// first and only the whole frame is shown.
CLivePlayer::StepResult CLivePlayer::Show() {
    if (display_ == nullptr || videoDecode_ == nullptr) return StepResult::kShown;
    fieldFlag_ = picture_->frame.keyFlag;
    const CVideoFrameBuffer* shown = picture_.get();
    if (fieldFlag_ != 0) {
        if (videoDecode_->Deliver(picture_.get(), deinterlaced_.get()) != 0)
            return StepResult::kShown;
        if (deinterlaced_->frame.keyFlag != 0) return StepResult::kPending;  // a first field
        shown = deinterlaced_.get();
    }
    const QX_PLAYER_FrameInfo& f = shown->picture;
    if (f.Y == nullptr) return StepResult::kShown;
    display_->Render(f.Y, f.U, f.V, f.Width, f.Height, f.YStride, f.UVStride, f.TimeStampLow,
                     f.TimeStampHigh, f.Layout == 1 ? 1 : 0);
    return StepResult::kShown;
}

}  // namespace plavex
