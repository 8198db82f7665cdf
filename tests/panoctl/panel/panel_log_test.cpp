// The control's diagnostic log: what a page or a camera puts in a line is
// written escaped, and no number of lines takes the file past its limit.
#include "panel/panel_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file.h"
#include "test_support.h"

namespace panoctl {
namespace {

std::string FileText(const std::string& path) {
    std::vector<uint8_t> bytes;
    plat::ReadWholeFile(path, &bytes);
    return std::string(bytes.begin(), bytes.end());
}

TEST(PanelLog, ControlCharactersAreEscapedAndOnlyTheLineEndIsKept) {
    struct Case {
        std::string line;
        std::string written;
    };
    const Case cases[] = {
        {"plain \r\n", "plain \r\n"},
        {"no end", "no end\r\n"},
        {"C:\\a.bin\r\n\r\nSend it?\r\n", "C:\\a.bin\\x0D\\x0A\\x0D\\x0ASend it?\r\n"},
        {std::string("nul\0tab\tdel\x7F", 12), "nul\\x00tab\\x09del\\x7F\r\n"},
        {"bare\n", "bare\\x0A\r\n"},
        {"\xB9\xE9 stay", "\xB9\xE9 stay\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(PanelLogText(c.line), c.written) << c.line;
}

TEST(PanelLog, LongLinesAreCutBeforeAnEscape) {
    const std::string cut = PanelLogText(std::string(5000, 'a'));
    EXPECT_EQ(cut, std::string(kPanelLogLineBytes, 'a') + "...\r\n");
    // An escape that would cross the cut is left out whole.
    const std::string breaks = PanelLogText(std::string(kPanelLogLineBytes - 2, 'a') + "\n\n");
    EXPECT_EQ(breaks, std::string(kPanelLogLineBytes - 2, 'a') + "...\r\n");
}

// A page looping on a refusal writes far more than the limit: the file never
// holds more, and what it holds ends with the latest whole line.
TEST(PanelLog, ALoopOfLinesNeverTakesTheFilePastTheLimit) {
    const std::string path = qxtest::ScratchDir() + "/panoview.log";
    constexpr uint64_t kLimit = 64 * 1024;
    PanelLog log;
    ASSERT_TRUE(log.Open(path, kLimit));
    const std::string line = "refused \"" + std::string(3000, 'p') + "\r\n\r\n\" the user said no";
    int64_t largest = 0;
    for (int i = 0; i < 200; ++i) {
        log.WriteLine(line + std::to_string(i) + "\r\n");
        largest = std::max(largest, plat::FileSize(path));
    }
    EXPECT_LE(largest, int64_t(kLimit));
    EXPECT_GT(largest, int64_t(kLimit) - 2 * int64_t(kPanelLogLineBytes));
    const std::string text = FileText(path);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(text.find("\r\n\r\n"), std::string::npos) << "no line of the page's own";
    EXPECT_EQ(text.compare(0, 9, "refused \""), 0) << "the file starts with a whole line";
}

TEST(PanelLog, OpeningEmptiesTheFileAndAClosedLogWritesNothing) {
    const std::string path = qxtest::ScratchDir() + "/panoview.log";
    ASSERT_TRUE(plat::WriteWholeFile(path, "old\r\n", 5));
    PanelLog log;
    ASSERT_TRUE(log.Open(path));
    EXPECT_EQ(FileText(path), "");
    log.WriteLine("one\r\n");
    log.Close();
    log.WriteLine("two\r\n");
    EXPECT_EQ(FileText(path), "one\r\n");
    PanelLog never;
    never.WriteLine("nowhere");
}

}  // namespace
}  // namespace panoctl
