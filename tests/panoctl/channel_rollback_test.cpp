// The channel manager over the real streaming library (the player is a
// stand-in): a page's URLs for several slots that one slot's session
// refuses, its connect to a camera that never answers under way, leave
// every slot as it was, a slot whose handle had no URL without one.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "camsim/camera_sim.h"
#include "channels/channel_manager.h"
#include "live_fixture.h"
#include "platform/socket.h"

namespace panoctl {
namespace {

// The slots' events as the panel gets them.
class SlotEvents {
public:
    static int QX_STDCALL OnEvent(int32_t slot, int32_t event, void*, int32_t, void* user) {
        auto* self = static_cast<SlotEvents*>(user);
        std::lock_guard<std::mutex> hold(self->lock_);
        self->seen_.emplace_back(slot, event);
        self->changed_.notify_all();
        return 0;
    }

    bool WaitFor(int32_t slot, int32_t event) {
        std::unique_lock<std::mutex> hold(lock_);
        const auto wanted = std::make_pair(slot, event);
        return changed_.wait_for(hold, std::chrono::milliseconds(strevotest::kEventWaitMs), [&] {
            for (const auto& seen : seen_) {
                if (seen == wanted) return true;
            }
            return false;
        });
    }

    // "slot:event" of each event so far, for a failure's message.
    std::string Text() {
        std::lock_guard<std::mutex> hold(lock_);
        std::string text;
        for (const auto& seen : seen_)
            text += std::to_string(seen.first) + ":" + std::to_string(seen.second) + " ";
        return text;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::pair<int32_t, int32_t>> seen_;
};

void ExpectRecord(ChannelManager& manager, int32_t slot, const char* host, const char* stream) {
    int32_t count = 0;
    ChannelRecord* table = nullptr;
    ASSERT_EQ(manager.GetChannelTable(&count, &table), 0);
    EXPECT_STREQ(table[slot].host, host) << slot;
    EXPECT_STREQ(table[slot].DevStream, stream) << slot;
}

TEST(SlotRollback, ASlotWhoseHandleHadNoUrlGetsNoneBack) {
    camsim::CameraSim cameraA(strevotest::CameraOptions());
    ASSERT_TRUE(cameraA.Start());
    // Takes the connection into its queue and never answers.
    plat::TcpListener silent;
    ASSERT_TRUE(silent.Listen({plat::kLoopback, 0}));
    SlotEvents events;
    ChannelManager manager(nullptr);
    ASSERT_EQ(manager.SetEventCallBack(&SlotEvents::OnEvent, &events), 0);

    const std::string a = strevotest::StreamUrl(cameraA, "tcp", 11);
    ASSERT_EQ(manager.SetChannelUrl(0, a.c_str()), 0);
    ASSERT_EQ(manager.Connect(0), 0);
    ASSERT_TRUE(events.WaitFor(0, QX_STRKIT_EVENT_PLAYING));
    // A connect without a URL makes slot 1's handle.
    ASSERT_EQ(manager.Connect(1), QX_STRKIT_ERR_NO_URL);
    const std::string never = "http://127.0.0.1:" + std::to_string(silent.LocalEndpoint().port) +
                              "/31?trans=tcp&username=admin&password=secret";
    ASSERT_EQ(manager.SetChannelUrl(2, never.c_str()), 0);
    ASSERT_EQ(manager.Connect(2), 0);

    std::vector<SlotUrl> b;
    for (int32_t slot = 0; slot < 3; ++slot) {
        b.push_back({slot, "http://127.0.0.2:8080/" + std::to_string(slot + 1) + "1?trans=tcp"});
    }
    EXPECT_EQ(manager.SetChannelUrls(b), QX_STRKIT_ERR_BUSY) << events.Text();

    EXPECT_EQ(manager.TargetOf(0), (StreamTarget{"127.0.0.1", a}));
    ExpectRecord(manager, 0, "127.0.0.1", "11");
    EXPECT_EQ(manager.TargetOf(1), StreamTarget{});
    ExpectRecord(manager, 1, "", "");
    // Slot 1's session holds no URL either: no camera to connect or talk to.
    EXPECT_EQ(manager.Connect(1), QX_STRKIT_ERR_NO_URL);
    EXPECT_EQ(manager.Talk(1, 0), QX_STRKIT_ERR_NO_URL);
    EXPECT_EQ(manager.TargetOf(2), (StreamTarget{"127.0.0.1", never}));
    // The queued connection is reset: slot 2's connect ends at once.
    silent.Close();
}

}  // namespace
}  // namespace panoctl
