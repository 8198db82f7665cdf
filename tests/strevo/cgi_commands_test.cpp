// Camera commands through the interface functions against the simulated
// camera: the exact bytes of every request, the reads' events and records,
// and the camera's faulty replies.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "camera_fixture.h"
#include "cgi/detect_cgi_client.h"
#include "live_fixture.h"
#include "ptz/ptz_client.h"

namespace {

using strevotest::CameraCommandTest;

// Takes corners, but the requests carry x, y, width and height. For example, Region("1", 10, 20,
// 110, 70) goes out as -x=10&-y=20&-w=100&-h=50. Threshold 40 and sensitivity 3 are fixed.
QX_STRKIT_DetectAttr Region(const char* name, int32_t left, int32_t top, int32_t right,
                            int32_t bottom) {
    QX_STRKIT_DetectAttr r{};
    // No terminator is copied; it comes from the zeroed r, which holds only while name is shorter
    // than the 32-byte Name field.
    memcpy(r.Name, name, strlen(name));
    r.Left = left;
    r.Top = top;
    r.Right = right;
    r.Bottom = bottom;
    r.Enable = 1;
    r.Threshold = 40;
    r.Sensitivity = 3;
    return r;
}

// Short bounds for a camera that does not answer.
constexpr strevo::CameraTimeouts kShort{2000, 2000, 400};

// Adds typed access to the context's CGI and PTZ parts, so tests can shorten their timeouts, and a
// helper that compares the exact requests a command sends.
class CgiCommandTest : public CameraCommandTest {
protected:
    // dynamic_cast yields null if the context holds some other kind of CGI part.
    strevo::DetectCgiClient* Cgi() {
        return dynamic_cast<strevo::DetectCgiClient*>(
            Context().Part<strevo::CgiPart>(strevo::kPartCgi));
    }
    strevo::PtzCgiClient* Ptz() {
        return dynamic_cast<strevo::PtzCgiClient*>(
            Context().Part<strevo::PtzPart>(strevo::kPartPtz));
    }
    // Runs command and checks the requests it sent, in order.
    void ExpectRequests(const std::function<int32_t()>& command,
                        const std::vector<std::string>& targets, int32_t result = 0) {
        // Counting the requests first means only those this command sent are compared; an empty
        // targets list asserts that nothing went out at all.
        size_t before = RequestCount();
        EXPECT_EQ(command(), result);
        std::vector<std::string> expected;
        for (const std::string& t : targets) expected.push_back(Expected(t));
        EXPECT_EQ(RequestsFrom(before), expected);
    }
};

// Connecting on channel 12 shows which requests carry the stream channel (kinds 4 and 5, -chn=12)
// and which carry a fixed -chn=1.
TEST_F(CgiCommandTest, EveryWriteSendsItsExactRequest) {
    Connect(strevotest::CameraOptions(), 12);
    const QX_STRKIT_DetectAttr two[2] = {Region("1", 10, 20, 110, 70),
                                         Region("zone2", -5, 0, 5, 9)};
    // Kind 1 sends one request per region, in order. The zone2 region, -5..5 by 0..9, goes out as
    // -x=-5&-w=10&-h=9.
    ExpectRequests(
        [&] { return QX_STRKIT_SetDetectedAttr(handle, 1, two, 2); },
        {"/cgi-bin/qx7710/setmdattr.cgi?-act=set&-name=1&-t=40&-s=3&-x=10&-y=20&-w=100&"
         "-h=50&-enable=1&-chn=1&",
         "/cgi-bin/qx7710/setmdattr.cgi?-act=set&-name=zone2&-t=40&-s=3&-x=-5&-y=0&-w=10&"
         "-h=9&-enable=1&-chn=1&"});
    // SetMdAttr with count 1 sends exactly what kind 1 sends for its first region.
    ExpectRequests([&] { return QX_STRKIT_SetMdAttr(handle, two, 1); },
                   {"/cgi-bin/qx7710/setmdattr.cgi?-act=set&-name=1&-t=40&-s=3&-x=10&-y=20&-w=100&"
                    "-h=50&-enable=1&-chn=1&"});
    // Kinds 2 and 3 share one request, which carries no -t threshold.
    for (int kind : {2, 3}) {
        ExpectRequests([&] { return QX_STRKIT_SetDetectedAttr(handle, kind, two, 1); },
                       {"/cgi-bin/qx7710/setodattr.cgi?-act=set&-name=1&-s=3&-x=10&-y=20&-w=100&"
                        "-h=50&-enable=1&-chn=1&"});
    }
    // Kind 4 sends only the first of the two regions, with no name, threshold or sensitivity.
    ExpectRequests([&] { return QX_STRKIT_SetDetectedAttr(handle, 4, two, 2); },
                   {"/cgi-bin/qx7710/setfavorvencattr.cgi?-chn=12&-enable=1&-x=10&-y=20&-w=100&"
                    "-h=50&"});
    ExpectRequests(
        [&] { return QX_STRKIT_SetDetectedAttr(handle, 5, two, 1); },
        {"/cgi-bin/qx7710/setvideocutcfg.cgi?-chn=12&-enable=1&-x=10&-y=20&-w=100&-h=50&"});
    QX_STRKIT_DetectAttr picture[4] = {};
    // Each record's Sensitivity carries one picture setting, so the values are 11, 22, 33 and 44
    // for records 0 to 3.
    for (int i = 0; i < 4; ++i) picture[i].Sensitivity = 11 * (i + 1);
    const char* one[] = {"brightness=11", "Contrast=22", "hue=33", "saturation=44"};
    // Kinds 0 to 3 each send only the setting from their own record; kind 4 sends all four at
    // once; kind 5 is refused before any request is sent.
    for (int kind = 0; kind < 4; ++kind) {
        ExpectRequests([&] { return QX_STRKIT_SetDisplayAttr(handle, kind, picture, 0); },
                       {std::string("/cgi-bin/qx7710/setispcfg.cgi?-chn=1&-") + one[kind] + "&"});
    }
    ExpectRequests([&] { return QX_STRKIT_SetDisplayAttr(handle, 4, picture, 0); },
                   {"/cgi-bin/qx7710/setvicscattr.cgi?-chn=1&-brightness=11&-Contrast=22&-hue=33&"
                    "-saturation=44&"});
    ExpectRequests([&] { return QX_STRKIT_SetDisplayAttr(handle, 5, picture, 0); }, {},
                   QX_STRKIT_ERR_INVALID_ARG);
}

TEST_F(CgiCommandTest, EveryPtzCommandSendsItsExactRequest) {
    Connect(strevotest::CameraOptions());
    const char* words[] = {"up",     "down",    "left",     "right",
                           "leftup", "rightup", "leftdown", "rightdown"};
    // Directions 0 to 7 map to the words in this order; 8 is outside the range and is refused
    // without a request.
    for (int d = 0; d < 8; ++d) {
        ExpectRequests([&] { return QX_STRKIT_PTZRun(handle, d); },
                       {std::string("/cgi-bin/qx7710/ptzctrl.cgi?-step=1&-act=") + words[d]});
    }
    ExpectRequests([&] { return QX_STRKIT_PTZRun(handle, 8); }, {}, QX_STRKIT_ERR_INVALID_ARG);
    // Cruise mode 0 is a horizontal scan and mode 1 a vertical one.
    ExpectRequests([&] { return QX_STRKIT_StartCruise(handle, 0); },
                   {"/cgi-bin/qx7710/param.cgi?cmd=ptzctrl&-act=hscan"});
    ExpectRequests([&] { return QX_STRKIT_StartCruise(handle, 1); },
                   {"/cgi-bin/qx7710/param.cgi?cmd=ptzctrl&-act=vscan"});
    ExpectRequests([&] { return QX_STRKIT_StopPTZ(handle); },
                   {"/cgi-bin/qx7710/param.cgi?cmd=ptzctrl&-act=stop"});
    ExpectRequests([&] { return QX_STRKIT_Home(handle); },
                   {"/cgi-bin/qx7710/param.cgi?cmd=ptzctrl&-act=home"});
    // Preset 8 is accepted and 9 is refused before sending.
    ExpectRequests([&] { return QX_STRKIT_GotoPrePoint(handle, 8); },
                   {"/cgi-bin/qx7710/preset.cgi?-act=goto&-number=8"});
    ExpectRequests([&] { return QX_STRKIT_GotoPrePoint(handle, 9); }, {},
                   QX_STRKIT_ERR_INVALID_ARG);
    QX_STRKIT_PresetPoint preset{};
    preset.Number = 3;
    // The set request always carries -status=1 here; only Number is taken from the record.
    ExpectRequests([&] { return QX_STRKIT_SetPrePoint(handle, &preset); },
                   {"/cgi-bin/qx7710/preset.cgi?-act=set&-number=3&-status=1"});
    ExpectRequests([&] { return QX_STRKIT_SetPrePoint(handle, nullptr); }, {},
                   QX_STRKIT_ERR_NULL_PTR);
}

// Each name holds a character that would alter the query or the header: a space, an ampersand,
// CR/LF, a percent sign, a question mark or a hash. The whole call is refused even though the
// first region is valid, so no earlier region goes out either.
TEST_F(CgiCommandTest, ANameThatWouldChangeTheRequestIsRefusedBeforeAnythingIsSent) {
    Connect(strevotest::CameraOptions());
    for (const char* name : {"a b", "x&-chn=9", "a\r\nHost: evil", "50%", "q?", "h#"}) {
        QX_STRKIT_DetectAttr bad[2] = {Region("1", 0, 0, 1, 1), Region(name, 0, 0, 1, 1)};
        ExpectRequests([&] { return QX_STRKIT_SetDetectedAttr(handle, 1, bad, 2); }, {},
                       QX_STRKIT_ERR_INVALID_ARG);
    }
    // A full 32-byte name without terminator goes out with its 32 bytes only.
    QX_STRKIT_DetectAttr full[2] = {Region("1", 0, 0, 1, 1), Region("1", 0, 0, 1, 1)};
    // All 32 bytes of the name are set and none is a terminator, so the request must stop at the
    // field's size rather than read past it.
    memset(full[0].Name, 'n', sizeof full[0].Name);
    ExpectRequests([&] { return QX_STRKIT_SetDetectedAttr(handle, 2, full, 1); },
                   {"/cgi-bin/qx7710/setodattr.cgi?-act=set&-name=" + std::string(32, 'n') +
                    "&-s=3&-x=0&-y=0&-w=1&-h=1&-enable=1&-chn=1&"});
}

// The reply fills only regions 1 and 3, so count and the event length are 2. Right is x plus w, 16
// + 64 = 80, and Bottom is y plus h, 7 + 9 = 16. Unquoted values such as 3_y=7 parse as well.
// Region 2 stays zeroed.
TEST_F(CgiCommandTest, ReadsRaiseTheDoneEventWithTheirRecords) {
    camsim::Options options = strevotest::CameraOptions();
    options.cgiBodies["getmdattr"] =
        "var 1_x=\"16\";\r\nvar 1_w=\"64\";\r\nvar 3_y=7;\r\nvar 3_h=\"9\";\r\nvar 3_enable=1;\r\n";
    Connect(options);
    QX_STRKIT_DetectAttr regions[4] = {};
    int32_t count = -1;
    size_t before = RequestCount();
    ASSERT_EQ(QX_STRKIT_GetDetectedAttr(handle, 1, regions, &count), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_CGI_DONE));
    EXPECT_EQ(RequestsFrom(before),
              std::vector<std::string>{Expected("/cgi-bin/qx7710/getmdattr.cgi?-chn=1")});
    EXPECT_EQ(Events(QX_STRKIT_EVENT_CGI_DONE)[0].length, 2);
    EXPECT_EQ(count, 2);
    EXPECT_STREQ(regions[0].Name, "1");
    EXPECT_EQ(regions[0].Left, 16);
    EXPECT_EQ(regions[0].Right, 80);
    EXPECT_STREQ(regions[2].Name, "3");
    EXPECT_EQ(regions[2].Top, 7);
    EXPECT_EQ(regions[2].Bottom, 16);
    EXPECT_EQ(regions[2].Enable, 1);
    EXPECT_EQ(regions[1].Name[0], '\0');

    // Kind 7 reads the four picture settings into the records' Sensitivity. The value 5 put in
    // picture[1] is replaced, which shows the read overwrites the caller's records.
    QX_STRKIT_DetectAttr picture[4] = {};
    picture[1].Sensitivity = 5;
    ASSERT_EQ(QX_STRKIT_GetDetectedAttr(handle, 7, picture, &count), 0);
    // Each read raises its own done event, so the second read is the event at index 1.
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_CGI_DONE, 2));
    EXPECT_EQ(Events(QX_STRKIT_EVENT_CGI_DONE)[1].length, 4);
    EXPECT_EQ(picture[0].Sensitivity, 50);
    EXPECT_EQ(picture[1].Sensitivity, 60);
    EXPECT_EQ(picture[3].Sensitivity, 80);
    EXPECT_STREQ(picture[2].Name, " ");

    QX_STRKIT_DetectAttr area[1] = {};
    count = 77;  // a favoured-encoding read reports the caller's count back
    // Kind 4 reads one area, and its event length echoes the count passed in instead of the number
    // of records filled.
    ASSERT_EQ(QX_STRKIT_GetDetectedAttr(handle, 4, area, &count), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_CGI_DONE, 3));
    EXPECT_EQ(Events(QX_STRKIT_EVENT_CGI_DONE)[2].length, 77);
    EXPECT_EQ(area[0].Enable, 1);
    EXPECT_EQ(area[0].Right, 40);
    EXPECT_EQ(area[0].Bottom, 60);
    EXPECT_EQ(area[0].Threshold, 28);
    EXPECT_EQ(area[0].Sensitivity, 1);
    EXPECT_STREQ(area[0].Name, "1");
    // The favoured-encoding read uses the stream channel 11 that Connect chose by default.
    EXPECT_EQ(camera->Requests().back(),
              Expected("/cgi-bin/qx7710/getfavorvencattr.cgi?-chn=11&-act=get"));
}

// The inner read is started from inside the first read's done event, while that event is still
// being raised.
TEST_F(CgiCommandTest, AReadStartedInsideTheDoneEventCompletes) {
    Connect(strevotest::CameraOptions());
    QX_STRKIT_DetectAttr first[4] = {}, second[4] = {};
    int32_t firstCount = 0, secondCount = 0;
    int32_t inner = -1;
    OnNextEvent(QX_STRKIT_EVENT_CGI_DONE,
                [&] { inner = QX_STRKIT_GetDetectedAttr(handle, 7, second, &secondCount); });
    ASSERT_EQ(QX_STRKIT_GetDetectedAttr(handle, 1, first, &firstCount), 0);
    // The watchdog: a deadlock shows as a missing second event.
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_CGI_DONE, 2, 10000));
    EXPECT_EQ(inner, 0);
    // The inner kind 7 read fills all four picture records, and its first Sensitivity matches the
    // 50 of a standalone read.
    EXPECT_EQ(secondCount, 4);
    EXPECT_EQ(second[0].Sensitivity, 50);
}

TEST_F(CgiCommandTest, AReadFromAnotherEventCallbackNeverWaitsForTheWorker) {
    Connect(strevotest::CameraOptions());
    QX_STRKIT_DetectAttr records[4] = {};
    int32_t count = 0;
    int32_t inner = -1;
    // The preset worker's event holds the handle's lock while the CGI read starts.
    OnNextEvent(QX_STRKIT_EVENT_PRESET_LIST,
                [&] { inner = QX_STRKIT_GetDetectedAttr(handle, 7, records, &count); });
    // A null argument is accepted; the preset records arrive through the preset-list event and not
    // through an out parameter.
    ASSERT_EQ(QX_STRKIT_GetPrePointInfo(handle, nullptr), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_CGI_DONE, 1, 10000));
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(count, 4);
}

// Against a silent camera the first read of each worker stays in progress, so a second read
// through the same worker is refused as busy. This holds for the CGI reads (kinds 1 then 2) and
// for the preset list.
TEST_F(CgiCommandTest, ASecondReadWhileTheFirstExchangesIsBusy) {
    camsim::Options options = strevotest::CameraOptions();
    options.cgiFault = camsim::CgiFault::kSilent;
    Connect(options);
    // Both clients get short bounds so the pending exchanges end within the test.
    Cgi()->SetTimeouts(kShort);
    Ptz()->SetTimeouts(kShort);
    QX_STRKIT_DetectAttr records[4] = {};
    int32_t count = 0;
    ASSERT_EQ(QX_STRKIT_GetDetectedAttr(handle, 1, records, &count), 0);
    EXPECT_EQ(QX_STRKIT_GetDetectedAttr(handle, 2, records, &count), QX_STRKIT_ERR_BUSY);
    ASSERT_EQ(QX_STRKIT_GetPrePointInfo(handle, nullptr), 0);
    EXPECT_EQ(QX_STRKIT_GetPrePointInfo(handle, nullptr), QX_STRKIT_ERR_BUSY);
    // A silent camera ends both reads without an event.
    EXPECT_FALSE(WaitForEvent(QX_STRKIT_EVENT_CGI_DONE, 1, 1500));
    EXPECT_TRUE(Events(QX_STRKIT_EVENT_PRESET_LIST).empty());
}

// Region 1's name is 200 characters, longer than the record's name field.
TEST_F(CgiCommandTest, ThePresetListArrivesWithEightTerminatedRecords) {
    camsim::Options options = strevotest::CameraOptions();
    options.cgiBodies["presetlist"] =
        "var 0_name=\"door\";\r\nvar 0_status=\"1\";\r\nvar 1_name=\"" + std::string(200, 'g') +
        "\";\r\nvar 1_status=\"0\";\r\n";
    Connect(options);
    size_t before = RequestCount();
    ASSERT_EQ(QX_STRKIT_GetPrePointInfo(handle, nullptr), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_PRESET_LIST));
    EXPECT_EQ(RequestsFrom(before),
              std::vector<std::string>{Expected("/cgi-bin/qx7710/presetlist.cgi?-act=list")});
    strevotest::SeenEvent event = Events(QX_STRKIT_EVENT_PRESET_LIST)[0];
    // The event always carries eight records, however many the reply names.
    ASSERT_EQ(event.length, 8);
    ASSERT_EQ(event.data.size(), 8 * sizeof(QX_STRKIT_PresetPoint));
    QX_STRKIT_PresetPoint presets[8];
    memcpy(presets, event.data.data(), sizeof presets);
    EXPECT_STREQ(presets[0].Name, "door");
    EXPECT_EQ(presets[0].Status, 1);
    EXPECT_EQ(presets[1].Number, 1);
    // The long name is cut to 127 characters and stays terminated.
    EXPECT_EQ(std::string(presets[1].Name), std::string(127, 'g'));
    // Records the reply does not name must be entirely zero, not just empty in name.
    for (int i = 2; i < 8; ++i) {
        const QX_STRKIT_PresetPoint zero{};
        EXPECT_EQ(memcmp(&presets[i], &zero, sizeof zero), 0) << i;
    }
}

// One fault the simulated camera can inject into its replies, with the outcomes the library must
// give for it.
struct ReplyVariant {
    const char* name;
    camsim::CgiFault fault;
    int32_t writeResult;  // of a picture write and a PTZ step
    bool readEvent;       // whether a read ends with its event
};

class CgiReplyVariantTest : public CgiCommandTest,
                            public ::testing::WithParamInterface<ReplyVariant> {};

// Every write, whether a picture setting, a PTZ step or a kind 4 area, reports the same result for
// a given fault. The read is accepted at once whatever the fault, and its outcome shows only in
// whether the done event arrives.
TEST_P(CgiReplyVariantTest, TheReplyDecidesTheOutcome) {
    camsim::Options options = strevotest::CameraOptions();
    options.cgiFault = GetParam().fault;
    Connect(options);
    Cgi()->SetTimeouts(kShort);
    Ptz()->SetTimeouts(kShort);
    QX_STRKIT_DetectAttr picture[4] = {};
    EXPECT_EQ(QX_STRKIT_SetDisplayAttr(handle, 0, picture, 0), GetParam().writeResult);
    EXPECT_EQ(QX_STRKIT_PTZRun(handle, 0), GetParam().writeResult);
    QX_STRKIT_DetectAttr regions[2] = {Region("1", 0, 0, 1, 1), Region("2", 0, 0, 1, 1)};
    EXPECT_EQ(QX_STRKIT_SetDetectedAttr(handle, 4, regions, 1), GetParam().writeResult);
    int32_t count = 0;
    ASSERT_EQ(QX_STRKIT_GetDetectedAttr(handle, 7, picture, &count), 0);
    // When no event is expected the wait is shortened to 1500 ms, so a false result is reached
    // quickly.
    EXPECT_EQ(WaitForEvent(QX_STRKIT_EVENT_CGI_DONE, 1, GetParam().readEvent ? 10000 : 1500),
              GetParam().readEvent);
    if (GetParam().readEvent) {
        EXPECT_EQ(picture[0].Sensitivity, 50);
        EXPECT_EQ(picture[3].Sensitivity, 80);
    } else {
        // A failed read leaves the caller's records as they were, so Sensitivity stays at its zero
        // value.
        EXPECT_EQ(picture[0].Sensitivity, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, CgiReplyVariantTest,
    ::testing::Values(
        ReplyVariant{"plain", camsim::CgiFault::kNone, 0, true},
        ReplyVariant{"split", camsim::CgiFault::kSplit, 0, true},
        ReplyVariant{"chunked", camsim::CgiFault::kChunked, 0, true},
        ReplyVariant{"refused", camsim::CgiFault::kUnauthorized, QX_STRKIT_ERR_CGI, false},
        ReplyVariant{"compressed", camsim::CgiFault::kCompressed, QX_STRKIT_ERR_CGI, false},
        ReplyVariant{"oversize", camsim::CgiFault::kOversize, QX_STRKIT_ERR_CGI, false},
        ReplyVariant{"silent", camsim::CgiFault::kSilent, QX_STRKIT_ERR_CGI, false}),
    [](const ::testing::TestParamInfo<ReplyVariant>& info) {
        // The variant's name becomes the instance suffix, such as
        // Replies/CgiReplyVariantTest.TheReplyDecidesTheOutcome/silent.
        return std::string(info.param.name);
    });

// This test calls no Connect, so the handle has neither a URL nor a stream.
TEST_F(CgiCommandTest, CommandsBeforeAnyUrlOrConnectionAreRefused) {
    QX_STRKIT_DetectAttr records[4] = {};
    int32_t count = 0;
    // Through the exports, an unconnected handle is refused with not-connected, both for CGI reads
    // and for PTZ commands.
    EXPECT_EQ(QX_STRKIT_GetDetectedAttr(handle, 1, records, &count), QX_STRKIT_ERR_NOT_CONNECTED);
    EXPECT_EQ(QX_STRKIT_Home(handle), QX_STRKIT_ERR_NOT_CONNECTED);
    // Clients built directly with a null context have no URL, so they report no-URL before
    // checking any argument; preset 9, which the export refuses as invalid, still gets no-URL
    // here.
    strevo::PtzCgiClient ptz(nullptr);
    EXPECT_EQ(ptz.Home(), QX_STRKIT_ERR_NO_URL);
    EXPECT_EQ(ptz.GotoPreset(9), QX_STRKIT_ERR_NO_URL);
    strevo::DetectCgiClient cgi(nullptr);
    EXPECT_EQ(cgi.ReadDetectAttr(1, records, &count), QX_STRKIT_ERR_NO_URL);
    EXPECT_EQ(cgi.WriteDisplayAttr(0, records), QX_STRKIT_ERR_NO_URL);
}

}  // namespace
