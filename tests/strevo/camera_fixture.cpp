/*
 * Implements the shared camera-command fixture. SetUp makes a streaming handle and registers
 * OnEvent with the fixture as its user pointer. Connect starts a simulated camera, points the
 * handle at its stream URL and waits for the playing event. OnEvent records each event under lock_
 * and wakes WaitForEvent through changed_, and Events copies the recorded events out. An action
 * set by OnNextEvent runs at most once, on the raising thread, before its event is recorded.
 */
#include "camera_fixture.h"

#include "live_fixture.h"
#include "player_standin.h"

namespace strevotest {

void CameraCommandTest::SetUp() {
    standin::Reset();
    ASSERT_EQ(QX_STRKIT_Initialize(&handle), 0);
    ASSERT_EQ(QX_STRKIT_SetEventCallBack(handle, 5, OnEvent, this), 0);
}

void CameraCommandTest::TearDown() {
    if (handle != nullptr) {
        EXPECT_EQ(QX_STRKIT_Uninitialize(handle), 0);
    }
    handle = nullptr;
    if (camera) camera->Stop();
}

void CameraCommandTest::Connect(camsim::Options options, int channel) {
    camera = std::make_unique<camsim::CameraSim>(options);
    ASSERT_TRUE(camera->Start());
    const std::string url = StreamUrl(*camera, "tcp", channel);
    ASSERT_EQ(QX_STRKIT_SetUrl(handle, url.c_str()), 0);
    ASSERT_EQ(QX_STRKIT_Connect(handle), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_PLAYING));
}

std::vector<std::string> CameraCommandTest::RequestsFrom(size_t index) const {
    std::vector<std::string> all = camera->Requests();
    // An index at or past the end gives an empty list: index 3 with 3 requests returns nothing
    // instead of an out-of-range iterator.
    return index < all.size() ? std::vector<std::string>(all.begin() + long(index), all.end())
                              : std::vector<std::string>{};
}

std::string CameraCommandTest::Expected(const std::string& target) const {
    return "GET " + target +
           " HTTP/1.1\r\nAccept: */*\r\nAccept-Language: zh-cn\r\nAccept-Encoding: gzip, "
           "deflate\r\nUser-Agent: Zentrovia IPCAMERA/1.0\r\nHost: 127.0.0.1\r\nConnection: "
           "Keep-Alive\r\n\r\n";
}

bool CameraCommandTest::WaitForEvent(int32_t code, size_t count, uint32_t timeoutMs) {
    std::unique_lock<std::mutex> hold(lock_);
    // The predicate is checked again on every notify and every spurious wakeup, so the call
    // returns false only when the timeout passes with fewer than count matching events.
    return changed_.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] {
        size_t n = 0;
        for (const SeenEvent& e : events_) n += e.code == code;
        return n >= count;
    });
}

std::vector<SeenEvent> CameraCommandTest::Events(int32_t code) {
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<SeenEvent> out;
    for (const SeenEvent& e : events_)
        if (e.code == code) out.push_back(e);
    return out;
}

void CameraCommandTest::OnNextEvent(int32_t code, std::function<void()> action) {
    std::lock_guard<std::mutex> hold(lock_);
    actionCode_ = code;
    action_ = std::move(action);
}

int QX_STDCALL CameraCommandTest::OnEvent(int32_t, int32_t event, void* data, int32_t length,
                                          void* user) {
    auto* self = static_cast<CameraCommandTest*>(user);
    SeenEvent seen{event, length, {}};
    if (event == QX_STRKIT_EVENT_PRESET_LIST && data != nullptr) {
        const auto* p = static_cast<const uint8_t*>(data);
        // For the preset list, length counts records rather than bytes, so the copy is length
        // times the record size; other events keep only their length.
        seen.data.assign(p, p + size_t(length) * sizeof(QX_STRKIT_PresetPoint));
    }
    std::function<void()> action;
    {
        std::lock_guard<std::mutex> hold(self->lock_);
        if (event == self->actionCode_) {
            // Moving the action out and setting actionCode_ to -1 makes it run only once, and it
            // then runs after lock_ is released, so an action whose call leads back into OnEvent
            // or Events does not block on this non-recursive mutex.
            action = std::move(self->action_);
            self->actionCode_ = -1;
        }
    }
    // Runs as a caller's code would: on the raising thread, under the
    // handle's lock.
    if (action) action();
    {
        std::lock_guard<std::mutex> hold(self->lock_);
        // The event is recorded only after its action returns, so a waiter that sees the event
        // also sees everything the action wrote.
        self->events_.push_back(std::move(seen));
    }
    self->changed_.notify_all();
    return 0;
}

}  // namespace strevotest
