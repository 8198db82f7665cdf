// The disk-low notice of the live panel: once per channel while the disk
// stays full, again after a recording of the channel started or the user
// picked a file for one; raised from many threads at once, it still shows
// once.
#include "panel/disk_low_notices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace panoctl {
namespace {

struct Step {
    bool rearm;  // else: is the notice due?
    int32_t slot;
    bool due;
};

TEST(DiskLowNotices, OncePerChannelUntilRearmed) {
    const Step steps[] = {
        {false, 0, true},  {false, 0, false}, {false, 0, false},   // once, however often
        {false, 1, true},  {false, 15, true}, {false, 15, false},  // each slot its own
        {true, 0, false},  {false, 0, true},  {false, 0, false},   // rearmed: once more
        {false, 1, false}, {true, 7, false},  {false, 7, true},    // never shown, rearmed
        {false, -1, true}, {false, -1, true}, {false, 32, true},   // outside 0..31: always
        {true, 32, false}, {false, 31, true}, {false, 31, false},  // the last slot
    };
    DiskLowNotices notices;
    int index = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(index++);
        if (s.rearm) {
            notices.Rearm(s.slot);
        } else {
            EXPECT_EQ(notices.Due(s.slot), s.due) << "slot " << s.slot;
        }
    }
}

TEST(DiskLowNotices, ManyThreadsShowOnce) {
    DiskLowNotices notices;
    std::atomic<int> shown{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int n = 0; n < 100; ++n) shown += notices.Due(3) ? 1 : 0;
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(shown.load(), 1);
}

}  // namespace
}  // namespace panoctl
