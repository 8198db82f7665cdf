// A URL the streaming session refuses changes nothing of its slot: host,
// stream, credentials and the session's URL stay as they were, with or
// without a handle, and a page's URLs for several slots are taken whole or
// not at all.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "channels/channel_manager.h"
#include "strkit_fake.h"
#include "url_cases.h"

namespace panoctl {
namespace {

constexpr int32_t kSlot = 2;
constexpr char kGood[] = "http://10.0.0.1:8080/11?trans=tcp&username=bob&password=pw";
constexpr char kQuery[] = "?trans=tcp&username=eve&password=x";

struct RefusedCase {
    const char* what;
    std::string url;  // each names another camera, 10.0.0.2
    bool connecting;  // the slot's session is connecting (it answers busy)
};

std::vector<RefusedCase> RefusedCases() {
    const std::string query = kQuery;
    return {
        {"a space", "http://10.0.0.2:8080/0?x= /21" + query, false},
        {"a tab", "http://10.0.0.2:8080/21\t" + query, false},
        {"letters in the port", "http://10.0.0.2:8x/21" + query, false},
        {"two ports", "http://10.0.0.2:80:90/21" + query, false},
        {"128 characters",
         urlcases::Padded("http://10.0.0.2:8080/21" + query, QX_STRKIT_URL_MAX + 1), false},
        {"a connect under way", "http://10.0.0.2:8080/21" + query, true},
    };
}

DeviceRecord Device(const char* ip, const char* stream) {
    DeviceRecord device{};
    std::strncpy(device.IP, ip, sizeof device.IP - 1);
    std::strncpy(device.DevStream, stream, sizeof device.DevStream - 1);
    return device;
}

// One slot at the good URL, its credentials recorded in a device list once
// its stream plays.
struct OneSlot {
    explicit OneSlot(bool withHandle) : hasHandle(withHandle) {
        strkitfake::Reset();
        devices.Add(Device("10.0.0.1", "11"));
        devices.Add(Device("10.0.0.2", "21"));
        manager.SetDeviceList(&devices);
    }
    ~OneSlot() { manager.SetDeviceList(nullptr); }
    OneSlot(const OneSlot&) = delete;
    OneSlot& operator=(const OneSlot&) = delete;

    // The slot as the talk question, the settings file and the session see it.
    void ExpectUnchanged() {
        int32_t count = 0;
        ChannelRecord* table = nullptr;
        ASSERT_EQ(manager.GetChannelTable(&count, &table), 0);
        EXPECT_STREQ(table[kSlot].host, "10.0.0.1");
        EXPECT_STREQ(table[kSlot].DevStream, "11");
        // A slot without a handle gives its handle the URL when it is made.
        strkitfake::SetResult("SetUrl", 0);
        if (!hasHandle) {
            ASSERT_EQ(manager.Connect(kSlot), 0);
        }
        EXPECT_EQ(strkitfake::SessionUrl(kSlot), kGood);
        // The credentials go to the device that starts playing.
        strkitfake::RaiseOnThread(kSlot, QX_STRKIT_EVENT_PLAYING, "10.0.0.1");
        DeviceRecord probe = Device("10.0.0.1", "11");
        ASSERT_EQ(devices.Find(&probe), 0);
        EXPECT_STREQ(probe.user, "bob");
        EXPECT_STREQ(probe.password, "pw");
    }

    bool hasHandle;
    DeviceRecordList devices;
    ChannelManager manager{nullptr};
};

TEST(SlotUrls, ARefusedUrlChangesNothingOfItsSlot) {
    for (const RefusedCase& c : RefusedCases()) {
        for (const bool hasHandle : {true, false}) {
            if (c.connecting && !hasHandle) continue;  // only a handle connects
            SCOPED_TRACE(std::string(c.what) + (hasHandle ? ", with a handle" : ", no handle"));
            OneSlot slot(hasHandle);
            ASSERT_EQ(slot.manager.SetChannelUrl(kSlot, kGood), 0);
            if (hasHandle) {
                ASSERT_EQ(slot.manager.Connect(kSlot), 0);
            }
            if (c.connecting) strkitfake::SetResult("SetUrl", QX_STRKIT_ERR_BUSY);
            EXPECT_NE(slot.manager.SetChannelUrl(kSlot, c.url.c_str()), 0);
            slot.ExpectUnchanged();
        }
    }
}

// The talk reads the URL the session holds; the question names its address.
TEST(SlotUrls, TheTargetIsTheUrlTheSessionHolds) {
    strkitfake::Reset();
    ChannelManager manager(nullptr);
    EXPECT_EQ(manager.TargetOf(kSlot), StreamTarget{});
    ASSERT_EQ(manager.SetChannelUrl(kSlot, kGood), 0);
    ASSERT_EQ(manager.Connect(kSlot), 0);
    const StreamTarget good{"10.0.0.1", kGood};
    EXPECT_EQ(manager.TargetOf(kSlot), good);
    EXPECT_NE(manager.SetChannelUrl(kSlot, "http://10.0.0.2:8080/0?x= /21"), 0);
    EXPECT_EQ(manager.TargetOf(kSlot), good);
    const std::string next = std::string("http://10.0.0.2:8080/21") + kQuery;
    ASSERT_EQ(manager.SetChannelUrl(kSlot, next.c_str()), 0);
    EXPECT_EQ(manager.TargetOf(kSlot), (StreamTarget{"10.0.0.2", next}));
    EXPECT_EQ(strkitfake::SessionUrl(kSlot), next);
    EXPECT_EQ(manager.TargetOf(-1), StreamTarget{});
    EXPECT_EQ(manager.TargetOf(kChannelSlots), StreamTarget{});
}

// Slots 0..count-1 connected on camera 10.0.0.1; next names 10.0.0.2.
void ConnectSlots(ChannelManager& manager, int32_t count, std::vector<SlotUrl>* old,
                  std::vector<SlotUrl>* next) {
    for (int32_t s = 0; s < count; ++s) {
        const std::string n = std::to_string(s + 1);
        old->push_back({s, "http://10.0.0.1:8080/" + n + "1?trans=tcp"});
        next->push_back({s, "http://10.0.0.2:8080/" + n + "1?trans=tcp"});
        ASSERT_EQ(manager.SetChannelUrl(s, old->back().url.c_str()), 0);
        ASSERT_EQ(manager.Connect(s), 0);
    }
}

// A session that refuses its slot's URL (a connect under way) gives the
// slots already changed their old URLs back; a URL refused before any
// session is asked changes no slot.
TEST(SlotUrls, SeveralSlotsTakeTheirUrlsWholeOrNotAtAll) {
    strkitfake::Reset();
    ChannelManager manager(nullptr);
    std::vector<SlotUrl> old, next;
    ASSERT_NO_FATAL_FAILURE(ConnectSlots(manager, 4, &old, &next));
    auto expectOld = [&] {
        for (const SlotUrl& u : old) {
            EXPECT_EQ(strkitfake::SessionUrl(u.slot), u.url) << u.slot;
            EXPECT_EQ(manager.TargetOf(u.slot), (StreamTarget{"10.0.0.1", u.url})) << u.slot;
        }
    };
    strkitfake::SetResult("SetUrl@2", QX_STRKIT_ERR_BUSY);
    EXPECT_EQ(manager.SetChannelUrls(next), QX_STRKIT_ERR_BUSY);
    expectOld();
    strkitfake::SetResult("SetUrl@2", 0);
    next[3].url = "http://10.0.0.2:80:90/41?trans=tcp";
    const int before = strkitfake::CountOf("SetUrl");
    EXPECT_NE(manager.SetChannelUrls(next), 0);
    EXPECT_EQ(strkitfake::CountOf("SetUrl"), before);
    expectOld();
    next[3].url = "http://10.0.0.2:8080/41?trans=tcp";
    ASSERT_EQ(manager.SetChannelUrls(next), 0);
    for (const SlotUrl& u : next) EXPECT_EQ(strkitfake::SessionUrl(u.slot), u.url) << u.slot;
}

// A session that refuses its old URL back is left with none rather than
// the new camera, and its slot says so; the other slots are back as they
// were.
TEST(SlotUrls, ASessionThatRefusesItsOldUrlBackIsLeftWithNone) {
    strkitfake::Reset();
    ChannelManager manager(nullptr);
    std::vector<SlotUrl> old, next;
    ASSERT_NO_FATAL_FAILURE(ConnectSlots(manager, 3, &old, &next));
    strkitfake::SetResult("SetUrl@2", QX_STRKIT_ERR_BUSY);
    strkitfake::SetResult("SetUrl@0:" + old[0].url, QX_STRKIT_ERR_PART);
    EXPECT_EQ(manager.SetChannelUrls(next), QX_STRKIT_ERR_BUSY);
    EXPECT_EQ(strkitfake::SessionUrl(0), "");
    EXPECT_EQ(manager.TargetOf(0), StreamTarget{});
    int32_t count = 0;
    ChannelRecord* table = nullptr;
    ASSERT_EQ(manager.GetChannelTable(&count, &table), 0);
    EXPECT_STREQ(table[0].host, "10.0.0.1");
    EXPECT_STREQ(table[0].DevStream, "11");
    for (int32_t s = 1; s < 3; ++s) {
        EXPECT_EQ(strkitfake::SessionUrl(s), old[s].url) << s;
        EXPECT_EQ(manager.TargetOf(s), (StreamTarget{"10.0.0.1", old[s].url})) << s;
    }
    // Without a URL the slot takes its old one again.
    ASSERT_EQ(manager.SetChannelUrl(0, old[0].url.c_str()), QX_STRKIT_ERR_PART);
    strkitfake::SetResult("SetUrl@0:" + old[0].url, 0);
    ASSERT_EQ(manager.SetChannelUrl(0, old[0].url.c_str()), 0);
    EXPECT_EQ(manager.TargetOf(0), (StreamTarget{"10.0.0.1", old[0].url}));
}

bool NoNames(const char*, uint32_t*) {
    return false;
}

// What the session's rules take (the table the streaming library's readers
// run over), the control takes, and no more.
TEST(SessionRules, TheControlTakesWhatTheSessionTakes) {
    for (const urlcases::UrlCase& c : urlcases::SessionUrlCases()) {
        char host[32] = {};
        char path[24] = {};
        std::string resolved;
        const bool taken =
            ChannelManager::ParseHostAndPath(c.url.c_str(), host, path, NoNames, &resolved) == 0 &&
            ChannelManager::SessionTakes(resolved);
        EXPECT_EQ(taken, c.taken) << c.url;
    }
}

}  // namespace
}  // namespace panoctl
