// The file engine's read/decode thread: its own state, and the steps of its
// loop over that state. The control side reaches the state only through
// StartRun and ForgetFrame, while the thread is not started or is paused
// behind a fence; everything else it hears through the shared command queue.
#pragma once

#include <cstdint>

#include "file_player_shared.h"
#include "media_buffer.h"

namespace plavex {

struct ReadThreadState {
    ReadCommand mode = ReadCommand::kPause;  // kPlay, kPause or kStep
    uint32_t run = 0;
    uint32_t commandsTaken = 0;
    bool watchGrowth = false;
    bool growthPauseAsked = false;  // until the control side answers
    bool soundOffAsked = false;     // at the end, since the last command
    bool ending = false;
    bool renderTold = false;  // the render thread has been told to end the run
    bool ended = false;       // the run has reached its end: reported once out of the loop
    bool leave = false;
    CMediaBuffer frame;  // the frame read last, data owned by the reader
    bool pending = false;
    bool endFrame = false;
    bool newFrame = false;
    bool framerFed = false;
    int32_t lastDecode = -1;
    CMediaBuffer codecFrame;  // one codec frame out of the audio framer
    bool codecReady = false;
};

class FileReadThread {
public:
    explicit FileReadThread(FileEngineShared& shared) : s_(shared) {}

    // The state of a new run of the threads, the `run`th.
    void StartRun(uint32_t run);
    // Nothing pending from the old place: after a seek or a stop.
    void ForgetFrame();
    // The thread's body: steps until told to quit or the run has ended.
    void Loop();

private:
    // Each step says how long the thread may wait for its next one.
    bool TakeCommands();
    uint32_t Step();
    uint32_t DecodeStep();
    uint32_t MeetTheEnd();
    int32_t ReadNext();
    uint32_t VideoStep();
    uint32_t AudioStep();
    bool DecodeAudioFrame(CMediaBuffer* frame);
    uint32_t AudioRoomWait();
    uint32_t EndStep();
    uint32_t GrowthStep();
    bool Grown();
    void AskControl(Ask what);

    FileEngineShared& s_;
    ReadThreadState own_;
};

}  // namespace plavex
