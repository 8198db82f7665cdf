/*
 * Checks the platform path helpers against tables of inputs. NativePath maps drive-letter paths
 * onto host directories, DirName cuts the last path component, and JoinPath adds a separator. On
 * POSIX the fixture sets the variable for drive D and clears the one for drive E before every row,
 * so each expected path depends on that setup. On Windows, NativePath must return its input
 * unchanged. Each row's test name is built from its index and path by a support helper.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/file.h"
#include "test_support.h"

namespace {

// One table row: the input path and the result NativePath must give on a non-Windows host.
struct NativeCase {
    const char* path;
    const char* posix;  // expected on POSIX; Windows keeps the path as it is
};

// Lets gtest print a failing row as its quoted input path rather than as the raw bytes of the
// struct.
void PrintTo(const NativeCase& c, std::ostream* os) {
    *os << '"' << c.path << '"';
}

// Drive D comes from the environment, drive E falls back to /tmp.
class NativePathTest : public ::testing::TestWithParam<NativeCase> {
protected:
    // Runs before every parameterised row, so each row sees the same environment whatever an
    // earlier row did.
    void SetUp() override {
#ifndef _WIN32
        // The final 1 overwrites any value already set. The trailing slash is kept, yet
        // "D:\\config.cfg" must give "/srv/dee/config.cfg" with one slash and "D:" must give
        // "/srv/dee", so the mapping merges or drops that slash.
        setenv("QX_DRIVE_D", "/srv/dee/", 1);
        // With E unset, its rows show the fallback directory under /tmp.
        unsetenv("QX_DRIVE_E");
#endif
    }
};

TEST_P(NativePathTest, MapsDrivePathsOntoTheHost) {
    const NativeCase& c = GetParam();
    // A Windows host expects the input back verbatim, so the posix column is not used there.
    EXPECT_EQ(plat::NativePath(c.path), qxtest::kWindows ? c.path : c.posix) << c.path;
}

// Lower-case drive letters map like upper-case ones. "C:relative" has no separator after the colon
// and stays as it is. "1:\\x" has no letter drive, so only its backslash turns into a slash. Empty
// text stays empty.
INSTANTIATE_TEST_SUITE_P(
    Table, NativePathTest,
    ::testing::Values(NativeCase{"D:\\config.cfg", "/srv/dee/config.cfg"},
                      NativeCase{"d:\\Rec\\a.avi", "/srv/dee/Rec/a.avi"},
                      NativeCase{"D:/x/y", "/srv/dee/x/y"}, NativeCase{"D:\\", "/srv/dee/"},
                      NativeCase{"D:", "/srv/dee"}, NativeCase{"E:\\a\\b", "/tmp/qx-drive-e/a/b"},
                      NativeCase{"e:\\", "/tmp/qx-drive-e/"},
                      NativeCase{"C:relative", "C:relative"},
                      NativeCase{"dir\\file.txt", "dir/file.txt"},
                      NativeCase{"/already/native", "/already/native"}, NativeCase{"1:\\x", "1:/x"},
                      NativeCase{"", ""}),
    [](const auto& info) { return qxtest::CaseName(info.index, info.param.path); });

// One row: the input path and the directory DirName must return for it.
struct DirCase {
    const char* path;
    const char* dir;
};

void PrintTo(const DirCase& c, std::ostream* os) {
    *os << '"' << c.path << '"';
}

class DirNameTest : public ::testing::TestWithParam<DirCase> {};

TEST_P(DirNameTest, CutsTheLastName) {
    // Both separators count, so "a\\b/c" is cut at the later '/'. A bare name or empty text gives
    // ".". A root keeps its separator: "/x" gives "/" and "C:\\x" gives "C:\\".
    EXPECT_EQ(plat::DirName(GetParam().path), GetParam().dir) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(Table, DirNameTest,
                         ::testing::Values(DirCase{"a\\b\\c.txt", "a\\b"}, DirCase{"a/b/c", "a/b"},
                                           DirCase{"a\\b/c", "a\\b"}, DirCase{"c.txt", "."},
                                           DirCase{"", "."}, DirCase{"/x", "/"},
                                           DirCase{"C:\\x", "C:\\"}, DirCase{"C:\\a\\x", "C:\\a"}),
                         [](const auto& info) {
                             return qxtest::CaseName(info.index, info.param.path);
                         });

// The host separator is added only when the first part has none at its end. An existing '/' or
// '\\' is kept on any host, and an empty first part returns the second unchanged.
TEST(JoinPathTest, AddsOneSeparatorOfTheHost) {
    const std::string sep = qxtest::kWindows ? "\\" : "/";
    EXPECT_EQ(plat::JoinPath("a", "b.txt"), "a" + sep + "b.txt");
    EXPECT_EQ(plat::JoinPath("a/", "b"), "a/b");
    EXPECT_EQ(plat::JoinPath("a\\", "b"), "a\\b");
    EXPECT_EQ(plat::JoinPath("", "b"), "b");
}

}  // namespace
