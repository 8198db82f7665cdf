// The file engine on real files with stand-in display and sound: the states
// it reports, its refusals, pacing at each speed and against queued sound,
// single steps, seeking by time and by bytes, following a growing file, and
// one report of the end however the run ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

#include "audio_output.h"
#include "file_test_parts.h"
#include "platform/event.h"
#include "platform/file.h"
#include "sound_test_devices.h"
#include "test_support.h"

namespace {

using namespace plavextest;
using plavex::CFilePlayer;
using plavextest::ScriptedWaveOut;

constexpr uint32_t kLong = 30000;  // bounds every wait that should succeed
// live_baseline.264: 40 pictures of 176 x 144, no time stamps.
constexpr size_t kRawPictures = 40;

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(FileEngine, StatesOfOneRunReportTheEndOnce) {
    EngineRig rig;
    ASSERT_EQ(rig.engine->OpenFile(FixturePath("live_baseline.264").c_str()), 0);
    EXPECT_STREQ(rig.file.FormatName, "Raw video data");
    ASSERT_EQ(rig.engine->Fast(), 0);
    ASSERT_EQ(rig.engine->Play(), 0);
    ASSERT_TRUE(rig.states.WaitState(QX_PLAYER_STATE_FILE_STOPPED, kLong));
    EXPECT_EQ(rig.display.PictureCount(), kRawPictures);
    int32_t state = -1;
    rig.engine->GetState(&state);
    EXPECT_EQ(state, QX_PLAYER_STATE_FILE_STOPPED);
    // Stop after the end: over already, not reported again.
    EXPECT_EQ(rig.engine->Stop(), 0);
    ASSERT_EQ(rig.engine->CloseFile(), 0);
    EXPECT_EQ(rig.states.States(), (std::vector<int32_t>{2, 3, 4, 0}));
}

TEST(FileEngine, PlayAgainAfterTheEndStartsOver) {
    EngineRig rig;
    ASSERT_EQ(rig.engine->OpenFile(FixturePath("live_baseline.264").c_str()), 0);
    for (int run = 1; run <= 2; ++run) {
        for (int i = 0; i < 3; ++i) rig.engine->Fast();
        ASSERT_EQ(rig.engine->Play(), 0) << run;
        ASSERT_TRUE(rig.states.WaitState(QX_PLAYER_STATE_FILE_STOPPED, kLong, size_t(run)));
    }
    EXPECT_EQ(rig.display.PictureCount(), 2 * kRawPictures);
    EXPECT_EQ(rig.states.States(), (std::vector<int32_t>{2, 3, 4, 3, 4}));
}

struct Refusal {
    const char* what;
    int32_t (*call)(CFilePlayer&);
    int32_t expected;
};

TEST(FileEngine, RefusalsBeforeAndAfterOpening) {
    EngineRig rig;
    const Refusal idle[] = {
        {"Play", [](CFilePlayer& e) { return e.Play(); }, QX_PLAYER_ERR_NULL_PTR},
        {"Pause", [](CFilePlayer& e) { return e.Pause(); }, QX_PLAYER_ERR_STATE},
        {"Stop", [](CFilePlayer& e) { return e.Stop(); }, QX_PLAYER_ERR_STATE},
        {"Fast", [](CFilePlayer& e) { return e.Fast(); }, QX_PLAYER_ERR_STATE},
        {"OneByOne", [](CFilePlayer& e) { return e.OneByOne(); }, QX_PLAYER_ERR_STATE},
        {"CloseFile", [](CFilePlayer& e) { return e.CloseFile(); }, QX_PLAYER_ERR_STATE},
        {"SetPlayPos", [](CFilePlayer& e) { return e.SetPlayPos(10); }, QX_PLAYER_ERR_SEEK},
        {"SetPlayPos 101", [](CFilePlayer& e) { return e.SetPlayPos(101); },
         QX_PLAYER_ERR_SEEK_RANGE},
        {"missing file", [](CFilePlayer& e) { return e.OpenFile("no/such/file.avi"); },
         QX_PLAYER_ERR_OPEN_FILE},
    };
    for (const Refusal& r : idle) EXPECT_EQ(r.call(*rig.engine), r.expected) << r.what;
    int32_t percent = 0;
    EXPECT_EQ(rig.engine->GetPlayPos(&percent), QX_PLAYER_ERR_STATE);
    ASSERT_EQ(rig.engine->OpenFile(FixturePath("live_baseline.264").c_str()), 0);
    EXPECT_EQ(rig.engine->OpenFile(FixturePath("live_baseline.264").c_str()), QX_PLAYER_ERR_STATE);
    EXPECT_EQ(rig.engine->Pause(), QX_PLAYER_ERR_STATE);
    EXPECT_EQ(rig.engine->SetPlayBackAttr(1, 1), QX_PLAYER_ERR_STATE);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(rig.engine->Fast(), 0);
    EXPECT_EQ(rig.engine->SpeedLevel(), 3);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(rig.engine->Slow(), 0);
    EXPECT_EQ(rig.engine->SpeedLevel(), 0);
    rig.file.Seekable = 0;
    EXPECT_EQ(rig.engine->SetPlayPos(10), QX_PLAYER_ERR_SEEK);
    EXPECT_EQ(rig.engine->GetPlayPos(nullptr), QX_PLAYER_ERR_NULL_PTR);
    EXPECT_EQ(rig.states.States(), (std::vector<int32_t>{2}));
}

// Pictures without time stamps keep the frame rate's interval, bounded to
// 39 ms; each speed level halves it.
TEST(FileEngine, PacingAtEachSpeed) {
    uint64_t gaps[4] = {};
    for (int level = 0; level <= 3; level += 3) {
        EngineRig rig;
        ASSERT_EQ(rig.engine->OpenFile(FixturePath("live_baseline.264").c_str()), 0);
        for (int i = 0; i < level; ++i) rig.engine->Fast();
        ASSERT_EQ(rig.engine->Play(), 0);
        ASSERT_TRUE(rig.states.WaitState(QX_PLAYER_STATE_FILE_STOPPED, kLong));
        gaps[level] = MedianGap(rig.display.Pictures());
    }
    const double scale = qxtest::kWindows ? 3.0 : 1.5;  // Wine's timers are coarser
    EXPECT_GT(gaps[0], 370000u);
    EXPECT_LT(gaps[0], uint64_t(390000 * scale));
    EXPECT_LT(gaps[3], uint64_t(48750 * scale + 10000));
    EXPECT_LT(gaps[3] * (qxtest::kWindows ? 2 : 4), gaps[0]);
}

// The render wait's correction follows the sound still queued; with the
// queue empty the pictures hurry (40 ms stamps, +20 ms), with 30 queued
// they wait the longest bound.
TEST(FileEngine, PacingFollowsQueuedSound) {
    uint64_t gaps[2] = {};
    const uint32_t queued[2] = {0, 30};
    for (int i = 0; i < 2; ++i) {
        EngineRig rig;
        rig.sound.fixedQueue = true;
        rig.sound.queued = queued[i];
        ASSERT_EQ(rig.engine->OpenFile(FixturePath("file_alaw.avi").c_str()), 0);
        ASSERT_EQ(rig.audio.Type, QX_PLAYER_AUDIO_G711A);
        ASSERT_EQ(rig.engine->Play(), 0);
        ASSERT_TRUE(rig.display.WaitPictures(30, kLong));
        rig.sound.queued = 0;  // heard: the end may come
        ASSERT_TRUE(rig.states.WaitState(QX_PLAYER_STATE_FILE_STOPPED, kLong));
        EXPECT_GT(rig.audioDecode.frames.load(), 0u);
        gaps[i] = MedianGap(rig.display.Pictures());
    }
    EXPECT_GT(gaps[0], 180000u);
    EXPECT_LT(gaps[0], 300000u);
    EXPECT_GT(gaps[1], 370000u);
}

TEST(FileEngine, WaitComputation) {
    struct Case {
        uint64_t position, next;
        int64_t correction, previous, expected;
    } cases[] = {
        {0, 400000, 0, -1, -390000},        // 40 ms apart: bounded to 39 ms
        {0, 400000, 200000, -1, -200000},   // little sound queued: sooner
        {0, 100000, -200000, -1, -300000},  // much queued: later
        {0, 100000, 200000, -1, -100000},   // positive comes out negative
        {500000, 400000, 0, -1, -390000},   // next one is late
        {0, 0, 0, -250000, -250000},        // none waiting: the last interval
        {0, 0, 0, -400000, -390000},        // ... under the same bound
        {0, 10000000, 0, -1, -390000},      // a jump in time stamps
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plavex::NextInterval(c.position, c.next, c.correction, c.previous), c.expected)
            << c.position << " " << c.next << " " << c.correction;
    }
    const std::pair<uint32_t, int64_t> table[] = {
        {0, 200000},   {1, 150000},   {2, 100000},   {3, 50000},     {4, 40000},   {6, 40000},
        {7, 20000},    {8, 0},        {9, -10000},   {11, -10000},   {12, -30000}, {19, -30000},
        {20, -100000}, {29, -100000}, {30, -200000}, {5000, -200000}};
    for (const auto& [queued, correction] : table)
        EXPECT_EQ(plavex::AudioCorrection(queued), correction) << queued;
}

TEST(FileEngine, EachSingleStepShowsOneMorePicture) {
    EngineRig rig;
    ASSERT_EQ(rig.engine->OpenFile(FixturePath("ffmpeg_mjpeg.avi").c_str()), 0);
    for (size_t step = 1; step <= 4; ++step) {
        ASSERT_EQ(rig.engine->OneByOne(), 0);
        ASSERT_TRUE(rig.display.WaitPictures(step, kLong)) << step;
        // A few redraws later still the same picture.
        const size_t calls = rig.display.Calls().size();
        ASSERT_TRUE(rig.display.WaitCalls(calls + 3, kLong));
        EXPECT_EQ(rig.display.PictureCount(), step);
    }
    const std::vector<Shown> shown = rig.display.Pictures();
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_GT(shown[i].timeStamp, shown[i - 1].timeStamp);
    EXPECT_EQ(rig.states.States(), (std::vector<int32_t>{2, 5, 5, 5, 5}));
    ASSERT_EQ(rig.engine->Play(), 0);
    ASSERT_EQ(rig.engine->Stop(), 0);
    EXPECT_EQ(rig.states.Count(QX_PLAYER_STATE_FILE_STOPPED), 1u);
}

// A time seek starts at the key frame before the target and shows nothing
// before it (whole tenths of a second compare).
TEST(FileEngine, SeekByTime) {
    EngineRig rig;
    ASSERT_EQ(rig.engine->OpenFile(FixturePath("file_alaw.avi").c_str()), 0);
    ASSERT_EQ(rig.engine->SetPlayPos(50), 0);
    int32_t percent = -1;
    ASSERT_EQ(rig.engine->GetPlayPos(&percent), 0);
    EXPECT_EQ(percent, 50);
    for (int i = 0; i < 3; ++i) rig.engine->Fast();
    ASSERT_EQ(rig.engine->Play(), 0);
    ASSERT_TRUE(rig.states.WaitState(QX_PLAYER_STATE_FILE_STOPPED, kLong));
    const std::vector<Shown> shown = rig.display.Pictures();
    ASSERT_FALSE(shown.empty());
    // Nothing before the target (in whole tenths of a second).
    const uint64_t total = uint64_t(rig.file.DurationSeconds) + 60 * rig.file.DurationMinutes;
    ASSERT_GT(total, 0u);
    EXPECT_GE(shown.front().timeStamp / 1000000, total * 50 * 10 * 10000 / 1000000);
    EXPECT_LT(shown.size(), 40u);
    EXPECT_EQ(rig.states.States(), (std::vector<int32_t>{2, 2, 3, 4}));
}

// A byte seek lands on a sequence parameter set; the position is where the
// reader stands, never past the end.
TEST(FileEngine, SeekByBytesAndProgress) {
    EngineRig rig;
    const std::string path = FixturePath("live_baseline.264");
    const size_t length = ReadBytes(path).size();
    ASSERT_EQ(rig.engine->OpenFile(path.c_str()), 0);
    EXPECT_EQ(uint32_t(rig.file.DurationSeconds), length);
    ASSERT_EQ(rig.engine->SetPlayPos(50), 0);
    int32_t percent = -1;
    ASSERT_EQ(rig.engine->GetPlayPos(&percent), 0);
    EXPECT_GE(percent, 45);
    EXPECT_LE(percent, 80);
    for (int i = 0; i < 3; ++i) rig.engine->Fast();
    ASSERT_EQ(rig.engine->Play(), 0);
    int32_t highest = 0;
    while (!rig.states.WaitState(QX_PLAYER_STATE_FILE_STOPPED, 5)) {
        if (rig.engine->GetPlayPos(&percent) == 0) highest = std::max(highest, percent);
    }
    EXPECT_LE(highest, 100);
    EXPECT_GE(highest, 90);
    const size_t shown = rig.display.PictureCount();
    EXPECT_GT(shown, 5u);
    EXPECT_LT(shown, kRawPictures);
}

// Opens a file followed to `length` and plays it at the highest speed.
void PlayFollowed(EngineRig& rig, const std::string& path, int32_t length) {
    ASSERT_EQ(rig.engine->SetPlayBackAttr(length, 1), 0);
    ASSERT_EQ(rig.engine->OpenFile(path.c_str()), 0);
    for (int i = 0; i < 3; ++i) rig.engine->Fast();
    ASSERT_EQ(rig.engine->Play(), 0);
}

// The pictures shown once at least `first` were and the engine waits for
// more of its file (the picture on screen is drawn again and again); 0 when
// that does not happen.
size_t PicturesOnceWaiting(EngineRig& rig, size_t first) {
    if (!rig.display.WaitPictures(first, kLong)) return 0;
    size_t shown = 0;
    for (int i = 0; i < 100 && shown != rig.display.PictureCount(); ++i) {
        shown = rig.display.PictureCount();
        if (!rig.display.WaitCalls(rig.display.Calls().size() + 10, kLong)) return 0;
    }
    return shown;
}

// A raw stream still being written under `name`: one copy of the clip at
// first; each Grow adds the copies that let a waiting engine play on.
struct GrowingClip {
    explicit GrowingClip(const char* name)
        : clip(ReadBytes(FixturePath("live_baseline.264"))),
          copies(314573 / std::max<size_t>(clip.size(), 1) + 2),
          path(plat::JoinPath(qxtest::ScratchDir(), name)),
          out(path, std::ios::binary) {
        Add(1);
    }
    void Grow() { Add(copies); }
    void Add(size_t times) {
        for (size_t i = 0; i < times; ++i)
            out.write(reinterpret_cast<const char*>(clip.data()), std::streamsize(clip.size()));
        out.flush();
    }
    // The followed length once grown `times` times.
    int32_t Length(size_t times) const { return int32_t(clip.size() * (times * copies + 1)); }

    std::vector<uint8_t> clip;
    size_t copies;
    std::string path;
    std::ofstream out;
};

// With the follow flag a file still being written pauses at its end without
// a report and plays on once enough has been added.
TEST(FileEngine, GrowingFileResumes) {
    GrowingClip file("growing.264");
    ASSERT_FALSE(file.clip.empty());
    EngineRig rig;
    PlayFollowed(rig, file.path, file.Length(1));
    // Played what there is, then waits for more: no report of it.
    const size_t shown = PicturesOnceWaiting(rig, 10);
    EXPECT_GE(shown, 10u);
    EXPECT_LT(shown, kRawPictures);
    EXPECT_EQ(rig.states.States(), (std::vector<int32_t>{2, 3}));
    file.Grow();
    ASSERT_TRUE(rig.states.WaitState(QX_PLAYER_STATE_FILE_STOPPED, kLong));
    EXPECT_EQ(rig.display.PictureCount(), kRawPictures * (file.copies + 1));
    EXPECT_EQ(rig.states.States(), (std::vector<int32_t>{2, 3, 3, 4}));
}

// A stop while the control thread is in the caller's code (its report that
// the grown file plays on): what the read thread asked of it meanwhile, to
// pause at the end of the data, belongs to a run that is over. The engine
// stays stopped and reports nothing more.
TEST(FileEngine, StopOutlivesWhatTheReadThreadAskedBefore) {
    GrowingClip file("stopped_growth.264");
    ASSERT_FALSE(file.clip.empty());
    EngineRig rig;
    plat::Event held(true, false), release(true, false);
    std::atomic<int> plays{0};
    rig.states.onValue = QX_PLAYER_STATE_FILE_PLAYING;
    rig.states.onState = [&] {
        if (++plays != 2) return;
        held.Set();
        release.Wait(kLong);
    };
    PlayFollowed(rig, file.path, file.Length(2));
    const size_t first = PicturesOnceWaiting(rig, 10);
    file.Grow();
    const bool inCallback = held.Wait(kLong);
    // Played on to the end of the data: the read thread has asked to pause.
    const size_t second = inCallback ? PicturesOnceWaiting(rig, first + 1) : 0;
    const int32_t stopped = rig.engine->Stop();
    release.Set();
    rig.engine->Release();  // the control thread takes every ask before it leaves
    EXPECT_TRUE(inCallback);
    EXPECT_GT(second, first);
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(rig.states.States(), (std::vector<int32_t>{2, 3, 3, 4}));
}

// A single step taken while the engine waits for more of a growing file
// stays a step once the file has grown: one more picture, then paused on
// it (reported as a step again), until the caller plays on.
TEST(FileEngine, StepWhileWaitingForGrowthStaysAStep) {
    GrowingClip file("stepped_growth.264");
    ASSERT_FALSE(file.clip.empty());
    EngineRig rig;
    PlayFollowed(rig, file.path, file.Length(1));
    const size_t shown = PicturesOnceWaiting(rig, 10);
    ASSERT_GE(shown, 10u);
    ASSERT_EQ(rig.engine->OneByOne(), 0);
    // The step finds no more to read: the engine waits again.
    ASSERT_TRUE(WaitForGrowthPause(rig, kLong));
    file.Grow();
    // The grown file is taken up as the step goes on.
    ASSERT_TRUE(rig.states.WaitReports(4, kLong));
    ASSERT_TRUE(rig.display.WaitPictures(shown + 1, kLong));
    const size_t calls = rig.display.Calls().size();
    ASSERT_TRUE(rig.display.WaitCalls(calls + 10, kLong));
    EXPECT_EQ(rig.display.PictureCount(), shown + 1);
    int32_t state = 0;
    ASSERT_EQ(rig.engine->GetState(&state), 0);
    EXPECT_EQ(state, QX_PLAYER_STATE_FILE_STEP);
    EXPECT_EQ(rig.states.States(), (std::vector<int32_t>{2, 3, 5, 5}));
    ASSERT_EQ(rig.engine->Play(), 0);
    ASSERT_TRUE(rig.states.WaitState(QX_PLAYER_STATE_FILE_STOPPED, kLong));
    EXPECT_EQ(rig.display.PictureCount(), kRawPictures * (file.copies + 1));
}

// Fast and Slow on two of the caller's threads while the control thread
// plays a followed recording with sound on once it has grown, over a sound
// output whose device counts opens and closes. Once the race has settled
// (the engine waits for more again), sound plays only at the normal speed,
// and the device has been closed once for each time it was opened.
TEST(FileEngine, SpeedsRacingThePlayAfterGrowthKeepSoundToTheNormalSpeed) {
    auto owned = std::make_unique<ScriptedWaveOut>();
    ScriptedWaveOut* device = owned.get();
    plavex::CWaveOut output(std::move(owned));
    const std::string path = plat::JoinPath(qxtest::ScratchDir(), "growing_sound.264");
    std::ofstream out(path, std::ios::binary);
    const auto write = [&](const std::vector<uint8_t>& b) {
        out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        out.flush();
    };
    write(SoundRecordingStart(LeadingPictures(ReadBytes(FixturePath("live_baseline.264")), 15)));
    const std::vector<uint8_t> more = SoundRecordingMore(314573 + 4096);
    const auto grow = [&] { write(more); };
    EngineRig rig(&output);
    rig.sound.fixedQueue = true;  // the stand-in decoder takes every record
    PlayFollowed(rig, path, INT32_MAX);
    ASSERT_NE(rig.audio.Type, QX_PLAYER_AUDIO_NONE);
    for (int round = 0; round < 100; ++round) {
        ASSERT_TRUE(WaitForGrowthPause(rig, kLong)) << round;
        ASSERT_TRUE(RaceSpeedsThroughGrowth(rig, grow, kLong)) << round;
        EXPECT_FALSE(rig.engine->SpeedLevel() != 0 && output.IsPlaying()) << round;
        // Paused for more, at any speed: no sound, and no device left open.
        ASSERT_TRUE(WaitForGrowthPause(rig, kLong)) << round;
        EXPECT_FALSE(output.IsPlaying()) << round;
        EXPECT_EQ(device->closeCount.load(), device->openCount.load()) << round;
    }
    EXPECT_EQ(rig.engine->Stop(), 0);
    EXPECT_FALSE(output.IsPlaying());
    EXPECT_EQ(device->openCount.load(), device->closeCount.load());
}

// An MP4 file still being written (its movie box first) with the follow
// flag: the engine pauses where the data written so far ends, without a
// report, and plays on to the end once the rest is there.
TEST(FileEngine, GrowingMp4WaitsForItsDataAndPlaysOn) {
    const std::vector<uint8_t> whole = ReadBytes(FixturePath("file_faststart.mp4"));
    ASSERT_GT(whole.size(), 4096u);
    size_t all = 0;
    {
        EngineRig rig;
        ASSERT_EQ(rig.engine->OpenFile(FixturePath("file_faststart.mp4").c_str()), 0);
        for (int i = 0; i < 3; ++i) rig.engine->Fast();
        ASSERT_EQ(rig.engine->Play(), 0);
        ASSERT_TRUE(rig.states.WaitState(QX_PLAYER_STATE_FILE_STOPPED, kLong));
        all = rig.display.PictureCount();
        ASSERT_GT(all, 20u);
    }
    // Three quarters: more pictures than the decoded-picture queue holds,
    // so some are shown before the engine waits (it keeps the rest queued).
    const size_t cut = whole.size() * 3 / 4;
    const std::string path = plat::JoinPath(qxtest::ScratchDir(), "growing.mp4");
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(whole.data()), std::streamsize(cut));
    out.flush();
    EngineRig rig;
    PlayFollowed(rig, path, int32_t(whole.size()));
    const size_t shown = PicturesOnceWaiting(rig, 5);
    EXPECT_GE(shown, 5u);
    EXPECT_LT(shown, all);
    EXPECT_EQ(rig.states.States(), (std::vector<int32_t>{2, 3}));
    out.write(reinterpret_cast<const char*>(whole.data() + cut),
              std::streamsize(whole.size() - cut));
    out.close();
    ASSERT_TRUE(rig.states.WaitState(QX_PLAYER_STATE_FILE_STOPPED, kLong));
    EXPECT_EQ(rig.display.PictureCount(), all);
    EXPECT_EQ(rig.states.States(), (std::vector<int32_t>{2, 3, 3, 4}));
}

// A file that reaches the length it is followed to gets nothing more: it
// plays on to its end however little was added, and a time-addressed file
// ends at its last frame, whatever length it is followed to.
TEST(FileEngine, FollowedFilesEndOnceComplete) {
    const std::vector<uint8_t> clip = ReadBytes(FixturePath("live_baseline.264"));
    ASSERT_FALSE(clip.empty());
    const std::string path = plat::JoinPath(qxtest::ScratchDir(), "short_growth.264");
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(clip.data()), std::streamsize(clip.size()));
    out.flush();
    EngineRig rig;
    PlayFollowed(rig, path, int32_t(clip.size() * 2));
    ASSERT_TRUE(rig.display.WaitPictures(10, kLong));
    out.write(reinterpret_cast<const char*>(clip.data()), std::streamsize(clip.size()));
    out.close();
    ASSERT_TRUE(rig.states.WaitState(QX_PLAYER_STATE_FILE_STOPPED, kLong));
    EXPECT_EQ(rig.display.PictureCount(), 2 * kRawPictures);

    EngineRig mp4;
    PlayFollowed(mp4, FixturePath("file_faststart.mp4"), 1);
    ASSERT_TRUE(mp4.states.WaitState(QX_PLAYER_STATE_FILE_STOPPED, kLong));
}

// A follow length of 0 follows nothing: the position is still a
// percentage of the file, not a division by zero.
TEST(FileEngine, FollowLengthZeroKeepsPositionInRange) {
    EngineRig rig;
    ASSERT_EQ(rig.engine->SetPlayBackAttr(0, 1), 0);
    QX_PLAYER_PlayBackAttr back{};
    ASSERT_EQ(rig.engine->GetPlayBackAttr(&back), 0);
    EXPECT_EQ(back.Length, 0);
    EXPECT_EQ(back.Follow, 1);
    ASSERT_EQ(rig.engine->OpenFile(FixturePath("live_baseline.264").c_str()), 0);
    ASSERT_EQ(rig.engine->SetPlayPos(50), 0);
    int32_t percent = -1;
    ASSERT_EQ(rig.engine->GetPlayPos(&percent), 0);
    EXPECT_GE(percent, 45);
    EXPECT_LE(percent, 100);
}

TEST(FileEngine, PercentIsSixtyFourBitAndClamped) {
    EXPECT_EQ(plavex::PercentOf(5000000000ull, 10000000000ull), 50);
    EXPECT_EQ(plavex::PercentOf(4294967296ull * 3, 4294967296ull * 4), 75);
    EXPECT_EQ(plavex::PercentOf(200, 100), 100);
    EXPECT_EQ(plavex::PercentOf(5, 0), 0);
}

// With no device playing, the queued sound never drains: it is emptied
// instead, so neither a full queue nor the end waits for it.
TEST(FileEngine, SoundThatIsNotPlayedNeitherStallsNorHoldsTheEnd) {
    EngineRig rig;
    rig.sound.canPlay = false;
    rig.sound.capacity = 12;
    ASSERT_EQ(rig.engine->OpenFile(FixturePath("file_alaw.avi").c_str()), 0);
    for (int i = 0; i < 3; ++i) rig.engine->Fast();
    rig.engine->Slow();
    rig.engine->Slow();
    rig.engine->Slow();
    ASSERT_EQ(rig.engine->Play(), 0);
    ASSERT_TRUE(rig.states.WaitState(QX_PLAYER_STATE_FILE_STOPPED, kLong));
    EXPECT_GT(rig.audioDecode.frames.load(), rig.sound.capacity);
    EXPECT_GT(rig.sound.flushes.load(), 0u);
    EXPECT_EQ(rig.states.Count(QX_PLAYER_STATE_FILE_STOPPED), 1u);
}

// A full sound queue is decoded into again when the output has played a
// block back, not on a clock: while nothing is played (and the drawing
// thread, held, frees no picture) the refused frame is not tried again, but
// for once on a wake-up that came before the wait.
TEST(FileEngine, FullSoundQueueWaitsForABlockPlayedBack) {
    EngineRig rig;
    rig.sound.capacity = 3;
    rig.sound.drains = false;
    rig.display.CloseGateAfter(1);
    ASSERT_EQ(rig.engine->OpenFile(FixturePath("file_alaw.avi").c_str()), 0);
    ASSERT_EQ(rig.engine->Play(), 0);
    ASSERT_TRUE(rig.audioDecode.WaitRefused(1, kLong));
    const uint32_t taken = rig.audioDecode.frames.load();
    EXPECT_FALSE(rig.audioDecode.WaitRefused(3, 300));
    rig.sound.PlayBlock();
    EXPECT_TRUE(rig.audioDecode.WaitFrames(taken + 1, kLong));
    rig.display.OpenGate();
    ASSERT_EQ(rig.engine->Stop(), 0);
}

// Closing from inside the end report, on the engine's control thread, and
// destroying the engine right after.
TEST(FileEngine, CloseFromTheEndReport) {
    auto rig = std::make_unique<EngineRig>();
    rig->states.onValue = QX_PLAYER_STATE_FILE_STOPPED;
    std::atomic<int32_t> closed{-1};
    plat::Event done(true, false);
    rig->states.onState = [&] {
        closed = rig->engine->CloseFile();
        done.Set();
    };
    ASSERT_EQ(rig->engine->OpenFile(FixturePath("live_baseline.264").c_str()), 0);
    for (int i = 0; i < 3; ++i) rig->engine->Fast();
    ASSERT_EQ(rig->engine->Play(), 0);
    ASSERT_TRUE(done.Wait(kLong));
    EXPECT_EQ(closed.load(), 0);
    EXPECT_EQ(rig->states.States(), (std::vector<int32_t>{2, 3, 4, 0}));
    rig.reset();
}

// Plays the raw clip at the highest speed, its drawing thread held once
// `shown` pictures were drawn.
void PlayRawHeldAfter(EngineRig& rig, size_t shown) {
    rig.display.CloseGateAfter(shown);
    ASSERT_EQ(rig.engine->OpenFile(FixturePath("live_baseline.264").c_str()), 0);
    for (int i = 0; i < 3; ++i) rig.engine->Fast();
    ASSERT_EQ(rig.engine->Play(), 0);
    ASSERT_TRUE(rig.display.WaitPictures(shown, kLong));
}

// Stop near the end, where a pause is refused, still stops; the end is
// reported once, by whichever comes first.
TEST(FileEngine, StopSucceedsWherePauseIsRefused) {
    EngineRig rig;
    ASSERT_NO_FATAL_FAILURE(PlayRawHeldAfter(rig, kRawPictures - 2));
    // The reader has read everything once the position reaches 100 %.
    int32_t percent = 0;
    for (int i = 0; i < 1000 && percent < 100; ++i) {
        rig.display.WaitCalls(SIZE_MAX, 5);
        rig.engine->GetPlayPos(&percent);
    }
    ASSERT_EQ(percent, 100);
    EXPECT_EQ(rig.engine->Pause(), QX_PLAYER_ERR_STATE);
    rig.display.OpenGate();
    EXPECT_EQ(rig.engine->Stop(), 0);
    EXPECT_EQ(rig.states.Count(QX_PLAYER_STATE_FILE_STOPPED), 1u);
    EXPECT_EQ(rig.engine->CloseFile(), 0);
}

// A pause taken after the reader has met the end (enough pictures still
// queued) is a pause like any: play goes on and shows the rest, and the
// end is reported once.
TEST(FileEngine, PlayAfterAPauseAtTheEndShowsTheRest) {
    EngineRig rig;
    ASSERT_NO_FATAL_FAILURE(PlayRawHeldAfter(rig, kRawPictures - 8));
    // The drawing thread is held: the rest is decoded and queued.
    for (int i = 0; i < 1000 && !rig.engine->ReaderAtEnd(); ++i) rig.display.WaitCalls(SIZE_MAX, 5);
    ASSERT_TRUE(rig.engine->ReaderAtEnd());
    EXPECT_EQ(rig.engine->Pause(), 0);
    rig.display.OpenGate();
    EXPECT_EQ(rig.engine->Play(), 0);
    ASSERT_TRUE(rig.states.WaitState(QX_PLAYER_STATE_FILE_STOPPED, kLong));
    EXPECT_EQ(rig.display.PictureCount(), kRawPictures);
    EXPECT_EQ(rig.states.States(), (std::vector<int32_t>{2, 3, 2, 3, 4}));
}

// Seeking while paused: the picture on screen is dropped by the thread
// that draws it, never freed under it.
TEST(FileEngine, SeekWhilePausedRedraws) {
    EngineRig rig;
    ASSERT_EQ(rig.engine->OpenFile(FixturePath("ffmpeg_mjpeg.avi").c_str()), 0);
    ASSERT_EQ(rig.engine->OneByOne(), 0);
    ASSERT_TRUE(rig.display.WaitPictures(1, kLong));
    for (int percent : {80, 10, 50, 0}) {
        ASSERT_EQ(rig.engine->Play(), 0);
        ASSERT_EQ(rig.engine->Pause(), 0);
        ASSERT_EQ(rig.engine->SetPlayPos(percent), 0) << percent;
        ASSERT_EQ(rig.engine->OneByOne(), 0);
    }
    ASSERT_EQ(rig.engine->Play(), 0);
    ASSERT_TRUE(rig.states.WaitState(QX_PLAYER_STATE_FILE_STOPPED, kLong));
}

}  // namespace

namespace {

// A file cut short fails to read in the reader's own way (not only "end" or
// "read error"): the run still ends, once, like at the end of the file.
TEST(FileEngine, FileCutShortEndsLikeItsEnd) {
    int played = 0;
    for (const char* name : {"file_alaw.asf", "file_aac.mp4", "file_alaw.avi"}) {
        std::vector<uint8_t> bytes = ReadBytes(FixturePath(name));
        ASSERT_GT(bytes.size(), 1000u);
        bytes.resize(bytes.size() * 6 / 10);
        const std::string path = plat::JoinPath(qxtest::ScratchDir(), std::string("cut_") + name);
        ASSERT_TRUE(plat::WriteWholeFile(path, bytes.data(), bytes.size()));
        EngineRig rig;
        const int32_t opened = rig.engine->OpenFile(path.c_str());
        if (opened != 0) continue;  // refused at open: nothing to play
        ++played;
        for (int i = 0; i < 3; ++i) rig.engine->Fast();
        ASSERT_EQ(rig.engine->Play(), 0) << name;
        ASSERT_TRUE(rig.states.WaitState(QX_PLAYER_STATE_FILE_STOPPED, kLong)) << name;
        EXPECT_EQ(rig.engine->CloseFile(), 0) << name;
        EXPECT_EQ(rig.states.Count(QX_PLAYER_STATE_FILE_STOPPED), 1u) << name;
    }
    EXPECT_GE(played, 2);
}

// Stop empties the sound queue: nothing of this run is heard in the next.
TEST(FileEngine, StopEmptiesTheSoundQueue) {
    EngineRig rig;
    ASSERT_EQ(rig.engine->OpenFile(FixturePath("file_alaw.avi").c_str()), 0);
    ASSERT_EQ(rig.engine->Play(), 0);
    ASSERT_TRUE(rig.display.WaitPictures(3, kLong));
    ASSERT_EQ(rig.engine->Stop(), 0);
    EXPECT_FALSE(rig.sound.playing.load());
    EXPECT_EQ(rig.sound.queued.load(), 0u);
}

}  // namespace
