// What the file engine's three threads share: the commands and asks they
// send each other, the parts and the file's setting that the control side
// fixes before a run's threads start, the picture on screen under its own
// lock, and the words each thread publishes for the others as atomics.
// Everything else belongs to one thread (file_player_read.h,
// file_player_render.h, the control state in file_player.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "audio_framer.h"
#include "file_frame_queue.h"
#include "file_reader_manager.h"
#include "platform/command_queue.h"
#include "platform/event.h"
#include "platform/timer.h"
#include "player_parts.h"

namespace plavex {

// What the control side asks of the read thread.
enum class ReadCommand {
    kPlay,
    kPause,
    kStep,
    kWatchGrowth,  // paused at the end of a growing file, looking for more
    kFence,        // answered once the thread is out of its frame
    kQuit
};
// What the control side asks of the render thread.
enum class RenderCommand { kPlay, kPause, kStep, kQuit };
// What the read thread asks of the control thread, tagged with the run of
// the threads that asked and the number of commands it had taken then: an
// ask outlived by its run, or overtaken by a command of the caller's, is
// dropped.
enum class Ask { kPauseForGrowth, kResumeAfterGrowth, kSoundOffAtEnd, kReportEnd, kQuit };
struct ControlAsk {
    Ask what;
    uint32_t run;
    uint32_t commands;
};

// Results that stay inside the engine.
constexpr int32_t kNoPicturesLeft = static_cast<int32_t>(0xA1888050);

// Timing, in 100 ns.
constexpr int64_t kDefaultInterval = -400000;
constexpr int64_t kLongestWait = 390000;
constexpr int32_t kHighestSpeed = 3;
// Audio records still queued that let the end of a file wait for them.
constexpr uint32_t kEndAudioRecords = 10;
// Pause at the end is refused below this fill of the picture queue.
constexpr uint32_t kEndPauseFillPercent = 33;
// A growing file resumes once this much lies beyond the read position.
constexpr int64_t kGrowthResumeBytes = 314573;

// The parts the engine works with and what it found in the file: set by the
// control side while no run's threads are started, only read by them.
struct FileSetting {
    ISoundOutput* sound = nullptr;
    IVideoDecodeManager* videoDecode = nullptr;
    IDisplay* display = nullptr;
    IAudioDecodeManager* audioDecode = nullptr;
    bool hasVideo = false, hasAudio = false, adpcm = false;
    bool byteAddressed = false, streamFile = false;
};

// The picture on screen. The render thread draws it outside the lock, since
// a draw runs the caller's post-draw callback, which may seek or stop the
// engine: while drawn the picture is the render thread's, and a drop
// meanwhile leaves its return to the free list to the end of the draw. So a
// picture is never freed while it is drawn.
class HeldPicture {
public:
    // The picture to draw, taken from the queue when `takeNext` and one is
    // decoded, else the one on screen; NULL when there is none. *fresh tells
    // a newly taken one, *freed a picture returned to the free list.
    CVideoFrameBuffer* BeginDraw(CFrameQueue* queue, bool takeNext, bool* fresh, bool* freed);
    // True when the picture drawn was dropped meanwhile and is free now.
    bool EndDraw(CFrameQueue* queue, CVideoFrameBuffer* drawn);
    // The picture on screen back to the queue, and everything decoded.
    void Drop(CFrameQueue* queue);

private:
    std::mutex lock_;
    CVideoFrameBuffer* held_ = nullptr;   // on screen
    CVideoFrameBuffer* drawn_ = nullptr;  // being drawn, outside the lock
};

// Made, replaced and destroyed by the control side only while no run's
// threads are started; used by the threads while they run.
struct FileRunParts {
    std::unique_ptr<CReaderManager> reader;
    std::mutex readerLock;  // the reader is used by the read thread and the API
    std::unique_ptr<CFrameQueue> queue;
    std::unique_ptr<CAudioFramer> framer;
    std::unique_ptr<plat::WaitableTimer> timer;  // the render thread's wake-up
};

struct FileEngineShared {
    FileSetting setting;
    FileRunParts parts;
    HeldPicture held;

    plat::CommandQueue<ControlAsk> controlAsks;
    plat::CommandQueue<ReadCommand> readCommands;  // woken also by freed pictures
    plat::CommandQueue<RenderCommand> renderCommands;
    plat::Event fencePassed{false, false};
    plat::Event readEnded{true, false};    // the read thread has left its loop
    plat::Event renderEnded{true, false};  // the render thread has left its loop

    std::atomic<int32_t> speed{0};
    // Published by the read thread for the control side.
    std::atomic<bool> atEnd{false};  // the reader has reached the end of the run
    std::atomic<uint32_t> fencesPassed{0};
    // The read thread looks at the sound output's queue in this step: only
    // then does the output's progress wake it.
    std::atomic<bool> soundWatched{false};
    std::atomic<uint64_t> position{0};  // 100 ns, of the picture on screen
    std::atomic<uint64_t> bytePosition{0};
    std::atomic<int32_t> followLength{0}, follow{0};

    // The held picture dropped; a decoder waiting for room goes on.
    void DropHeldPicture();
};

}  // namespace plavex
