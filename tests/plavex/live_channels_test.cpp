// Sixteen live channels of 1080p in one process: each commits what its
// stream needs (its decoder sized from the stream), so that sixteen fit a
// 32-bit process; before, every decoder took the player's largest pools
// (about 115 MB a channel, over 2 GB for sixteen).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "live_feed.h"
#include "picture_files.h"
#include "test_support.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

#ifdef _WIN32
// Committed private bytes of the process (what counts against its address
// space), summed over its regions: Wine's process counters leave this 0.
uint64_t CommittedBytes() {
    uint64_t total = 0;
    const uint8_t* at = nullptr;
    MEMORY_BASIC_INFORMATION m{};
    for (int guard = 0; guard < 1000000 && VirtualQuery(at, &m, sizeof(m)) == sizeof(m); ++guard) {
        if (m.State == MEM_COMMIT && m.Type == MEM_PRIVATE) total += m.RegionSize;
        const uint8_t* next = static_cast<const uint8_t*>(m.BaseAddress) + m.RegionSize;
        if (next <= at) break;
        at = next;
    }
    return total;
}

struct Stream {
    const char* name;
    int width, height;
};

// The committed bytes a channel adds while `count` channels each show the
// stream's pictures; 0 when a channel shows none.
uint64_t PerChannel(const Stream& s, int count) {
    const std::vector<uint8_t> stream =
        qxtest::ReadFile(qxtest::BinaryPath(std::string("tests/plavex/fixtures/") + s.name));
    const uint64_t before = CommittedBytes();
    std::vector<std::unique_ptr<qxtest::LiveSession>> channels;
    for (int i = 0; i < count; ++i) {
        channels.push_back(std::make_unique<qxtest::LiveSession>(
            QX_PLAYER_VideoAttr{QX_PLAYER_VIDEO_H264, s.height, s.width, 4000000, 25}));
        if (QX_PLAYER_Play(channels.back()->Handle()) != 0) return 0;
        channels.back()->Feed(stream, uint32_t(i), 60000);
    }
    for (auto& c : channels)
        if (!c->WaitPictures(2, 30000)) return 0;
    const uint64_t after = CommittedBytes();
    return after > before ? (after - before) / uint64_t(count) : 0;
}

constexpr uint64_t kMiB = 1024 * 1024;

// A 1080p stream's decoder (fourteen frames of 3 MB: pool, copy frame, NAL
// buffers), the live engine's ring and picture buffers, and the channel's
// thread stacks (Wine commits them whole), with a margin; the player's
// largest decoder alone took 115 MB a channel.
constexpr uint64_t kFullHdChannelBudget = 128 * kMiB;

TEST(LiveChannels, SixteenFullHdChannelsFitTheirBudget) {
    const uint64_t perChannel = PerChannel({"live_1080p.264", 1920, 1080}, 16);
    std::printf("1080p, 16 channels: %.1f MiB committed a channel\n", double(perChannel) / kMiB);
    ASSERT_GT(perChannel, 0u) << "a channel showed no picture";
    EXPECT_LT(perChannel, kFullHdChannelBudget);
}

// The table of the measurements (run on demand: it plays 42 channels).
TEST(LiveChannels, DISABLED_CommittedBytesPerChannel) {
    for (const Stream& s :
         {Stream{"live_720p.264", 1280, 720}, Stream{"live_1080p.264", 1920, 1080}})
        for (int count : {1, 4, 16})
            std::printf("%s, %2d channels: %.1f MiB committed a channel\n", s.name, count,
                        double(PerChannel(s, count)) / kMiB);
}
#endif

}  // namespace
