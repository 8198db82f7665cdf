// The 64-bit file stream and the free-space query: positions past 2 and 4 GiB
// in sparse files (where a 32-bit long would wrap), create-new refusing a
// taken name, temporary files that vanish on close.
#include "platform/file_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/file.h"
#include "test_support.h"

namespace {

// 1 << 30 = 1073741824 bytes.
constexpr int64_t kGiB = int64_t(1) << 30;

// Counts every entry in dir; it is used to show that temporary files are gone.
size_t EntriesIn(const std::string& dir) {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        (void)entry;
        ++count;
    }
    return count;
}

TEST(FileStreamTest, WritesSeeksAndReadsBack) {
    const std::string path = plat::JoinPath(qxtest::ScratchDir(), "data.bin");
    plat::FileStream file;
    ASSERT_TRUE(file.Open(path, plat::FileStream::Mode::kCreate));
    EXPECT_EQ(file.Tell(), 0);
    ASSERT_TRUE(file.Write("abcdefgh", 8));
    EXPECT_EQ(file.Tell(), 8);
    EXPECT_EQ(file.Size(), 8);
    ASSERT_TRUE(file.Seek(2, plat::SeekFrom::kBegin));
    ASSERT_TRUE(file.Write("XY", 2));
    // The size is 8, so -3 from the end puts the position at 5, and a 4-byte read gets only the 3
    // bytes "fgh".
    ASSERT_TRUE(file.Seek(-3, plat::SeekFrom::kEnd));
    char tail[4] = {};
    EXPECT_EQ(file.Read(tail, 4), 3u);  // short at the end
    EXPECT_STREQ(tail, "fgh");
    // The read left the position at 8, so -8 from the current position goes back to 0.
    ASSERT_TRUE(file.Seek(-8, plat::SeekFrom::kCurrent));
    char all[9] = {};
    EXPECT_EQ(file.Read(all, 8), 8u);
    EXPECT_STREQ(all, "abXYefgh");
    ASSERT_TRUE(file.Seek(5, plat::SeekFrom::kBegin));
    // Truncate cuts the file at the current position, 5, leaving "abXYe".
    ASSERT_TRUE(file.Truncate());
    EXPECT_EQ(file.Size(), 5);
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    // A closed stream reports its position as -1.
    EXPECT_EQ(file.Tell(), -1);
    EXPECT_EQ(plat::FileSize(path), 5);

    ASSERT_TRUE(file.Open(path, plat::FileStream::Mode::kRead));
    EXPECT_FALSE(file.Write("z", 1));  // read only
    EXPECT_EQ(file.Size(), 5);
}

TEST(FileStreamTest, CreateNewRefusesATakenNameAndReadNeedsAFile) {
    const std::string dir = qxtest::ScratchDir();
    const std::string path = plat::JoinPath(dir, "taken.avi");
    plat::FileStream file;
    // kRead and kReadWrite both need the file to exist already.
    EXPECT_FALSE(file.Open(path, plat::FileStream::Mode::kRead));
    EXPECT_FALSE(file.Open(path, plat::FileStream::Mode::kReadWrite));
    ASSERT_TRUE(plat::WriteWholeFile(path, "keep", 4));
    // kCreateNew fails on a name that is taken, and the next line checks that the file's 4 bytes
    // are left as they were.
    EXPECT_FALSE(file.Open(path, plat::FileStream::Mode::kCreateNew));
    EXPECT_EQ(plat::FileSize(path), 4);  // untouched
    // A folder cannot be opened as a stream.
    EXPECT_FALSE(file.Open(dir, plat::FileStream::Mode::kRead));
    ASSERT_TRUE(file.Open(plat::JoinPath(dir, "fresh.avi"), plat::FileStream::Mode::kCreateNew));
}

TEST(FileStreamTest, TemporaryFilesAreApartAndGoneAtClose) {
    const std::string dir = qxtest::ScratchDir();
    plat::FileStream a, b;
    ASSERT_TRUE(a.OpenTemporary(dir, "idx"));
    // Both temporary files share a folder and a prefix but get distinct names, since the next
    // lines show their contents stay apart.
    ASSERT_TRUE(b.OpenTemporary(dir, "idx"));
    ASSERT_TRUE(a.Write("first", 5));
    ASSERT_TRUE(b.Write("second", 6));
    ASSERT_TRUE(a.Seek(0, plat::SeekFrom::kBegin));
    char back[6] = {};
    EXPECT_EQ(a.Read(back, 5), 5u);
    EXPECT_STREQ(back, "first");
    EXPECT_EQ(b.Size(), 6);
    a.Close();
    b.Close();
    // The test expects the scratch folder to hold nothing else, so a count of 0 shows that both
    // temporaries were removed at Close.
    EXPECT_EQ(EntriesIn(dir), 0u);
    plat::FileStream c;
    // A folder that does not exist gives no temporary file.
    EXPECT_FALSE(c.OpenTemporary(plat::JoinPath(dir, "missing"), "idx"));
}

// Sparse: only the written blocks take room on the disk.
TEST(FileStreamTest, PositionsPastFourGiBInASparseFile) {
    const std::string path = plat::JoinPath(qxtest::ScratchDir(), "big.bin");
    plat::FileStream file;
    ASSERT_TRUE(file.Open(path, plat::FileStream::Mode::kCreate));
    struct Mark {
        int64_t at;
        const char* text;
    };
    // "two" runs from 2 GiB - 3 and ends exactly at 2^31; "straddle" (8 bytes from 4 GiB - 4)
    // crosses 2^32; "five" ends at 5 GiB + 7, the file's size.
    const Mark marks[] = {
        {2 * kGiB - 3, "two"}, {4 * kGiB - 4, "straddle"}, {5 * kGiB + 3, "five"}};
    for (const Mark& m : marks) {
        ASSERT_TRUE(file.Seek(m.at, plat::SeekFrom::kBegin));
        EXPECT_EQ(file.Tell(), m.at);
        ASSERT_TRUE(file.Write(m.text, std::strlen(m.text)));
        EXPECT_EQ(file.Tell(), m.at + int64_t(std::strlen(m.text)));
    }
    const int64_t end = 5 * kGiB + 7;
    EXPECT_EQ(file.Size(), end);
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(plat::FileSize(path), end);

    ASSERT_TRUE(file.Open(path, plat::FileStream::Mode::kRead));
    for (const Mark& m : marks) {
        char back[16] = {};
        ASSERT_TRUE(file.Seek(m.at, plat::SeekFrom::kBegin));
        EXPECT_EQ(file.Read(back, std::strlen(m.text)), std::strlen(m.text));
        EXPECT_STREQ(back, m.text);
    }
    // -4 from the end 5 GiB + 7 gives 5 GiB + 3, the start of "five".
    ASSERT_TRUE(file.Seek(-4, plat::SeekFrom::kEnd));
    EXPECT_EQ(file.Tell(), 5 * kGiB + 3);
    // 3 GiB lies in a hole that was never written, so it reads back as zeros, overwriting the ones
    // set in the buffer.
    ASSERT_TRUE(file.Seek(3 * kGiB, plat::SeekFrom::kBegin));
    char zeros[4] = {1, 1, 1, 1};
    EXPECT_EQ(file.Read(zeros, 4), 4u);
    EXPECT_EQ(std::memcmp(zeros, "\0\0\0\0", 4), 0);
    file.Close();
    EXPECT_TRUE(plat::RemoveFile(path));
}

TEST(FileStreamTest, FreeSpaceOfTheScratchDisk) {
    uint64_t bytes = 0;
    ASSERT_TRUE(plat::QueryFreeDiskBytes(qxtest::ScratchDir(), &bytes));
    EXPECT_GT(bytes, 0u);
    // A null output pointer makes the query fail.
    EXPECT_FALSE(plat::QueryFreeDiskBytes(qxtest::ScratchDir(), nullptr));
}

}  // namespace
