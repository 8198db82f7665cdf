// The file engine's render thread: its own state, and the steps of its loop
// over that state. The control side reaches the state only through
// StartRun, before the thread starts; everything else it hears through the
// shared command queue and the timer.
#pragma once

#include <cstdint>

#include "file_player_shared.h"

namespace plavex {

// The render wait's correction for the audio records queued (100 ns).
int64_t AudioCorrection(uint32_t queuedRecords);
// The next timer interval (negative, relative): from the position shown,
// the time stamp of the next picture (0: none or none waiting), the
// correction and the previous interval.
int64_t NextInterval(uint64_t position, uint64_t next, int64_t correction, int64_t previous);

struct RenderThreadState {
    RenderCommand mode = RenderCommand::kPause;
    int64_t interval = kDefaultInterval;
};

class FileRenderThread {
public:
    explicit FileRenderThread(FileEngineShared& shared) : s_(shared) {}

    // The state of a new run, waiting `interval` until pictures say more.
    void StartRun(int64_t interval);
    // The thread's body: commands, a picture, the wait for the next.
    void Loop();

private:
    bool TakeCommands();
    void Step();
    bool Draw(bool takeNext);
    void ShowWatermark(const QX_PLAYER_FrameInfo& f);
    void WaitNext(int64_t correction);
    int64_t Correction();

    FileEngineShared& s_;
    RenderThreadState own_;
};

}  // namespace plavex
