// The file playback engine: a read/decode thread turns the file into
// decoded pictures and decoded audio, a render thread shows the pictures
// paced by a timer against the audio still queued, and a control thread
// carries out what those two find (the end of the file, the end of the data
// written so far, its growth): they only ask, and the control side decides
// against the engine's state, as it does for the caller's operations. Each
// thread runs one loop of named steps over the state it owns, commanded
// through its own queue and woken by events; what they share is in
// file_player_shared.h. Every public operation is checked against the state
// table with the engine's own state.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "file_player_read.h"
#include "file_player_render.h"
#include "file_player_shared.h"
#include "file_sound.h"
#include "platform/thread.h"
#include "player_parts.h"

namespace plavex {

// Percent 0..100 of `done` in `total`, 0 for an empty total.
int32_t PercentOf(uint64_t done, uint64_t total);

// The control side's story of the runs, which the caller's operations and
// the control thread both act on, only under the control lock: what was
// last asked of the threads, kept together with the posts so that both
// threads hear one story, and whether the run's threads are on. The control
// thread decides every ask against it and never enters the public
// interface: a growing file plays on, or pauses, by a command. It reads the
// engine's setting and parts only while the run is on, and the caller's
// side changes them only after it has ended the run here.
struct ControlState {
    ReadCommand commanded = ReadCommand::kPause;  // kWatchGrowth: waiting for growth
    uint32_t fencesAsked = 0;
    uint32_t run = 0;            // counts the starts of the threads
    uint32_t commandsGiven = 0;  // read commands of this run but fences
    bool endClaimed = false;     // the end of this run has been reported
    bool running = false;        // the run's threads are started, not yet told to quit
    bool stepOnGrowth = false;   // a step waits for growth: it reads on as a step
};

class CFilePlayer : public IFileEngine, private ISoundProgressSink {
public:
    CFilePlayer();
    ~CFilePlayer() override;

    int32_t Wire(const FileEngineWiring& wiring) override;
    int32_t OpenFile(const char* path) override;
    int32_t Play() override;
    int32_t Pause() override;
    int32_t Stop() override;
    int32_t Fast() override;
    int32_t Slow() override;
    int32_t OneByOne() override;
    int32_t CloseFile() override;
    int32_t SetPlayPos(int32_t percent) override;
    int32_t GetPlayPos(int32_t* percent) override;
    int32_t SetPlayBackAttr(int32_t length, int32_t follow) override;
    int32_t GetPlayBackAttr(QX_PLAYER_PlayBackAttr* out) override;
    int32_t Release() override;

    int32_t GetState(int32_t* out) const;
    int32_t SpeedLevel() const { return shared_.speed.load(); }
    // The reader has met the end of this run (the pictures still queued
    // are yet to be shown).
    bool ReaderAtEnd() const { return shared_.atEnd.load(); }

    // The picture buffers' size; tests use small ones.
    void SetPictureBytes(uint32_t bytes) { pictureBytes_ = bytes; }

private:
    // Operations (file_player.cpp).
    int32_t Check(int32_t op, int32_t* next) const;
    void SetState(int32_t state);
    void Report(int32_t state);
    int32_t SetUp();
    int32_t StartThreads();
    bool EndRun();
    bool Running() const;
    void JoinThreads();
    void ReleaseAll();
    int32_t Resume();
    int32_t PlayOn();
    int32_t PauseEngine(ReadCommand pause);
    void Command(ReadCommand read, RenderCommand render);
    void CommandRead(ReadCommand read);
    bool PlayingOn() const;
    void SoundOff();
    int32_t StopEngine();
    void ResetAfterStop();
    bool WaitForPausedReader();
    bool InsideRunCallback() const;

    // Control thread (file_player_control.cpp): the read thread's asks,
    // decided against the engine's state.
    int32_t StartControl();
    void QuitControl();
    void ControlLoop();
    bool Current(const ControlAsk& a) const;
    bool WaitingForGrowth() const;
    bool StopWatchingGrowth();
    void PauseForGrowth(const ControlAsk& a);
    void ResumeAfterGrowth(const ControlAsk& a);
    int32_t GoOnAfterGrowth();
    void SoundOffAtEnd(const ControlAsk& a);
    void ReportEnd(const ControlAsk& a);
    // The sound output has played a block or stopped: a read thread waiting
    // for room in its queue, or for it to drain, looks again.
    void OnSoundProgress() override;

    // Positions (file_player_pos.cpp).
    uint64_t TotalUnits();
    int32_t Seek(int32_t percent);

    // The caller's records and listener, not owned; wired while idle, when
    // no run is on for the control thread to report.
    IPlayerStateSink* listener_ = nullptr;
    QX_PLAYER_FileAttr* fileAttr_ = nullptr;
    QX_PLAYER_VideoAttr* videoAttr_ = nullptr;
    QX_PLAYER_AudioAttr* audioAttr_ = nullptr;
    SilentFileSound silent_;

    // Shared by the threads, and each thread's own: the read and render
    // threads' state is reached from here only through their run resets.
    FileEngineShared shared_;
    // What the control side fixes while no run's threads are started.
    FileSetting& setting_ = shared_.setting;
    FileRunParts& parts_ = shared_.parts;
    FileReadThread read_{shared_};
    FileRenderThread render_{shared_};

    // Control side: the caller's operations and the control thread.
    mutable std::mutex controlLock_;
    ControlState control_;  // under controlLock_
    std::atomic<int32_t> state_{QX_PLAYER_STATE_IDLE};
    // Started and joined by the caller's operations only.
    plat::Thread readThread_, renderThread_, controlThread_;
    int64_t openInterval_ = kDefaultInterval;
    uint32_t pictureBytes_ = CFrameQueue::kFrameBytes;
};

}  // namespace plavex
