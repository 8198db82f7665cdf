// Files made to stall the reader: whatever their tables claim, opening,
// seeking and reading to the end cost what the file holds. Timed, so it
// runs in the optimised trees only.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "mp4/mp4ff.h"
#include "test_support.h"

using namespace plavex::media::mp4;

namespace {

void ReadToTheEnd(Mp4Handle h) {
    std::vector<uint8_t> buffer(4096);
    for (int n = 0; n < 2000; ++n) {
        uint32_t size = uint32_t(buffer.size()), time = 0;
        uint8_t key = 0;
        const int32_t r = Mp4ff_ReadVideoSample(h, buffer.data(), &size, &key, &time);
        if (r != kMp4Ok && r != kMp4Refused && r != kMp4Dropped) break;
    }
    for (int n = 0; n < 2000; ++n) {
        uint32_t size = uint32_t(buffer.size()), time = 0;
        const int32_t r = Mp4ff_ReadAudioSample(h, buffer.data(), &size, &time);
        if (r != kMp4Ok && r != kMp4Refused) break;
    }
}

// A sync table naming sample 536,870,913 of a 12-sample track, in a chunk
// run of 4,194,303,744 samples per chunk.
TEST(Mp4Stall, SyncNumberFarPastTheTrackSeeksAtOnce) {
    const std::string path = qxtest::TestDataPath("mp4/seek-stall.mp4");
    const auto start = std::chrono::steady_clock::now();
    Mp4Handle h = nullptr;
    ASSERT_EQ(Mp4ff_Open(path.c_str(), 0, nullptr, &h), kMp4Ok);
    ReadToTheEnd(h);
    for (int mode : {3, 0, 1, 2}) {
        uint32_t ms = 70559;
        Mp4ff_Seek(h, &ms, mode);
        EXPECT_LE(ms, 1000u) << mode;  // both tracks end within half a second
        ReadToTheEnd(h);
    }
    Mp4ff_Close(h);
    const auto spent = std::chrono::steady_clock::now() - start;
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(spent).count(), 100);
}

}  // namespace
