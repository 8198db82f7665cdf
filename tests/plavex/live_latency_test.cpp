// A live picture leaves with the input that lets the framer cut it (the
// start of the next picture), not with a later one: a camera's Baseline
// stream pushed in random pieces of 1 to 4,096 bytes gives every picture but
// the last through the decoded-frame callback without further input, each
// equal to ffmpeg's. Prints the latency from the input call that completes a
// picture to its callback.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "live_feed.h"
#include "picture_files.h"
#include "test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

// For every picture but the last, the stream bytes the framer needs to cut
// it: up to the header byte of the unit that follows it (a parameter set, a
// delimiter or the next picture's first slice) and one byte more, which the
// framer reads to tell a first slice from a further one.
std::vector<size_t> CutPoints(const std::vector<uint8_t>& s) {
    std::vector<size_t> cuts;
    bool inPicture = false;
    for (size_t i = 0; i + 4 < s.size(); ++i) {
        if (s[i] != 0 || s[i + 1] != 0 || s[i + 2] != 1) continue;
        const int type = s[i + 3] & 31;
        const bool slice = type == 1 || type == 5;
        const bool firstSlice = slice && (s[i + 4] & 0x80) != 0;  // first_mb_in_slice 0
        if (inPicture && (firstSlice || type == 7 || type == 8 || type == 9)) {
            cuts.push_back(i + 5);
            inPicture = false;
        }
        if (slice) inPicture = true;
    }
    return cuts;
}

enum class Pace {
    kEachPicture,  // after the call that completes a picture, wait for it
    kSteady,       // a picture every few milliseconds, whatever the player does
};

constexpr auto kSteadyInterval = std::chrono::milliseconds(4);
constexpr int kPictureWaitMs = 10000;

// Pushes the stream in seeded random pieces; returns, for every picture the
// framer can cut, when the call that completed it began.
std::vector<Clock::time_point> PushPaced(qxtest::LiveSession& live, const std::vector<uint8_t>& s,
                                         const std::vector<size_t>& cuts, Pace pace,
                                         uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<Clock::time_point> completed;
    Clock::time_point due = Clock::now();
    for (size_t at = 0; at < s.size();) {
        const size_t n = std::min(s.size() - at, 1 + size_t(rng() % 4096));
        const Clock::time_point before = Clock::now();
        const uint32_t ts = uint32_t(completed.size() * 40);
        EXPECT_EQ(QX_PLAYER_InputVideoData(live.Handle(), s.data() + at, int(n), ts, 0), 0);
        at += n;
        while (completed.size() < cuts.size() && cuts[completed.size()] <= at) {
            completed.push_back(before);
            if (pace == Pace::kEachPicture) {
                if (!live.WaitPictures(completed.size(), kPictureWaitMs)) return completed;
            } else {
                due += kSteadyInterval;
                std::this_thread::sleep_until(due);
            }
        }
    }
    return completed;
}

void PrintLatency(const char* pace, const std::vector<qxtest::SeenPicture>& seen,
                  const std::vector<Clock::time_point>& completed) {
    std::vector<double> ms;
    for (size_t k = 0; k < seen.size() && k < completed.size(); ++k)
        ms.push_back(std::chrono::duration<double, std::milli>(seen[k].at - completed[k]).count());
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    std::printf(
        "live latency (%s): input call completing a picture to its decoded-frame callback: "
        "median %.2f ms, 90 %% %.2f ms, max %.2f ms over %zu pictures\n",
        pace, ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.back(), ms.size());
}

TEST(LiveHeldPicture, EveryPictureButTheLastLeavesWithoutFurtherInput) {
    const std::string path = qxtest::BinaryPath("tests/plavex/fixtures/live_burst.264");
    const std::vector<std::string> expected = qxtest::ReadFrameMd5s(path + ".md5");
    const std::vector<uint8_t> stream = qxtest::ReadFile(path);
    ASSERT_EQ(expected.size(), 150u);
    const std::vector<size_t> cuts = CutPoints(stream);
    ASSERT_EQ(cuts.size(), 149u);  // the framer holds the last until a next one starts
    const struct {
        Pace pace;
        const char* name;
        uint32_t seed;
    } cases[] = {{Pace::kEachPicture, "each picture awaited", 11},
                 {Pace::kSteady, "steady pace", 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qxtest::LiveSession live({QX_PLAYER_VIDEO_H264, 144, 176, 8000000, 25});
        ASSERT_EQ(QX_PLAYER_Play(live.Handle()), 0);
        const std::vector<Clock::time_point> completed =
            PushPaced(live, stream, cuts, c.pace, c.seed);
        ASSERT_EQ(completed.size(), cuts.size());
        ASSERT_TRUE(live.WaitPictures(cuts.size(), 20000)) << live.Pictures().size();
        const std::vector<qxtest::SeenPicture> seen = live.Pictures();
        ASSERT_LE(seen.size(), expected.size());
        for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].md5, expected[i]) << i;
        PrintLatency(c.name, seen, completed);
        EXPECT_EQ(QX_PLAYER_Stop(live.Handle()), 0);
    }
}

}  // namespace
