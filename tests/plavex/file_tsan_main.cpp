// ThreadSanitizer run of the file engine: its three threads against the
// caller's through play to the end, steps, speeds, seeks while paused and
// playing, stops at any moment, seeks and a stop from inside draws, and
// files that grow while they are played and the caller pauses, seeks, stops
// and closes, and a followed recording with sound whose speed two threads
// change as it plays on. Exit status 0 when every run ended as it should; the
// sanitizer reports any data race.
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "audio_output.h"
#include "file_test_parts.h"
#include "platform/file.h"
#include "sound_test_devices.h"
#include "test_support.h"

namespace {

constexpr uint32_t kLong = 60000;

bool Check(bool ok, const char* what) {
    if (!ok) std::fprintf(stderr, "file engine run failed: %s\n", what);
    return ok;
}

bool PlayToEnd(const std::string& file) {
    plavextest::EngineRig rig;
    if (rig.engine->OpenFile(file.c_str()) != 0) return Check(false, "open");
    for (int i = 0; i < 3; ++i) rig.engine->Fast();
    rig.engine->Play();
    const bool ended = rig.states.WaitState(QX_PLAYER_STATE_FILE_STOPPED, kLong);
    return Check(ended && rig.states.Count(QX_PLAYER_STATE_FILE_STOPPED) == 1, "end") &&
           Check(rig.engine->CloseFile() == 0, "close");
}

bool StepSeekStop(const std::string& file) {
    plavextest::EngineRig rig;
    if (rig.engine->OpenFile(file.c_str()) != 0) return Check(false, "open");
    bool ok = true;
    for (int round = 0; round < 5 && ok; ++round) {
        const size_t drawn = rig.display.Calls().size();
        ok = Check(rig.engine->OneByOne() == 0, "step") &&
             Check(rig.display.WaitCalls(drawn + 2, kLong), "drawn while stepping") &&
             Check(rig.engine->Play() == 0, "play") && Check(rig.engine->Fast() == 0, "fast") &&
             Check(rig.engine->Pause() == 0, "pause");
        // Seeks may be refused (no key frame beyond the target, the end
        // reached); what counts here is that none races the threads.
        rig.engine->SetPlayPos(70 - round * 15);
        rig.engine->Play();
        rig.engine->SetPlayPos(round * 15);
        rig.engine->Slow();
        if (rig.engine->Pause() != 0) rig.engine->Play();
    }
    rig.engine->Play();  // on, where it is paused
    ok = ok && Check(rig.engine->Stop() == 0, "stop");
    ok = ok && Check(rig.engine->Play() == 0, "play again");
    ok = ok && Check(rig.states.WaitState(QX_PLAYER_STATE_FILE_STOPPED, kLong, 2), "second end");
    if (!ok) {
        for (int32_t s : rig.states.States()) std::fprintf(stderr, " %d", s);
        std::fprintf(stderr, "\n");
    }
    return ok && Check(rig.engine->CloseFile() == 0, "close");
}

std::vector<char> ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Append(std::ofstream& out, const char* data, size_t n, size_t times = 1) {
    for (size_t i = 0; i < times; ++i) out.write(data, std::streamsize(n));
    out.flush();
}

bool WaitForGrowthPause(plavextest::EngineRig& rig) {
    return Check(plavextest::WaitForGrowthPause(rig, kLong), "paused for growth");
}

// A raw stream written in two parts while it is followed: the engine
// pauses where the first ends and plays on to the end of the second.
bool FollowGrowth(const std::string& file) {
    const std::vector<char> clip = ReadFile(file);
    const size_t copies = 314573 / (clip.size() + 1) + 2;
    const std::string path = plat::JoinPath(qxtest::ScratchDir(), "growing.264");
    std::ofstream out(path, std::ios::binary);
    Append(out, clip.data(), clip.size());
    plavextest::EngineRig rig;
    rig.engine->SetPlayBackAttr(int32_t(clip.size() * (copies + 1)), 1);
    if (rig.engine->OpenFile(path.c_str()) != 0) return Check(false, "open growing");
    for (int i = 0; i < 3; ++i) rig.engine->Fast();
    rig.engine->Play();
    if (!WaitForGrowthPause(rig)) return false;
    Append(out, clip.data(), clip.size(), copies);
    return Check(rig.states.WaitState(QX_PLAYER_STATE_FILE_STOPPED, kLong), "end after growth") &&
           Check(rig.engine->CloseFile() == 0, "close growing");
}

// A followed stream grown in parts while the caller acts at each wait for
// more: a pause (refused, it ends the wait), a seek and play on; a stop as
// more arrives, then following again; a close as a little more arrives,
// too little to play on, while the read thread looks at it.
bool CallerActsOnGrowth(const std::string& file) {
    const std::vector<char> clip = ReadFile(file);
    const size_t copies = 314573 / (clip.size() + 1) + 2;
    const int32_t length = int32_t(clip.size() * (3 * copies + 1));
    const std::string path = plat::JoinPath(qxtest::ScratchDir(), "acted_on.264");
    std::ofstream out(path, std::ios::binary);
    Append(out, clip.data(), clip.size());
    plavextest::EngineRig rig;
    rig.engine->SetPlayBackAttr(length, 1);
    if (rig.engine->OpenFile(path.c_str()) != 0) return Check(false, "open acted on");
    for (int i = 0; i < 3; ++i) rig.engine->Fast();
    bool ok = Check(rig.engine->Play() == 0, "play") && WaitForGrowthPause(rig) &&
              Check(rig.engine->Pause() == QX_PLAYER_ERR_STATE, "pause refused while waiting") &&
              Check(rig.states.WaitState(QX_PLAYER_STATE_FILE_READY, kLong, 2), "wait ended") &&
              Check(rig.engine->SetPlayPos(0) == 0, "seek") &&
              Check(rig.engine->Play() == 0, "play on") && WaitForGrowthPause(rig);
    if (!ok) return false;
    Append(out, clip.data(), clip.size(), copies);
    ok = Check(rig.engine->Stop() == 0, "stop as it grows") &&
         Check(rig.engine->SetPlayBackAttr(length, 1) == 0, "follow again") &&
         Check(rig.engine->Play() == 0, "play again");
    for (int i = 0; i < 3; ++i) rig.engine->Fast();
    if (!ok || !WaitForGrowthPause(rig)) return false;
    Append(out, clip.data(), clip.size());
    return Check(rig.engine->CloseFile() == 0, "close as it grows");
}

// A followed recording with sound, over the sound output and a device
// stand-in, grown while Fast and Slow race on two threads through each
// play after growth: once the engine waits again its sound is off and the
// device closed as often as it was opened.
bool SpeedsRaceGrowthWithSound(const std::string& file) {
    auto owned = std::make_unique<plavextest::ScriptedWaveOut>();
    plavextest::ScriptedWaveOut* device = owned.get();
    plavex::CWaveOut output(std::move(owned));
    const std::vector<char> clip = ReadFile(file);
    const std::string path = plat::JoinPath(qxtest::ScratchDir(), "growing_sound.264");
    std::ofstream out(path, std::ios::binary);
    const auto write = [&](const std::vector<uint8_t>& b) {
        Append(out, reinterpret_cast<const char*>(b.data()), b.size());
    };
    write(plavextest::SoundRecordingStart(
        plavextest::LeadingPictures(std::vector<uint8_t>(clip.begin(), clip.end()), 15)));
    const std::vector<uint8_t> more = plavextest::SoundRecordingMore(314573 + 4096);
    const auto grow = [&] { write(more); };
    plavextest::EngineRig rig(&output);
    rig.sound.fixedQueue = true;
    rig.engine->SetPlayBackAttr(INT32_MAX, 1);
    if (rig.engine->OpenFile(path.c_str()) != 0) return Check(false, "open growing sound");
    bool ok = Check(rig.engine->Play() == 0, "play sound");
    for (int round = 0; round < 20 && ok; ++round) {
        ok = WaitForGrowthPause(rig) &&
             Check(plavextest::RaceSpeedsThroughGrowth(rig, grow, kLong), "played on") &&
             WaitForGrowthPause(rig) && Check(!output.IsPlaying(), "no sound while waiting") &&
             Check(device->openCount.load() == device->closeCount.load(), "closed once per open");
    }
    return ok && Check(rig.engine->CloseFile() == 0, "close growing sound");
}

// Seeks and a stop from inside draws, on the render thread (redraws while
// paused count too, so the stop comes): the picture being drawn and the one
// dropped are handed over without a race.
bool CallsInsideDraws(const std::string& file) {
    plavextest::EngineRig rig;
    std::atomic<int> draws{0};
    rig.display.postDraw = [&] {
        const int n = ++draws;
        if (n % 4 == 0 && n < 20) rig.engine->SetPlayPos(n * 3);
        if (n == 24) rig.engine->Stop();
    };
    if (rig.engine->OpenFile(file.c_str()) != 0) return Check(false, "open");
    for (int i = 0; i < 3; ++i) rig.engine->Fast();
    rig.engine->Play();
    return Check(rig.states.WaitState(QX_PLAYER_STATE_FILE_STOPPED, kLong), "stopped") &&
           Check(rig.engine->CloseFile() == 0, "close");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string dir = argv[1];
    bool ok = true;
    for (const char* file : {"live_baseline.264", "file_alaw.avi"}) {
        ok = PlayToEnd(dir + "/" + file) && ok;
        ok = StepSeekStop(dir + "/" + file) && ok;
        ok = CallsInsideDraws(dir + "/" + file) && ok;
    }
    ok = FollowGrowth(dir + "/live_baseline.264") && ok;
    ok = CallerActsOnGrowth(dir + "/live_baseline.264") && ok;
    ok = SpeedsRaceGrowthWithSound(dir + "/live_baseline.264") && ok;
    return ok ? 0 : 1;
}
