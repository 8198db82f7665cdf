// The live panel's texts and checks: channel URLs, file names, the rate
// label, the record dialog's path checks and the snapshot header.
#include "panel/panel_texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace panoctl {
namespace {

// A port of 0 gets the default 80 (":80" is added), while a nonzero port such as 554 is added as
// given after a colon.
TEST(PanelTexts, AddressWithoutPortGetsPortEighty) {
    const std::string url = ChannelUrl(BaseUrl("http://10.0.0.5", 0), "1");
    EXPECT_EQ(url, "http://10.0.0.5:80/1?trans=tcp&username=ejrih&password=k31860");
    EXPECT_EQ(BaseUrl("http://cam", 554), "http://cam:554");
}

// An address that already names a port keeps it and the port argument is ignored. SlotPath gives
// the slot number plus one followed by "1": 0 gives "11" and 15 gives "161".
TEST(PanelTexts, AddressWithPortKeepsIt) {
    EXPECT_EQ(BaseUrl("rtsp://10.0.0.5:8554", 80), "rtsp://10.0.0.5:8554");
    EXPECT_EQ(SlotPath(0), "11");
    EXPECT_EQ(SlotPath(1), "21");
    EXPECT_EQ(SlotPath(15), "161");
}

TEST(PanelTexts, OverLongUrlsAreRefused) {
    // A 300-character host pushes the channel URL past the limit; 259 characters fit and 260 do
    // not.
    const std::string base = BaseUrl("http://" + std::string(300, 'a'), 80);
    EXPECT_FALSE(UrlFits(ChannelUrl(base, "1")));
    EXPECT_TRUE(UrlFits(std::string(259, 'x')));
    EXPECT_FALSE(UrlFits(std::string(260, 'x')));
}

TEST(PanelTexts, TimeStampedNames) {
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so 111 and 6 mean 2011 and July. Snapshot names
    // use the four-digit year and pad 45 milliseconds to "045"; record names use the two-digit
    // year.
    t.tm_year = 111;
    t.tm_mon = 6;
    t.tm_mday = 5;
    t.tm_hour = 9;
    t.tm_min = 3;
    t.tm_sec = 7;
    EXPECT_EQ(SnapshotFileName(t, 45), "2011_07_05_09_03_07_045.jpg");
    EXPECT_EQ(RecordFileName(t), "RecordAt_11_07_05_09_03_07.avi");
    EXPECT_EQ(RateLabel(0, 0), "0kbps, 0fps");
}

TEST(PanelTexts, StatusTextLength) {
    // A null status text counts as fitting; 31 characters fit and 32 do not.
    EXPECT_TRUE(StatusTextFits(nullptr));
    EXPECT_TRUE(StatusTextFits(std::string(31, 'a').c_str()));
    EXPECT_FALSE(StatusTextFits(std::string(32, 'a').c_str()));
}

TEST(PanelTexts, RecordPathChecks) {
    // Only "d:\rec" exists, so the last case passes the name checks and fails on the folder.
    auto exists = [](const std::string& folder) { return folder == "d:\\rec"; };
    struct Case {
        const char* path;
        const char* problem;
    };
    // An empty problem means the path is accepted. Each other case breaks one rule: wrong
    // extension, empty name, no folder, missing folder.
    const Case cases[] = {{"d:\\rec\\a.avi", ""},
                          {"d:\\rec\\a.mp4", "error extended name of file!"},
                          {"d:\\rec\\.avi", "error name of file!"},
                          {"a.avi", "error path of file!"},
                          {"d:\\none\\a.avi", "Path not exists!"}};
    for (const Case& c : cases) EXPECT_EQ(RecordPathProblem(c.path, exists), c.problem) << c.path;
    // The folder keeps its trailing backslash.
    EXPECT_EQ(FolderOf("d:\\rec\\a.avi"), "d:\\rec\\");
}

// Builds a 24-bit picture: 54 header bytes, then h rows each padded to a multiple of four bytes,
// with every pixel byte set to 0x40.
std::vector<uint8_t> Bmp(int w, int h) {
    // Rounds a row up to four bytes: w = 5 gives 15, plus 3 is 18, masked down to 16; w = 16 gives
    // 48 unchanged.
    const size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
    std::vector<uint8_t> b(54 + stride * h, 0x40);
    // Writes v little-endian, low byte first.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put32(2, uint32_t(b.size()));
    put32(6, 0);
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(w));
    put32(22, uint32_t(h));
    // One plane and 24 bits per pixel, then compression 0 at offset 30.
    b[26] = 1, b[27] = 0, b[28] = 24, b[29] = 0;
    put32(30, 0);
    return b;
}

TEST(PanelTexts, SnapshotHeaderIsCheckedAgainstItsBytes) {
    std::vector<uint8_t> good = Bmp(16, 16);
    SnapshotPicture p;
    ASSERT_TRUE(ReadSnapshotPicture(good.data(), good.size(), &p));
    EXPECT_EQ(p.width, 16);
    EXPECT_EQ(p.pixelOffset, 54u);
    // 54 bytes hold the headers but none of the rows.
    EXPECT_FALSE(ReadSnapshotPicture(good.data(), 54, &p));
    EXPECT_FALSE(ReadSnapshotPicture(nullptr, 100, &p));
    EXPECT_FALSE(ReadSnapshotPicture(good.data(), good.size() - 1, &p));  // rows cut short

    struct Patch {
        size_t at;
        uint32_t value;
    };
    // Each patch overwrites one header word (pixel offset, header size, width or height) with a
    // value out of range or too small. Each must be refused.
    const Patch bad[] = {{10, 0xFFFFFF00u}, {10, 20},          {14, 0x7FFFFFFFu},
                         {18, 0x40000000u}, {22, 0xFFFFFFF0u}, {18, 0}};
    for (const Patch& patch : bad) {
        std::vector<uint8_t> b = good;
        // The copy is patched, so good stays intact for the next case.
        for (int i = 0; i < 4; ++i) b[patch.at + i] = uint8_t(patch.value >> (8 * i));
        EXPECT_FALSE(ReadSnapshotPicture(b.data(), b.size(), &p)) << patch.at;
    }
}

}  // namespace
}  // namespace panoctl
