// The file playback engine: a read/decode thread turns the file into
// decoded pictures and decoded audio, a render thread shows the pictures
// paced by a timer against the audio still queued, and a control thread
// carries out what those two find (the end of the file, the end of the data
// written so far, its growth): they only ask, and the control side decides
// against the engine's state, as it does for the caller's operations. Each
// thread runs one loop of named steps over the state it owns, commanded
// through its own queue and woken by events. Every public operation is
// checked against the state table with the engine's own state.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "audio_framer.h"
#include "file_frame_queue.h"
#include "file_reader_manager.h"
#include "file_sound.h"
#include "platform/command_queue.h"
#include "platform/event.h"
#include "platform/thread.h"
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
enum class Ask { kPauseForGrowth, kResumeAfterGrowth, kReportEnd, kQuit };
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

// The render wait's correction for the audio records queued (100 ns).
int64_t AudioCorrection(uint32_t queuedRecords);
// The next timer interval (negative, relative): from the position shown,
// the time stamp of the next picture (0: none or none waiting), the
// correction and the previous interval.
int64_t NextInterval(uint64_t position, uint64_t next, int64_t correction, int64_t previous);
// Percent 0..100 of `done` in `total`, 0 for an empty total.
int32_t PercentOf(uint64_t done, uint64_t total);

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
    int32_t SpeedLevel() const { return speed_.load(); }
    // The reader has met the end of this run (the pictures still queued
    // are yet to be shown).
    bool ReaderAtEnd() const { return atEnd_.load(); }

    // The picture buffers' size; tests use small ones.
    void SetPictureBytes(uint32_t bytes) { pictureBytes_ = bytes; }

private:
    // Operations (file_player.cpp).
    int32_t Check(int32_t op, int32_t* next) const;
    void SetState(int32_t state);
    int32_t SetUp();
    int32_t StartThreads();
    void JoinThreads();
    void ReleaseAll();
    int32_t Resume();
    int32_t PauseEngine(bool refuseAtEnd, ReadCommand pause = ReadCommand::kPause);
    void Command(ReadCommand read, RenderCommand render);
    int32_t StopEngine();
    void ResetAfterStop();
    bool WaitForPausedReader();

    // Control thread (file_player_control.cpp): the read thread's asks,
    // decided against the engine's state.
    int32_t StartControl();
    void QuitControl();
    void ControlLoop();
    bool Current(const ControlAsk& a) const;
    void PauseForGrowth(const ControlAsk& a);
    void ResumeAfterGrowth(const ControlAsk& a);
    void ReportEnd(const ControlAsk& a);
    // The sound output has played a block or stopped: a read thread waiting
    // for room in its queue, or for it to drain, looks again.
    void OnSoundProgress() override;

    // Read/decode thread (file_player_read.cpp): each step says how long
    // the thread may wait for its next one.
    void ReadLoop();
    bool TakeReadCommands();
    uint32_t ReadStep();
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

    // Render thread (file_player_render.cpp).
    void RenderLoop();
    bool TakeRenderCommands();
    void RenderStep();
    bool Draw(bool takeNext);
    void FinishDraw(CVideoFrameBuffer* shown);
    void ShowWatermark(const QX_PLAYER_FrameInfo& f);
    void WaitNext(int64_t correction);
    int64_t Correction();
    void DropHeldPicture();

    // Positions (file_player_pos.cpp).
    uint64_t TotalUnits();
    int32_t Seek(int32_t percent);

    // Parts, not owned.
    ISoundOutput* sound_ = nullptr;
    IVideoDecodeManager* videoDecode_ = nullptr;
    IDisplay* display_ = nullptr;
    IAudioDecodeManager* audioDecode_ = nullptr;
    IPlayerStateSink* listener_ = nullptr;
    QX_PLAYER_FileAttr* fileAttr_ = nullptr;
    QX_PLAYER_VideoAttr* videoAttr_ = nullptr;
    QX_PLAYER_AudioAttr* audioAttr_ = nullptr;
    SilentFileSound silent_;

    // Owned.
    std::unique_ptr<CReaderManager> reader_;
    std::mutex readerLock_;  // the reader is used by the read thread and the API
    std::unique_ptr<CFrameQueue> queue_;
    std::unique_ptr<CAudioFramer> framer_;
    uint32_t pictureBytes_ = CFrameQueue::kFrameBytes;

    std::atomic<int32_t> state_{QX_PLAYER_STATE_IDLE};
    plat::Thread readThread_, renderThread_, controlThread_;
    bool threadsStarted_ = false;
    std::unique_ptr<plat::WaitableTimer> timer_;  // the render thread's wake-up
    plat::Event readEnded_{true, false};          // the read thread has left its loop
    plat::Event renderEnded_{true, false};        // the render thread has left its loop
    bool endClaimed_ = false;  // the end of this run has been reported (controlLock_)
    std::atomic<int32_t> speed_{0};

    // Control side: what it last asked of the threads, under controlLock_
    // together with the posts, so that both threads hear one story.
    mutable std::mutex controlLock_;
    ReadCommand commanded_ = ReadCommand::kPause;
    uint32_t fencesAsked_ = 0;
    uint32_t run_ = 0;            // counts the starts of the threads
    uint32_t commandsGiven_ = 0;  // read commands of this run but fences
    plat::CommandQueue<ControlAsk> controlAsks_;
    plat::CommandQueue<ReadCommand> readCommands_;  // woken also by freed pictures
    plat::CommandQueue<RenderCommand> renderCommands_;
    plat::Event fencePassed_{false, false};

    // Published by the read thread for the control side.
    std::atomic<bool> atEnd_{false};  // the reader has reached the end of the run
    std::atomic<uint32_t> fencesPassed_{0};
    // The read thread looks at the sound output's queue in this step: only
    // then does the output's progress wake it.
    std::atomic<bool> soundWatched_{false};

    // Read thread's own while it runs.
    ReadCommand mode_ = ReadCommand::kPause;  // kPlay, kPause or kStep
    uint32_t readRun_ = 0;
    uint32_t commandsTaken_ = 0;
    bool watchGrowth_ = false;
    bool growthPauseAsked_ = false;  // until the control side answers
    bool ending_ = false;
    bool renderTold_ = false;  // the render thread has been told to end the run
    bool ended_ = false;       // the run has reached its end: reported once out of the loop
    bool leave_ = false;
    CMediaBuffer frame_;  // the frame read last, data owned by the reader
    bool pending_ = false;
    bool endFrame_ = false;
    bool newFrame_ = false;
    bool framerFed_ = false;
    int32_t lastDecode_ = -1;
    CMediaBuffer codecFrame_;  // one codec frame out of the audio framer
    bool codecReady_ = false;

    // Render thread's own while it runs.
    RenderCommand renderMode_ = RenderCommand::kPause;
    int64_t interval_ = kDefaultInterval;
    int64_t openInterval_ = kDefaultInterval;
    std::mutex heldLock_;
    CVideoFrameBuffer* held_ = nullptr;   // on screen (heldLock_)
    CVideoFrameBuffer* drawn_ = nullptr;  // being drawn, outside the lock (heldLock_)

    bool hasVideo_ = false, hasAudio_ = false, adpcm_ = false;
    bool byteAddressed_ = false, streamFile_ = false;
    std::atomic<uint64_t> position_{0};  // 100 ns, of the picture on screen
    std::atomic<uint64_t> bytePosition_{0};
    std::atomic<int32_t> followLength_{0}, follow_{0};
    std::atomic<bool> waitForGrowth_{false};
};

}  // namespace plavex
