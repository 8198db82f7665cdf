// The channel manager against the stand-in of the streaming interface and a
// name lookup of the test's own.
#include "channels/channel_manager.h"

#include <gtest/gtest.h>

#include <cstring>

#include "conf_fixture.h"
#include "config/config_wrapper.h"
#include "strkit_fake.h"

namespace panoctl {
namespace {

// Counts FakeLookup calls. SetUp resets it for each test.
int g_lookups = 0;
// Resolves only "cam.example". Every other name fails, which SetChannelUrl reports as -1.
bool FakeLookup(const char* name, uint32_t* address) {
    ++g_lookups;
    if (std::strcmp(name, "cam.example") != 0) return false;
    *address = 0x0A000007;  // 10.0.0.7
    return true;
}

// Turns a number into an HWND value. It is never a real window, only a distinct value for
// BindChannelWindow.
HWND Window(intptr_t n) {
    return reinterpret_cast<HWND>(n);
}

constexpr char kPanelUrl[] = "http://cam.example:8080/2?trans=tcp&username=ejrih&password=k31860";

class Channels : public ::testing::Test {
protected:
    void SetUp() override {
        strkitfake::Reset();
        g_lookups = 0;
    }
};

// Trace: the first SetChannelUrl finds no handle, so no SetUrl call is made. Connect makes the
// handle and passes the URL, and the second SetChannelUrl passes it again. That gives two SetUrl
// calls, yet the name is looked up once. Both calls carry the resolved address with port, path and
// query kept.
TEST_F(Channels, TheResolvedAddressGoesToTheLibraryOncePerUrl) {
    ChannelManager m(nullptr, &FakeLookup);
    ASSERT_EQ(m.SetChannelUrl(0, kPanelUrl), 0);
    ASSERT_EQ(m.Connect(0), 0);
    EXPECT_EQ(m.SetChannelUrl(0, kPanelUrl), 0);
    EXPECT_EQ(g_lookups, 1);
    const auto calls = strkitfake::Calls();
    int urls = 0;
    for (const auto& c : calls) {
        if (c.name != "SetUrl") continue;
        ++urls;
        EXPECT_EQ(c.text, "http://10.0.0.7:8080/2?trans=tcp&username=ejrih&password=k31860");
    }
    EXPECT_EQ(urls, 2);
    int32_t count = 0;
    ChannelRecord* table = nullptr;
    ASSERT_EQ(m.GetChannelTable(&count, &table), 0);
    EXPECT_STREQ(table[0].host, "10.0.0.7");
    EXPECT_STREQ(table[0].DevStream, "2");
}

// Wrong scheme, an unknown name and the broadcast address give -1. Embedded quote and line-break
// characters give kChnmErrBadUrl. None of these reaches the library.
TEST_F(Channels, RefusedUrls) {
    ChannelManager m(nullptr, &FakeLookup);
    EXPECT_EQ(m.SetChannelUrl(0, "ftp://10.0.0.1/1"), -1);
    EXPECT_EQ(m.SetChannelUrl(0, "http://unknown.host/1"), -1);
    EXPECT_EQ(m.SetChannelUrl(0, "http://255.255.255.255/1"), -1);
    EXPECT_EQ(m.SetChannelUrl(0, "http://10.0.0.1/1\"\r\n[0]"), kChnmErrBadUrl);
    EXPECT_EQ(m.SetChannelUrl(16, kPanelUrl), kChnmErrSlot);
    EXPECT_EQ(m.SetChannelUrl(0, nullptr), kChnmErrNullPtr);
    EXPECT_EQ(strkitfake::CountOf("SetUrl"), 0);
}

TEST_F(Channels, AUrlWithoutPathKeepsTheOldPath) {
    ChannelManager m(nullptr, &FakeLookup);
    // The second URL has a port but no path, so only the host changes and DevStream stays "5".
    ASSERT_EQ(m.SetChannelUrl(3, "rtsp://10.0.0.1/5"), 0);
    ASSERT_EQ(m.SetChannelUrl(3, "rtsp://10.0.0.2:554"), 0);
    int32_t count = 0;
    ChannelRecord* table = nullptr;
    m.GetChannelTable(&count, &table);
    EXPECT_STREQ(table[3].host, "10.0.0.2");
    EXPECT_STREQ(table[3].DevStream, "5");
}

struct CredentialCase {
    const char* url;
    const char* user;
    const char* password;
};

// The query order of username and password does not matter. A 40-character user is cut to 31
// characters plus the terminator of the 32-byte field. A missing password leaves the buffer's "-"
// untouched.
TEST_F(Channels, CredentialsAreCopiedWithinTheirFields) {
    const CredentialCase cases[] = {
        {"http://h/1?x&username=bob&password=pw", "bob", "pw"},
        {"http://h/1?x&password=pw&username=bob", "bob", "pw"},  // password first
        {"http://h/1?x&username="
         "0123456789012345678901234567890123456789",
         "0123456789012345678901234567890", "-"},
    };
    ChannelManager m(nullptr, &FakeLookup);
    for (const auto& c : cases) {
        char user[32] = "-", password[32] = "-";
        EXPECT_EQ(m.ParseCredentials(c.url, user, password), 0) << c.url;
        EXPECT_STREQ(user, c.user) << c.url;
        EXPECT_STREQ(password, c.password) << c.url;
    }
    char user[32], password[32];
    // A URL without credentials gives -1. A non-web scheme gives kChnmErrBadUrl.
    EXPECT_EQ(m.ParseCredentials("http://h/1", user, password), -1);
    EXPECT_EQ(m.ParseCredentials("tcp://h/1", user, password), kChnmErrBadUrl);
}

// Binding windows and setting URLs make no handles. Binding window 102 again to slot 2 is refused.
// Before Connect, slot queries give kChnmErrNoHandle. After Connect, each slot has one handle and
// one SetWnd call.
TEST_F(Channels, HandlesAreMadeWhenASlotConnects) {
    ChannelManager m(nullptr, &FakeLookup);
    for (int32_t s = 0; s < kChannelSlots; ++s) {
        ASSERT_EQ(m.BindChannelWindow(s, Window(100 + s)), 0);
        ASSERT_EQ(m.SetChannelUrl(s, "http://10.0.0.1/1"), 0);
    }
    EXPECT_EQ(strkitfake::LiveHandles(), 0);
    EXPECT_EQ(m.BindChannelWindow(2, Window(102)), kChnmErrSameWindow);
    QX_STRKIT_Handle h = nullptr;
    EXPECT_EQ(m.GetHandle(2, &h), kChnmErrNoHandle);
    EXPECT_EQ(m.GetState(2, 0, nullptr), kChnmErrNoHandle);
    for (int32_t s = 0; s < kChannelSlots; ++s) ASSERT_EQ(m.Connect(s), 0);
    EXPECT_EQ(strkitfake::LiveHandles(), kChannelSlots);
    EXPECT_EQ(strkitfake::CountOf("SetWnd"), kChannelSlots);
    EXPECT_EQ(m.GetHandle(15, &h), 0);
    EXPECT_EQ(m.GetHandle(16, &h), kChnmErrSlot);
    EXPECT_EQ(h, nullptr);
}

TEST_F(Channels, AConnectWithoutMemoryFailsWithACode) {
    ChannelManager m(nullptr, &FakeLookup);
    // When Initialize fails, Connect returns the library's code and never calls Connect. After the
    // result is reset, the same slot connects.
    strkitfake::SetResult("Initialize", QX_STRKIT_ERR_PART);
    EXPECT_EQ(m.Connect(4), QX_STRKIT_ERR_PART);
    EXPECT_EQ(strkitfake::CountOf("Connect"), 0);
    strkitfake::SetResult("Initialize", 0);
    EXPECT_EQ(m.Connect(4), 0);
}

// Second argument 2 to Snap, and layout 4, are out of range. The pane count is 0 until a layout is
// set, and layout 2 gives 9. PauseResume returns 0 here without calling Pause or Resume.
TEST_F(Channels, WrappersCheckTheirArguments) {
    ChannelManager m(nullptr, &FakeLookup);
    ASSERT_EQ(m.Connect(1), 0);
    uint8_t buffer[4];
    int32_t size = 4;
    EXPECT_EQ(m.Snap(1, 2, buffer, &size, 0), kChnmErrRange);
    EXPECT_EQ(m.Snap(1, 1, nullptr, &size, 0), kChnmErrNullPtr);
    EXPECT_EQ(m.Rec(1, nullptr, 4, 0), kChnmErrNullArg);
    EXPECT_EQ(m.Rec(1, "C:\\rec.avi", 4, 0), 0);
    EXPECT_EQ(m.SetLayout(4), kChnmErrRange);
    EXPECT_EQ(m.GetPaneCount(), 0);
    EXPECT_EQ(m.SetLayout(2), 0);
    EXPECT_EQ(m.GetPaneCount(), 9);
    EXPECT_EQ(m.PauseResume(1, 5, 1), 0);
    EXPECT_EQ(strkitfake::CountOf("Pause") + strkitfake::CountOf("Resume"), 0);
}

TEST_F(Channels, MuteFollowsSuccessfulCalls) {
    ChannelManager m(nullptr, &FakeLookup);
    ASSERT_EQ(m.Connect(0), 0);
    int32_t count = 0;
    ChannelRecord* table = nullptr;
    m.GetChannelTable(&count, &table);
    EXPECT_EQ(m.SetMute(0, 0, 1), 0);
    EXPECT_EQ(table[0].isMute, 0);
    // A failing SetMute returns the library's code and leaves isMute as it was.
    strkitfake::SetResult("SetMute", QX_STRKIT_ERR_MUTE);
    EXPECT_EQ(m.SetMute(0, 0, 0), QX_STRKIT_ERR_MUTE);
    EXPECT_EQ(table[0].isMute, 0);
}

TEST_F(Channels, SettingsRoundTripAndKeepUnknownItems) {
    // "mine" is a key the manager does not use. The block ends the first manager and config before
    // the file is read back.
    ConfFolder f("chnm_settings", "[chnm]\r\nshowtype=3\r\nmine=kept\r\n");
    {
        ConfigWrapper config(f.folder);
        ChannelManager m(&config, &FakeLookup);
        int32_t kind = 0;
        ASSERT_EQ(m.LoadLayout(&kind), 0);
        EXPECT_EQ(kind, 3);
        ASSERT_EQ(m.BindChannelWindow(5, Window(55)), 0);
        ASSERT_EQ(m.SetChannelUrl(5, "http://10.1.2.3/7"), 0);
        EXPECT_EQ(m.SaveSettings(), 0);
    }
    const std::string file = f.Read("chnm.ini");
    EXPECT_NE(file.find("mine"), std::string::npos);
    ConfigWrapper config(f.folder);
    ChannelManager again(&config, &FakeLookup);
    int32_t count = 0;
    ChannelRecord* table = nullptr;
    again.GetChannelTable(&count, &table);
    EXPECT_STREQ(table[5].host, "10.1.2.3");
    EXPECT_STREQ(table[5].DevStream, "7");
    EXPECT_EQ(table[4].isMute, 0);  // missing at the first load: its default
}

TEST_F(Channels, AFailedSaveReportsItsCode) {
    ConfFolder f("chnm_savefail");
    ConfigWrapper config(f.folder);
    ChannelManager m(&config, &FakeLookup);
    // With the file blocked the save fails with kChnmErrSave. A manager built without a config
    // answers both save and load with kChnmErrNoList.
    ASSERT_TRUE(f.Block("chnm.ini"));
    EXPECT_EQ(m.SaveSettings(), kChnmErrSave);
    ChannelManager none(nullptr, &FakeLookup);
    EXPECT_EQ(none.SaveSettings(), kChnmErrNoList);
    int32_t kind = 0;
    EXPECT_EQ(none.LoadLayout(&kind), kChnmErrNoList);
}

}  // namespace
}  // namespace panoctl

namespace panoctl {
namespace {

// MouseMove is refused before Connect and then passes x, y and flags followed by the rectangle's
// four values. EnableMdSetting becomes an EnablePic named "MD Setting". EndSelectPic returns 0
// without adding a call, so EnablePic stays last.
TEST_F(Channels, DrawingCallsPassTheirValuesInOrder) {
    ChannelManager m(nullptr, &FakeLookup);
    EXPECT_EQ(m.MouseMove(6, 1, 2, 3, QX_STRKIT_Rect{4, 5, 6, 7}), kChnmErrNoHandle);
    ASSERT_EQ(m.Connect(6), 0);
    EXPECT_EQ(m.MouseMove(6, 1, 2, 3, QX_STRKIT_Rect{4, 5, 6, 7}), 0);
    EXPECT_EQ(m.EnableMdSetting(6, 1, 1), 0);
    EXPECT_EQ(m.EndSelectPic(6, 0, 0), 0);
    EXPECT_EQ(m.SelectPic(-1, 0, 0), kChnmErrSlot);
    const auto calls = strkitfake::Calls();
    ASSERT_GE(calls.size(), 2u);
    const auto& move = calls[calls.size() - 2];
    EXPECT_EQ(move.name, "MouseMove");
    EXPECT_EQ(move.args, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(calls.back().name, "EnablePic");
    EXPECT_EQ(calls.back().text, "MD Setting");
    EXPECT_EQ(calls.back().args, (std::vector<int32_t>{1, 1}));
}

}  // namespace
}  // namespace panoctl
