// Which folder the free-space query is given: the nearest one of the path
// that exists, in a form the host's query takes on every kind of drive (a
// share's root with its trailing backslash). Path text only: the folders
// that "exist" are the case's, so the table reads the same on every host.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/file_stream.h"
#include "test_support.h"

namespace {

struct FolderCase {
    const char* path;
    std::set<std::string> existing;
    const char* asked;
};

void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << '"' << c.path << '"';
}

class FreeSpaceFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(FreeSpaceFolderTest, AsksTheNearestFolderThatExists) {
    const FolderCase& c = GetParam();
    std::vector<std::string> looked;
    const std::string asked = plat::FreeSpaceFolder(c.path, [&](const std::string& folder) {
        looked.push_back(folder);
        return c.existing.count(folder) != 0;
    });
    EXPECT_EQ(asked, c.asked);
    // Nothing above the answer was looked at: the walk stops at the first.
    for (const std::string& folder : looked) EXPECT_GE(folder.size(), asked.size()) << folder;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FreeSpaceFolderTest,
    ::testing::Values(
        // A drive letter: the folder, else the drive's root with its backslash.
        FolderCase{"C:\\rec\\a.avi", {"C:\\rec\\"}, "C:\\rec\\"},
        FolderCase{"C:\\a.avi", {}, "C:\\"}, FolderCase{"C:", {}, "C:\\"},
        FolderCase{"C:\\", {}, "C:\\"}, FolderCase{"c:/rec/a.avi", {"c:\\rec\\"}, "c:\\rec\\"},
        // A folder that exists is asked about itself, with or without its
        // separator; a file is asked about its folder.
        FolderCase{"D:\\floor", {"D:\\floor\\"}, "D:\\floor\\"},
        FolderCase{"D:\\floor\\", {"D:\\floor\\"}, "D:\\floor\\"},
        FolderCase{"D:\\floor\\r.avi", {"D:\\floor\\"}, "D:\\floor\\"},
        // Folders not yet made: the nearest one made, else the root.
        FolderCase{"D:\\Record\\26_12_14\\127.0.0.2\\3\\RecordAt_26_12_14_08_30_00.avi",
                   {"D:\\Record\\"},
                   "D:\\Record\\"},
        FolderCase{
            "D:\\Record\\26_12_14\\127.0.0.2\\3\\RecordAt_26_12_14_08_30_00.avi", {}, "D:\\"},
        // A share: its root keeps the trailing backslash the query needs.
        FolderCase{"\\\\server\\share\\rec\\a.avi", {}, "\\\\server\\share\\"},
        FolderCase{"\\\\server\\share", {}, "\\\\server\\share\\"},
        FolderCase{"\\\\server\\share\\", {}, "\\\\server\\share\\"},
        FolderCase{"\\\\server\\share\\rec\\new\\a.avi",
                   {"\\\\server\\share\\rec\\"},
                   "\\\\server\\share\\rec\\"},
        // Relative: the nearest made, else the current folder.
        FolderCase{"rec\\new\\a.avi", {"rec\\"}, "rec\\"}, FolderCase{"rec\\new\\a.avi", {}, ".\\"},
        FolderCase{"a.avi", {}, "./"}, FolderCase{"", {}, "./"},
        // The host's own paths (a drive mapped onto a POSIX folder).
        FolderCase{"/srv/floor/Record/a.avi", {"/srv/floor/"}, "/srv/floor/"},
        FolderCase{"/srv/floor/Record/a.avi", {}, "/"}),
    [](const auto& info) { return qxtest::CaseName(info.index, info.param.path); });

// The real disk: a folder not yet made reads the disk of the nearest one
// that exists; a share that cannot be reached gives no answer.
TEST(FreeSpaceQuery, ReadsTheNearestFolderOfAPathNotYetMade) {
    const std::string scratch = qxtest::ScratchDir();
    uint64_t here = 0, below = 0;
    ASSERT_TRUE(plat::QueryFreeDiskBytes(scratch, &here));
    ASSERT_TRUE(plat::QueryFreeDiskBytes(scratch + "/Record/26_12_14/127.0.0.2/3/a.avi", &below));
    EXPECT_GT(below, 0u);
    // The same disk, give or take what others write meanwhile.
    EXPECT_LT(below > here ? below - here : here - below, uint64_t(1) << 30);
    uint64_t share = 0;
    EXPECT_FALSE(plat::QueryFreeDiskBytes("\\\\qx-no-such-server\\share\\a.avi", &share));
}

}  // namespace
