/*
 * Tests the whole-file and path helpers. Writes must read back exactly, and rewriting must
 * truncate. Missing files and folders must be refused without touching the output. ReplaceFile
 * must move over an existing file. Nested folders are made idempotently. Temporary names must be
 * new, empty and distinct. The module and system folders are located. Every test works in
 * qxtest::ScratchDir.
 */
#include "platform/file.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/text.h"
#include "test_support.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST(FileTest, WritesAndReadsBackWholeFiles) {
    std::string path = plat::JoinPath(qxtest::ScratchDir(), "data.bin");
    std::vector<uint8_t> data(70000);
    // i * 13 truncated to a byte gives a varying pattern, and 70000 bytes is more than 65536, so
    // the data is larger than a 16-bit size can hold.
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 13);
    ASSERT_TRUE(plat::WriteWholeFile(path, data.data(), data.size()));
    EXPECT_TRUE(plat::FileExists(path));
    EXPECT_EQ(plat::FileSize(path), int64_t(data.size()));
    std::vector<uint8_t> back;
    ASSERT_TRUE(plat::ReadWholeFile(path, &back));
    EXPECT_TRUE(back == data);
    // Writing again truncates.
    ASSERT_TRUE(plat::WriteWholeFile(path, "xy", 2));
    ASSERT_TRUE(plat::ReadWholeFile(path, &back));
    EXPECT_EQ(back, Bytes("xy"));
    // A null buffer with size 0 is accepted and empties the file.
    ASSERT_TRUE(plat::WriteWholeFile(path, nullptr, 0));
    EXPECT_EQ(plat::FileSize(path), 0);
    ASSERT_TRUE(plat::ReadWholeFile(path, &back));
    EXPECT_TRUE(back.empty());
}

TEST(FileTest, MissingFilesAndFoldersAreNotFiles) {
    std::string dir = qxtest::ScratchDir();
    std::string missing = plat::JoinPath(dir, "missing.txt");
    std::vector<uint8_t> out = Bytes("keep");
    EXPECT_FALSE(plat::FileExists(missing));
    EXPECT_EQ(plat::FileSize(missing), -1);
    EXPECT_FALSE(plat::ReadWholeFile(missing, &out));
    EXPECT_EQ(out, Bytes("keep"));
    EXPECT_FALSE(plat::RemoveFile(missing));
    // FileExists is false for a folder, and FileSize gives -1 for it, as for a missing file.
    EXPECT_FALSE(plat::FileExists(dir));
    EXPECT_EQ(plat::FileSize(dir), -1);
    EXPECT_FALSE(plat::ReadWholeFile(dir, &out));
    // Writing fails when the parent folder does not exist.
    EXPECT_FALSE(plat::WriteWholeFile(plat::JoinPath(missing, "x"), "a", 1));
}

TEST(FileTest, ReplaceMovesOverAnExistingFile) {
    std::string dir = qxtest::ScratchDir();
    std::string from = plat::JoinPath(dir, "new.cfg");
    std::string to = plat::JoinPath(dir, "live.cfg");
    ASSERT_TRUE(plat::WriteWholeFile(to, "old", 3));
    ASSERT_TRUE(plat::WriteWholeFile(from, "fresh", 5));
    ASSERT_TRUE(plat::ReplaceFile(from, to));
    EXPECT_FALSE(plat::FileExists(from));
    std::vector<uint8_t> back;
    ASSERT_TRUE(plat::ReadWholeFile(to, &back));
    EXPECT_EQ(back, Bytes("fresh"));
    // The first replace removed from, so a second one has nothing to move and fails.
    EXPECT_FALSE(plat::ReplaceFile(from, to));  // nothing left to move
    EXPECT_TRUE(plat::RemoveFile(to));
    EXPECT_FALSE(plat::FileExists(to));
}

TEST(FileTest, MakesNestedDirectories) {
    std::string dir = qxtest::ScratchDir();
    std::string deep = plat::JoinPath(plat::JoinPath(plat::JoinPath(dir, "a"), "b"), "c");
    ASSERT_TRUE(plat::MakeDirectories(deep));
    // Making folders that already exist still succeeds.
    EXPECT_TRUE(plat::MakeDirectories(deep));  // already there
    ASSERT_TRUE(plat::WriteWholeFile(plat::JoinPath(deep, "f"), "1", 1));
    // The path runs through the file f, so the folders cannot be made.
    EXPECT_FALSE(plat::MakeDirectories(plat::JoinPath(plat::JoinPath(deep, "f"), "g")));
    // An empty path is refused.
    EXPECT_FALSE(plat::MakeDirectories(""));
}

TEST(FileTest, TempFilesAreNewAndDistinct) {
    std::string dir = qxtest::ScratchDir();
    std::set<std::string> names;
    for (int i = 0; i < 3; ++i) {
        std::string name = plat::MakeTempFileIn(dir, "rec");
        ASSERT_FALSE(name.empty());
        EXPECT_TRUE(plat::FileExists(name));
        EXPECT_EQ(plat::FileSize(name), 0);
        // Each temporary name lies directly in the folder it was asked for.
        EXPECT_EQ(plat::DirName(name), dir);
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 3u);
    // A folder that does not exist gives an empty name.
    EXPECT_EQ(plat::MakeTempFileIn(plat::JoinPath(dir, "missing"), "rec"), "");
}

TEST(FileTest, ModuleDirectoryHoldsThisProgram) {
    // The executable's file name depends on whether the build targets Windows.
    std::string program = qxtest::kWindows ? "platform_tests.exe" : "platform_tests";
    EXPECT_TRUE(plat::FileExists(plat::JoinPath(plat::ModuleDirectory(), program)))
        << plat::ModuleDirectory();
}

}  // namespace

TEST(FileTest, SystemDirectoryIsTheSystem32Folder) {
    const std::string folder = plat::LowerText(plat::SystemDirectory());
    ASSERT_GE(folder.size(), 8u);
    EXPECT_EQ(folder.substr(folder.size() - 8), "system32") << folder;
    EXPECT_EQ(folder.substr(1, 2), ":\\") << folder;
}
