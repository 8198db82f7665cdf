// The live session's readers of camera text: URL, detection text, data
// messages and the recording path.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/socket.h"
#include "session/data_message.h"
#include "session/detection_text.h"
#include "session/record_path.h"
#include "session/session_url.h"
#include "talk/talk_url.h"
#include "url_cases.h"

namespace {

using strevo::CameraAddress;

// Counts every call to CameraName; a test resets it to 0 first, since it is global and also bumped
// by the other tests.
int gLookups = 0;
bool CameraName(const char* name, uint32_t* address) {
    ++gLookups;
    if (std::string(name) != "cam.example") return false;
    *address = plat::Ipv4(127, 0, 0, 7);
    return true;
}

// One row of the grammar table: result is the expected return, and the expected fields are
// compared only when it is 0, so refusal rows give just the URL and the code.
struct UrlCase {
    std::string url;
    int32_t result;
    const char* host = "";
    uint32_t port = 0;
    int32_t channel = 0;
    const char* user = "";
    const char* password = "";
};

CameraAddress Previous() {
    CameraAddress a;
    strcpy(a.Host, "127.0.0.2");
    a.Port = 81;
    a.Channel = 5;
    strcpy(a.User, "old");
    strcpy(a.Password, "oldpw");
    return a;
}

TEST(SessionUrl, GrammarAndRefusals) {
    const int32_t bad = QX_STRKIT_ERR_INVALID_ARG;
    // 40 characters of user; the accepting row expects only the first 31, so an overlong user is
    // cut rather than refused.
    const std::string longUser(40, 'u');
    // Among the refusals: port 65536, port 0, an empty port, and 4294967377, which is 2^32 + 81
    // and would read as 81 if cut to 32 bits. A space or CR LF in the user, an upper-case scheme
    // and a 128-character URL are refused too.
    const UrlCase cases[] = {
        {"http://192.168.1.10:8080/11?trans=tcp&username=admin&password=secret", 0, "192.168.1.10",
         8080, 11, "admin", "secret"},
        {"http://10.0.0.1/12", 0, "10.0.0.1", 81, 12, "old", "oldpw"},
        {"rtsp://10.0.0.1", 0, "10.0.0.1", 81, 5, "old", "oldpw"},
        {"http://cam.example:90/3", 0, "127.0.0.7", 90, 3, "old", "oldpw"},
        {"http://10.0.0.1/1?&password=pw", 0, "10.0.0.1", 81, 1, "old", "pw"},
        // "&password=" before "username=": each runs to its own "&" or end.
        {"http://10.0.0.1/1?&password=pw&username=me", 0, "10.0.0.1", 81, 1, "me", "pw"},
        {"http://10.0.0.1/1?username=" + longUser, 0, "10.0.0.1", 81, 1,
         "uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu", "oldpw"},
        {"ftp://10.0.0.1/1", bad},
        {"HTTP://10.0.0.1/1", bad},
        {"http://nowhere/1", bad},
        {"http://10.0.0.1:65536/1", bad},
        {"http://10.0.0.1:0/1", bad},
        {"http://10.0.0.1:4294967377/1", bad},
        {"http://10.0.0.1:/1", bad},
        {"http://10.0.0.1/1?username=a b", bad},
        {"http://10.0.0.1/1?username=a\r\nX: y", bad},
        {"http://10.0.0.1/" + std::string(112, '1'), bad},  // 128 characters
    };
    for (const UrlCase& c : cases) {
        CameraAddress a = Previous();
        EXPECT_EQ(strevo::ParseSessionUrl(c.url.c_str(), &a, CameraName), c.result) << c.url;
        const CameraAddress want = c.result == 0 ? a : Previous();
        if (c.result != 0) {
            // A refused URL must leave every byte of the address as it was, so any write made
            // before the refusal shows here.
            EXPECT_EQ(memcmp(&a, &want, sizeof a), 0) << c.url << ": refused but changed";
            continue;
        }
        EXPECT_STREQ(a.Host, c.host) << c.url;
        EXPECT_EQ(a.Port, c.port) << c.url;
        EXPECT_EQ(a.Channel, c.channel) << c.url;
        EXPECT_STREQ(a.User, c.user) << c.url;
        EXPECT_STREQ(a.Password, c.password) << c.url;
    }
}

TEST(SessionUrl, DottedAddressIsNeverLookedUp) {
    CameraAddress a;
    gLookups = 0;
    EXPECT_EQ(strevo::ParseSessionUrl("http://127.0.0.3:80/1", &a, CameraName), 0);
    EXPECT_EQ(gLookups, 0);
    EXPECT_STREQ(a.Host, "127.0.0.3");
    // An 18-character prefix plus 109 makes 127, the longest length accepted, one under the
    // 128-character URL refused in the table.
    const std::string longest = "http://10.0.0.1/1?" + std::string(109, 'x');  // 127
    EXPECT_EQ(strevo::ParseSessionUrl(longest.c_str(), &a, CameraName), 0);
}

// Resolver that fails every name, so the shared table is read with no lookup available.
bool NoNames(const char*, uint32_t*) {
    return false;
}

// One table for the session, the talk and the control: what the session
// takes, the talk reads as the same camera (address, port and channel).
TEST(SessionUrl, TheSharedTableIsReadAlikeBySessionAndTalk) {
    // The talk protocol's URLs are longer than this.
    constexpr size_t kTalkShortest = 19;
    for (const urlcases::UrlCase& c : urlcases::SessionUrlCases()) {
        CameraAddress session;
        const int32_t read = strevo::ParseSessionUrl(c.url.c_str(), &session, NoNames);
        EXPECT_EQ(read == 0, c.taken) << c.url;
        if (read != 0) continue;
        strevo::TalkUrlParts talk;
        // The talk reader refuses URLs under 19 characters (TalkUrlTest takes 19 and refuses 18),
        // so short rows the session took are checked only for that refusal.
        if (c.url.size() < kTalkShortest) {
            EXPECT_EQ(strevo::TalkUrl_Read(c.url.c_str(), &talk), -1) << c.url;
            continue;
        }
        ASSERT_EQ(strevo::TalkUrl_Read(c.url.c_str(), &talk), 0) << c.url;
        EXPECT_STREQ(talk.peer, session.Host) << c.url;
        EXPECT_EQ(talk.port, session.Port) << c.url;
        EXPECT_EQ(talk.channel, session.Channel) << c.url;
    }
}

TEST(DetectionText, RecordsAreReadWithSaturationWithinCapacity) {
    QX_STRKIT_DetectAttr r[4];
    // 0x55 in every byte exposes any field the parser neither clears nor writes; count starts at
    // -1 for the same reason.
    memset(r, 0x55, sizeof r);
    int32_t count = -1;
    // From 10-20-30-40 the test expects Right 40 and Bottom 60, so the last two numbers are added
    // to left and top. In the second record 2147483647 + 9 and 2147483647 + 99999999999 both stop
    // at 2147483647. "tail" is not counted.
    const char text[] = "motion1-10-20-30-40|x-2147483647-2147483647-9-99999999999|tail";
    ASSERT_EQ(strevo::ParseDetectionText(text, sizeof text, 4, r, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(r[0].Name, "motion1");
    EXPECT_EQ(r[0].Left, 10);
    EXPECT_EQ(r[0].Top, 20);
    EXPECT_EQ(r[0].Right, 40);
    EXPECT_EQ(r[0].Bottom, 60);
    EXPECT_EQ(r[0].Enable, 1);
    EXPECT_EQ(r[0].Threshold, 0);  // cleared before parsing
    EXPECT_EQ(r[1].Right, 2147483647);
    EXPECT_EQ(r[1].Bottom, 2147483647);
    // The third slot lies within capacity but is never filled, yet it is cleared too, so Enable
    // reads 0 rather than 0x55 bytes.
    EXPECT_EQ(r[2].Enable, 0);
    // Capacity bounds the records; the length bounds the text.
    ASSERT_EQ(strevo::ParseDetectionText("a-1-1-1-1|b-2-2-2-2|", 20, 1, r, &count), 0);
    EXPECT_EQ(count, 1);
    // Length 9 covers "a-1-1-1-1" but not its bar, and no record is counted.
    ASSERT_EQ(strevo::ParseDetectionText("a-1-1-1-1|b-2-2-2-2|", 9, 4, r, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(strevo::ParseDetectionText(nullptr, 1, 4, r, &count), QX_STRKIT_ERR_NULL_PTR);
}

// Builds a binary data message of length bytes. The type goes little-endian into bytes 4 to 7, and
// the rest of the first 32 bytes stay zero. Each later byte holds the low byte of its own index.
std::vector<uint8_t> Binary(uint32_t type, size_t length) {
    std::vector<uint8_t> m(length, 0);
    for (int i = 0; i < 4; ++i) m[4 + i] = uint8_t(type >> (8 * i));
    for (size_t i = 32; i < length; ++i) m[i] = uint8_t(i);
    return m;
}

TEST(DataMessage, TextsAndRecordsAreTold) {
    struct Case {
        std::vector<uint8_t> bytes;
        strevo::DataMessageKind kind;
        int32_t event;
    };
    using K = strevo::DataMessageKind;
    const std::string motion = "m-1-2-3-4|";
    const std::string occlusion = "o-1-2-3-4|";
    // Type 0x2001 is taken at 96 bytes but not at 100, and 0x3004 is taken at exactly 32 with an
    // empty payload. The eight-byte row carries type 0x2001 in bytes 4 to 7 but is shorter than a
    // header.
    const Case cases[] = {
        {std::vector<uint8_t>(motion.begin(), motion.end()), K::kMotionText, 0},
        {std::vector<uint8_t>(occlusion.begin(), occlusion.end()), K::kOcclusionText, 0},
        {Binary(0x2001, 96), K::kRecord, QX_STRKIT_EVENT_PEA_ALARM},
        {Binary(0x2001, 100), K::kNone, 0},
        {Binary(0x3001, 16420), K::kRecord, QX_STRKIT_EVENT_PEA_TARGETS},
        {Binary(0x3004, 32), K::kRecord, QX_STRKIT_EVENT_VFD_FACES},
        {Binary(0x3004, 31), K::kNone, 0},  // no full header
        {{1, 2, 0, 0, 0x01, 0x20, 0, 0}, K::kNone, 0},
        {{'x'}, K::kNone, 0},
    };
    for (const Case& c : cases) {
        const strevo::DataMessage m = strevo::ClassifyDataMessage(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(int(m.kind), int(c.kind)) << c.bytes.size();
        if (c.kind == K::kRecord) {
            EXPECT_EQ(m.event, c.event);
            // The payload is everything after the 32-byte header and must fit in the block size
            // the classifier reports.
            EXPECT_EQ(m.payloadLength, c.bytes.size() - 32);
            EXPECT_LE(m.payloadLength, m.blockSize);
        }
    }
}

TEST(RecordPath, FolderChainAndRefusals) {
    strevo::RecordPlan plan;
    ASSERT_TRUE(
        strevo::PlanRecordPath("F:\\v\\RecordAt_10_12_09_08_00_00.avi", "127.0.0.1", 11, &plan));
    // Folders run from the outermost inward: Record, then the date taken from the name, then the
    // address, then the channel. Each ends in a backslash, and the file lies in the last one.
    const std::vector<std::string> folders = {"F:\\v\\Record\\", "F:\\v\\Record\\10_12_09\\",
                                              "F:\\v\\Record\\10_12_09\\127.0.0.1\\",
                                              "F:\\v\\Record\\10_12_09\\127.0.0.1\\11\\"};
    EXPECT_EQ(plan.folders, folders);
    EXPECT_EQ(plan.file, folders.back() + "RecordAt_10_12_09_08_00_00.avi");
    // A short name or one whose "date" could leave the folder gets none.
    for (const char* name : {"F:\\a.avi", "F:\\RecordAt_........x.avi"}) {
        ASSERT_TRUE(strevo::PlanRecordPath(name, "127.0.0.1", 1, &plan)) << name;
        EXPECT_EQ(plan.folders.size(), 3u) << name;
        EXPECT_EQ(plan.folders[1], "F:\\Record\\127.0.0.1\\") << name;
    }
    // A name of 253 characters is refused outright.
    EXPECT_FALSE(strevo::PlanRecordPath("F:\\" + std::string(250, 'n'), "127.0.0.1", 1, &plan));
}

}  // namespace
