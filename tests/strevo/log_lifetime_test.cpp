// The library log is shared by every handle of the process and lives while
// any handle does; its writers are kept apart.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "log/logger.h"
#include "platform/file.h"
#include "platform/thread.h"
#include "player_standin.h"
#include "qx_strkit.h"
#include "test_support.h"

namespace {

const char kLogPath[] = "C:\\windows\\system32\\QxIpcameraSysLog.txt";

// Reads every byte of the library's log file into a string, so a test can search the lines written
// so far.
std::string LogText() {
    std::vector<uint8_t> bytes;
    plat::ReadWholeFile(plat::NativePath(kLogPath), &bytes);
    return std::string(bytes.begin(), bytes.end());
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    // Each search restarts one byte after the previous hit, so overlapping matches count: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class LogLifetimeTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef _WIN32
        // Natively drive C: is a folder of this test's own.
        setenv("QX_DRIVE_C", qxtest::ScratchDir().c_str(), 1);
#endif
        plat::RemoveFile(plat::NativePath(kLogPath));
        standin::Reset();
        ASSERT_EQ(strevo::Log_Users(), 0);
    }
};

TEST_F(LogLifetimeTest, LogLivesWhileAnyHandleDoes) {
    QX_STRKIT_Handle a = nullptr;
    QX_STRKIT_Handle b = nullptr;
    ASSERT_EQ(QX_STRKIT_Initialize(&a), 0);
    EXPECT_EQ(strevo::Log_Users(), 1);
    ASSERT_EQ(QX_STRKIT_Initialize(&b), 0);
    EXPECT_EQ(strevo::Log_Users(), 2);
    std::string text = LogText();
    // rfind from position 0 matches only at the start, so the file must begin with this line.
    EXPECT_EQ(text.rfind("[log pointer][ DEBUG][", 0), 0u) << text;
    // Exactly one "reinint" line after two Initialize calls: the second handle joins the log that
    // is already running.
    EXPECT_EQ(Count(text, "]:reinint "), 1u) << text;

    ASSERT_EQ(QX_STRKIT_Uninitialize(a), 0);
    EXPECT_EQ(strevo::Log_Users(), 1);
    // Written from the test with no handle of its own; it still reaches the file because b keeps
    // the log alive.
    strevo::Log_Print("test", strevo::kLogInfo, "after the first release\n");
    EXPECT_NE(LogText().find("[  test][  INFO]"), std::string::npos);

    ASSERT_EQ(QX_STRKIT_Uninitialize(b), 0);
    EXPECT_EQ(strevo::Log_Users(), 0);
    strevo::Log_Print("test", strevo::kLogInfo, "with no handle\n");
    // With the user count at zero the print is dropped rather than written.
    EXPECT_EQ(LogText().find("with no handle"), std::string::npos);

    // The next handle starts the log again, without a "reinint" line.
    ASSERT_EQ(QX_STRKIT_Initialize(&a), 0);
    // The first "reinint" line is still in the file and no second one has been added.
    EXPECT_EQ(Count(LogText(), "]:reinint "), 1u);
    ASSERT_EQ(QX_STRKIT_Uninitialize(a), 0);
}

TEST_F(LogLifetimeTest, WritersOnOtherThreadsSurviveHandleReleases) {
    QX_STRKIT_Handle keeper = nullptr;
    ASSERT_EQ(QX_STRKIT_Initialize(&keeper), 0);
    std::atomic<bool> stop{false};
    // Three writers; each stops after 100000 lines or as soon as stop is set.
    std::vector<plat::Thread> writers(3);
    for (auto& w : writers) {
        w.Start([&stop] {
            for (int i = 0; i < 100000 && !stop; ++i) {
                strevo::Log_Print("writer", strevo::kLogDebug, "line %d\n", i);
            }
        });
    }
    // Fifty short-lived handles on top of keeper, so the user count goes between 1 and 2 while the
    // writers print.
    for (int i = 0; i < 50; ++i) {
        QX_STRKIT_Handle h = nullptr;
        ASSERT_EQ(QX_STRKIT_Initialize(&h), 0);
        ASSERT_EQ(QX_STRKIT_Uninitialize(h), 0);
    }
    ASSERT_EQ(QX_STRKIT_Uninitialize(keeper), 0);  // the last release, while they write
    // With keeper gone, each pair takes the count from 0 to 1 and back, ending and restarting the
    // log while the writers keep printing.
    for (int i = 0; i < 50; ++i) {
        QX_STRKIT_Handle h = nullptr;
        ASSERT_EQ(QX_STRKIT_Initialize(&h), 0);
        ASSERT_EQ(QX_STRKIT_Uninitialize(h), 0);
    }
    stop = true;
    for (auto& w : writers) w.Join();
    EXPECT_EQ(strevo::Log_Users(), 0);
    // Every line written is whole: serialised writers never interleave.
    std::string text = LogText();
    size_t lines = 0;
    // Only text up to the last newline is checked; each whole line must begin with "[", as every
    // line the logger writes does.
    for (size_t at = 0, next; (next = text.find('\n', at)) != std::string::npos; at = next + 1) {
        std::string line = text.substr(at, next - at);
        EXPECT_EQ(line.rfind("[", 0), 0u) << line;
        ++lines;
    }
    // Ensures the loop above checked something, since an empty file would pass it.
    EXPECT_GT(lines, 0u);
}

}  // namespace
