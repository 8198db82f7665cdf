/*
 * Checks the file logger through one LogQueue record per test: Log_Init sets the level limit,
 * message size, output flags, file path and a size limit, Log_Write formats and appends one line,
 * and Log_Destroy in TearDown ends the record. Each test writes into a scratch file and reads the
 * raw bytes back. Between them they cover the line layout, level filtering, cutting long messages,
 * emptying or keeping a file that already exists, refusal of a second Init, and turning file
 * output off when the file can't be opened.
 */
#include "log/logger.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <regex>
#include <string>
#include <vector>

#include "platform/file.h"
#include "test_support.h"

namespace strevo {
namespace {

std::string ReadText(const std::string& path) {
    std::vector<uint8_t> bytes;
    plat::ReadWholeFile(path, &bytes);
    return std::string(bytes.begin(), bytes.end());
}

// Packs the variadic arguments into a va_list, which Log_Write takes in the way vprintf does.
void Write(LogQueue* log, const char* module, uint32_t level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    Log_Write(log, module, level, format, args);
    va_end(args);
}

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override { path = qxtest::ScratchDir() + "/test.log"; }
    void TearDown() override { Log_Destroy(&log); }
    std::string path;
    LogQueue log;
};

// The file is a C runtime text stream: on Windows every "\n" a message
// brings reaches the disk as "\r\n" (so "\r\n" as "\r\r\n"), as in any log
// the library has written there; elsewhere the bytes are the message's own.
std::string OnDisk(const std::string& text) {
#ifdef _WIN32
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
#else
    return text;
#endif
}

// A ctime-style stamp: weekday, month, a space-padded day, hh:mm:ss and a four-digit year.
const char kTime[] =
    "(Sun|Mon|Tue|Wed|Thu|Fri|Sat) "
    "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
    "[ 123][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}";

TEST_F(LoggerTest, LinesHaveModuleLevelTimeAndMessage) {
    ASSERT_EQ(Log_Init(&log, kLogDebug, 512, kLogToFile, path.c_str(), 3000), 0);
    // Module and level are padded on the left to six columns ("[  live]", "[  WARN]"), a null
    // module prints as six spaces, and kLogNoLevel leaves out the level field.
    Write(&log, "live", kLogWarn, "value %d\r\n", 42);
    Write(&log, "x", kLogNoLevel, "plain\n");
    Write(&log, nullptr, kLogCritical, "c\n");
    std::string text = ReadText(path);
    std::regex line(std::string("\\[  live\\]\\[  WARN\\]\\[") + kTime + "\\]:value 42" +
                    OnDisk("\r\n") + "\\[     x\\]\\[" + kTime + "\\]:plain" + OnDisk("\n") +
                    "\\[      \\]\\[CRITICAL\\]\\[" + kTime + "\\]:c" + OnDisk("\n"));
    EXPECT_TRUE(std::regex_match(text, line)) << text;
}

TEST_F(LoggerTest, LevelsAboveTheRecordsLevelAreNotWritten) {
    ASSERT_EQ(Log_Init(&log, kLogDebug, 512, kLogToFile, path.c_str(), 3000), 0);
    // Levels 8 and 200 are above the kLogDebug limit and are dropped; kLogDebug itself is still
    // written.
    Write(&log, "m", 8, "eight\n");
    Write(&log, "m", kLogDebug, "seven\n");
    Write(&log, "m", 200, "far\n");
    std::string text = ReadText(path);
    EXPECT_EQ(text.find("eight"), std::string::npos);
    EXPECT_EQ(text.find("far"), std::string::npos);
    EXPECT_NE(text.find("[ DEBUG]"), std::string::npos);
}

TEST_F(LoggerTest, FullFileIsEmptiedBeforeTheNextLine) {
    ASSERT_TRUE(plat::WriteWholeFile(path, std::string(800, 'z').data(), 800));
    // With a size limit of 1, the 800-byte file already there counts as full and is emptied before
    // "fresh" is written, while the 4-byte file in the next test is kept.
    ASSERT_EQ(Log_Init(&log, kLogDebug, 512, kLogToFile, path.c_str(), 1), 0);
    Write(&log, "m", kLogInfo, "fresh\n");
    std::string text = ReadText(path);
    EXPECT_EQ(text.find('z'), std::string::npos);
    EXPECT_NE(text.find("fresh"), std::string::npos);
}

TEST_F(LoggerTest, SmallFileIsAppendedTo) {
    ASSERT_TRUE(plat::WriteWholeFile(path, "old\n", 4));
    ASSERT_EQ(Log_Init(&log, kLogDebug, 512, kLogToFile, path.c_str(), 1), 0);
    Write(&log, "m", kLogInfo, "new\n");
    EXPECT_EQ(ReadText(path).rfind("old\n", 0), 0u);
}

TEST_F(LoggerTest, LongMessagesAreCut) {
    // A MessageSize of 16 keeps 15 characters and the terminator, so 100 'q's become 15. With no
    // newline in the message, the file ends right after them.
    ASSERT_EQ(Log_Init(&log, kLogDebug, 16, kLogToFile, path.c_str(), 3000), 0);
    Write(&log, "m", kLogInfo, "%s", std::string(100, 'q').c_str());
    std::string text = ReadText(path);
    EXPECT_EQ(text.substr(text.find("]:") + 2), std::string(15, 'q'));
}

TEST_F(LoggerTest, SecondInitIsRefusedAndChangesNothing) {
    ASSERT_EQ(Log_Init(&log, kLogError, 512, kLogToFile, path.c_str(), 3000), 0);
    // The refused second Init must leave the level and message size from the first one.
    EXPECT_EQ(Log_Init(&log, kLogDebug, 64, 0, nullptr, 1), -1);
    EXPECT_EQ(log.ucLogLevel, kLogError);
    EXPECT_EQ(log.MessageSize, 512u);
    // A null record is refused as well.
    EXPECT_EQ(Log_Init(nullptr, 7, 512, 0, nullptr, 1), -1);
}

TEST_F(LoggerTest, UnopenableFileTurnsFileOutputOff) {
    // A file stands where the log's folder would have to be.
    ASSERT_TRUE(plat::WriteWholeFile(path, "x", 1));
    // Opening fails because a path component is a regular file. Init still returns 0 but clears
    // u8OuttoFile, so later writes go nowhere and the file keeps its single byte.
    ASSERT_EQ(Log_Init(&log, kLogDebug, 512, kLogToFile, (path + "/no/such").c_str(), 3000), 0);
    EXPECT_EQ(log.u8OuttoFile, 0);
    Write(&log, "m", kLogInfo, "dropped\n");
    EXPECT_EQ(ReadText(path), "x");
}

}  // namespace
}  // namespace strevo
