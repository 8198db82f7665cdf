// Events of the streaming handles, raised on threads of the stand-in.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "channels/channel_manager.h"
#include "strkit_fake.h"
#include "watchdog.h"

namespace panoctl {
namespace {

// Holds what the callbacks record. events and lengths are appended together under lock, so index i
// of one matches index i of the other. notices is atomic because OnNotice increments it without
// taking the lock.
struct Seen {
    std::mutex lock;
    std::vector<std::pair<int32_t, int32_t>> events;  // slot, event
    std::vector<int32_t> lengths;
    std::atomic<int> notices{0};
};

// strkitfake raises events on its own thread, so the slot/event pair and the length are appended
// under the lock. user must point at a Seen. The callback always returns 0.
int QX_STDCALL OnEvent(int32_t slot, int32_t event, void*, int32_t length, void* user) {
    auto* seen = static_cast<Seen*>(user);
    std::lock_guard<std::mutex> hold(seen->lock);
    seen->events.push_back({slot, event});
    seen->lengths.push_back(length);
    return 0;
}

// Counts a notice only when both the text and the caption match these strings exactly. Any other
// notice is ignored.
void OnNotice(int32_t, const char* text, const char* caption, void* user) {
    // Queued for the window thread: nothing here waits for a user.
    if (std::string(text) == "Record will be stoped!" && std::string(caption) == "Warning") {
        ++static_cast<Seen*>(user)->notices;
    }
}

// Each test starts from a reset strkitfake with OnEvent and OnNotice registered on seen. Every
// slot is given a URL and connected, so each slot already has a handle before any event is raised.
class Events : public ::testing::Test {
protected:
    void SetUp() override {
        // Reset first so that call counts such as CountOf("EnablePic") and CountOf("DisConnect")
        // hold only this test's calls.
        strkitfake::Reset();
        ASSERT_EQ(m.SetEventCallBack(&OnEvent, &seen), 0);
        m.SetNoticeCallBack(&OnNotice, &seen);
        for (int32_t s = 0; s < kChannelSlots; ++s) {
            ASSERT_EQ(m.SetChannelUrl(s, "http://10.0.0.1/1"), 0);
            ASSERT_EQ(m.Connect(s), 0);
        }
    }
    // Declared before m, so m is destroyed first. The manager keeps &seen as its callbacks' user
    // pointer.
    Seen seen;
    ChannelManager m{nullptr};
};

// result starts at -1 so the test can tell whether the callback reached SetChannelUrl at all. It
// is atomic because it is written on the raising thread.
struct UrlFromPanel {
    ChannelManager* manager;
    std::atomic<int32_t> result{-1};
};

// Calls back into the manager from the raising thread, only on PLAYING. The URL it sets carries
// the user "next".
int QX_STDCALL SetUrlOnPlaying(int32_t slot, int32_t event, void*, int32_t, void* user) {
    auto* u = static_cast<UrlFromPanel*>(user);
    if (event == QX_STRKIT_EVENT_PLAYING) {
        u->result = u->manager->SetChannelUrl(slot, "http://10.0.0.1/1&username=next&password=pw");
    }
    return 0;
}

// The panel hears a stream-state event after the manager has recorded the
// device, and may set the slot's URL from inside it: the credentials it
// gives are the ones the next such event records.
TEST_F(Events, ThePanelMaySetTheUrlFromAStreamStateEvent) {
    const standin::Watchdog watchdog(30);
    DeviceRecordList devices;
    DeviceRecord device{};
    // device is zero-initialised and strncpy copies at most size-1 bytes, so the last byte stays
    // zero and the field stays terminated.
    std::strncpy(device.IP, "10.0.0.1", sizeof device.IP - 1);
    std::strncpy(device.DevStream, "1", sizeof device.DevStream - 1);
    devices.Add(device);
    m.SetDeviceList(&devices);
    UrlFromPanel panel{&m};
    // Replaces the OnEvent registered in SetUp, so seen receives nothing in this test.
    ASSERT_EQ(m.SetEventCallBack(&SetUrlOnPlaying, &panel), 0);
    // Trace of the two raises: the first records "first" from this URL, and only then does the
    // callback set "next". That second URL is recorded only at the second raise.
    ASSERT_EQ(m.SetChannelUrl(2, "http://10.0.0.1/1&username=first&password=pw"), 0);
    EXPECT_EQ(strkitfake::RaiseOnThread(2, QX_STRKIT_EVENT_PLAYING, "10.0.0.1"), 0);
    EXPECT_EQ(panel.result.load(), 0);
    // probe keeps IP and DevStream as the key to look up. Find fills in the rest of the record.
    DeviceRecord probe = device;
    ASSERT_EQ(devices.Find(&probe), 0);
    EXPECT_STREQ(probe.user, "first");
    EXPECT_EQ(strkitfake::RaiseOnThread(2, QX_STRKIT_EVENT_PLAYING, "10.0.0.1"), 0);
    ASSERT_EQ(devices.Find(&probe), 0);
    EXPECT_STREQ(probe.user, "next");
    // Detaches the local list before it goes out of scope, because the fixture's manager outlives
    // this test body.
    m.SetDeviceList(nullptr);
}

// table points into the manager's own records, so reads after the raise see what the event
// changed. IsLastVod is set to 1 so the test can see the link loss clear it.
TEST_F(Events, LinkLossDisconnectsBeforeThePanelHears) {
    int32_t count = 0;
    ChannelRecord* table = nullptr;
    m.GetChannelTable(&count, &table);
    table[9].IsLastVod = 1;
    EXPECT_EQ(strkitfake::RaiseOnThread(9, QX_STRKIT_EVENT_LINK_LOST, "10.0.0.1"), 0);
    EXPECT_EQ(table[9].IsLastVod, 0);
    ASSERT_EQ(strkitfake::CountOf("DisConnect"), 1);
    ASSERT_EQ(seen.events.size(), 1u);
    EXPECT_EQ(seen.events[0], std::make_pair(9, int32_t(QX_STRKIT_EVENT_LINK_LOST)));
    EXPECT_EQ(seen.lengths[0], 0);
}

// Neither event is passed to the panel. Together they make exactly one EnablePic call in
// strkitfake.
TEST_F(Events, TalkEventsStayAndPlaybackOnlyMovesTheMark) {
    strkitfake::RaiseOnThread(0, QX_STRKIT_EVENT_TALK_STARTED, nullptr);
    strkitfake::RaiseOnThread(0, QX_STRKIT_EVENT_PLAYBACK_STOPPED, nullptr);
    EXPECT_TRUE(seen.events.empty());
    EXPECT_EQ(strkitfake::CountOf("EnablePic"), 1);
}

TEST_F(Events, EverySlotRoutesToItsOwnNumber) {
    for (int32_t s = 0; s < kChannelSlots; ++s) {
        strkitfake::RaiseOnThread(s, QX_STRKIT_EVENT_STREAM_STARTED, "10.0.0.1");
    }
    ASSERT_EQ(seen.events.size(), size_t(kChannelSlots));
    for (int32_t s = 0; s < kChannelSlots; ++s) EXPECT_EQ(seen.events[size_t(s)].first, s);
    // OnSdkEvent is static and finds its manager through the user pointer. An out-of-range slot is
    // refused, and so is a null user pointer.
    EXPECT_EQ(ChannelManager::OnSdkEvent(16, 2, nullptr, 0, &m), kChnmErrSlot);
    EXPECT_EQ(ChannelManager::OnSdkEvent(0, 2, nullptr, 0, nullptr), kChnmErrNullPtr);
}

TEST_F(Events, RecordMarkOnAFullPicture) {
    // Worked numbers: on 704x576 the box is 371-323 = 48 wide and 36-4 = 32 high. That height
    // equals the text height of 32.
    strkitfake::SetPicture(704, 576);
    strkitfake::RaiseOnThread(2, QX_STRKIT_EVENT_RECORD_STARTED, nullptr);
    const QX_STRKIT_DrawItem item = strkitfake::LastItem();
    EXPECT_STREQ(item.Name, "Rec OSD");
    EXPECT_EQ(item.Left, 323);
    EXPECT_EQ(item.Top, 4);
    EXPECT_EQ(item.Right, 371);
    EXPECT_EQ(item.Bottom, 36);
    const QX_STRKIT_OsdText text = strkitfake::LastText();
    EXPECT_STREQ(text.Text, "Rec");
    EXPECT_EQ(text.Height, 32);
    EXPECT_EQ(text.Weight, 16);
}

TEST_F(Events, RecordMarkOnANarrowPictureStaysInside) {
    // On a 16x16 picture the left edge is expected at 0, not a negative value, and the box is 24
    // wide.
    strkitfake::SetPicture(16, 16);
    strkitfake::RaiseOnThread(2, QX_STRKIT_EVENT_RECORD_STARTED, nullptr);
    EXPECT_EQ(strkitfake::LastItem().Left, 0);
    EXPECT_EQ(strkitfake::LastItem().Right, 24);
}

TEST_F(Events, RecordStopNoticeIsPostedNotShown) {
    // One record stop yields one matching notice, one EnablePic call and one event for the panel.
    EXPECT_EQ(strkitfake::RaiseOnThread(3, QX_STRKIT_EVENT_RECORD_STOPPED, nullptr), 0);
    EXPECT_EQ(seen.notices.load(), 1);
    EXPECT_EQ(strkitfake::CountOf("EnablePic"), 1);
    ASSERT_EQ(seen.events.size(), 1u);
}

TEST_F(Events, AlarmTexts) {
    strkitfake::SetPicture(704, 576);
    // Trace for "face" on a 576-high picture: Top = 576-64+10 = 522 and Right = 4*2*8+10 = 74.
    EXPECT_EQ(m.ShowAlarmOsd(1, QX_STRKIT_EVENT_VFD_ALARM, "face"), 0);
    const QX_STRKIT_DrawItem item = strkitfake::LastItem();
    EXPECT_STREQ(item.Name, "VFD OSD");
    EXPECT_EQ(item.Top, 576 - 64 + 10);
    EXPECT_EQ(item.Right, 4 * 2 * 8 + 10);
    EXPECT_EQ(m.ShowAlarmOsd(1, 20, "x"), 0);
    EXPECT_EQ(m.ShowAlarmOsd(16, 14, "x"), kChnmErrSlot);
}

TEST_F(Events, StreamStateWithoutDeviceListChangesNothing) {
    // No SetDeviceList call is made in this fixture. The PLAYING event therefore leaves IsLastVod
    // at 0, but it still reaches the panel once.
    strkitfake::RaiseOnThread(0, QX_STRKIT_EVENT_PLAYING, "10.0.0.1");
    int32_t count = 0;
    ChannelRecord* table = nullptr;
    m.GetChannelTable(&count, &table);
    EXPECT_EQ(table[0].IsLastVod, 0);
    ASSERT_EQ(seen.events.size(), 1u);
}

// A panel that calls the manager again from inside its callbacks, on the
// raising thread: it sets its callbacks anew, draws an alarm, and the
// library calls the draw callback there and then.
struct Reentrant {
    // Counters are atomic because the callbacks run on strkitfake's raising threads.
    ChannelManager* m = nullptr;
    std::atomic<int> events{0};
    std::atomic<int> draws{0};
    std::atomic<int> notices{0};
};

int QX_STDCALL DrawnBack(int32_t, QX_STRKIT_Rect, QX_STRKIT_DrawItem*, void* user) {
    ++static_cast<Reentrant*>(user)->draws;
    return 0;
}

// Re-registers itself from inside the notice callback, which needs the manager to be callable at
// that point.
void NoticedBack(int32_t, const char*, const char*, void* user) {
    auto* panel = static_cast<Reentrant*>(user);
    ++panel->notices;
    panel->m->SetNoticeCallBack(&NoticedBack, panel);
}

// Each event re-registers the draw callback, draws an alarm and calls OnSdkDraw directly. That
// direct call is what gives one draw per event.
int QX_STDCALL CallsBack(int32_t slot, int32_t, void*, int32_t, void* user) {
    auto* panel = static_cast<Reentrant*>(user);
    ++panel->events;
    panel->m->SetDrawCallBack(&DrawnBack, panel);
    panel->m->ShowAlarmOsd(slot, QX_STRKIT_EVENT_PEA_ALARM, "person");
    QX_STRKIT_DrawItem item{};
    ChannelManager::OnSdkDraw(slot, QX_STRKIT_Rect{}, &item, panel->m);
    return 0;
}

// Every way an event reaches the panel leaves the manager's lock free
// meanwhile: a callback that calls the manager again completes.
TEST(ChannelCallbacks, ThePanelMayCallTheManagerFromInsideACallback) {
    standin::Watchdog dog(30);
    strkitfake::Reset();
    ChannelManager m(nullptr);
    Reentrant panel;
    panel.m = &m;
    ASSERT_EQ(m.SetEventCallBack(&CallsBack, &panel), 0);
    m.SetNoticeCallBack(&NoticedBack, &panel);
    ASSERT_EQ(m.SetChannelUrl(1, "http://10.0.0.1/1"), 0);
    ASSERT_EQ(m.Connect(1), 0);
    const int32_t routes[] = {QX_STRKIT_EVENT_PLAYING,        QX_STRKIT_EVENT_RECORD_STARTED,
                              QX_STRKIT_EVENT_RECORD_STOPPED, QX_STRKIT_EVENT_STREAM_STARTED,
                              QX_STRKIT_EVENT_LINK_LOST,      QX_STRKIT_EVENT_MD_ALARM};
    for (int32_t event : routes)
        EXPECT_EQ(strkitfake::RaiseOnThread(1, event, nullptr), 0) << event;
    // Six events and six draws, one per route. Only RECORD_STOPPED is expected to post a notice,
    // so notices is 1.
    EXPECT_EQ(panel.events.load(), 6);
    EXPECT_EQ(panel.draws.load(), 6);
    EXPECT_EQ(panel.notices.load(), 1);
}

}  // namespace
}  // namespace panoctl

namespace panoctl {
namespace {

TEST(DeviceList, LiveFollowsTheSlotsShowingADevice) {
    strkitfake::Reset();
    DeviceRecordList list;
    DeviceRecord stored{};
    std::strcpy(stored.IP, "10.0.0.1");
    std::strcpy(stored.DevStream, "1");
    list.Add(stored);
    ChannelManager m(nullptr);
    m.SetDeviceList(&list);
    ASSERT_EQ(m.SetChannelUrl(1, "http://10.0.0.9/1"), 0);
    // The credentials of the last URL set go to the device that starts playing.
    ASSERT_EQ(m.SetChannelUrl(0, "http://10.0.0.1/1?x&username=bob&password=pw"), 0);
    EXPECT_EQ(m.Connect(1), kChnmErrNoDevice);  // not in the list: no connect
    EXPECT_EQ(strkitfake::CountOf("Connect"), 0);
    ASSERT_EQ(m.Connect(0), 0);
    strkitfake::RaiseOnThread(0, QX_STRKIT_EVENT_PLAYING, "10.0.0.1");
    // probe is zeroed, and only its key fields are filled before Find.
    DeviceRecord probe{};
    std::strcpy(probe.IP, "10.0.0.1");
    std::strcpy(probe.DevStream, "1");
    ASSERT_EQ(list.Find(&probe), 0);
    EXPECT_EQ(probe.live, 1);
    EXPECT_STREQ(probe.user, "bob");
    EXPECT_EQ(m.DisConnect(0), 0);
    ASSERT_EQ(list.Find(&probe), 0);
    EXPECT_EQ(probe.live, 0);
}

}  // namespace
}  // namespace panoctl
