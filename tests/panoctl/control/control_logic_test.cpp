// The control's own logic around its live panel: the place it asks of its
// container for set-up pages and for the video size a page wants; the
// programs it starts beside itself, one instance each.
#include "control/control_logic.h"

#include <tlhelp32.h>

#include <vector>

#include "control_fixture.h"
#include "test_support.h"

namespace panoctltest {
namespace {

using panohost::LongArg;

class WithPanel : public HostedControl {
protected:
    void SetUp() override {
        HostedControl::SetUp();
        if (!HasPanel()) GTEST_SKIP() << "the live panel is a stand-in that is never created";
    }
};

TEST_F(WithPanel, SetWndPosAsksForTheVideoSizePlusTheBarsOnce) {
    CallLong(L"SetWndPos", {LongArg(10), LongArg(20), LongArg(650), LongArg(380)});
    ASSERT_EQ(host_->PosRectChanges(), 1);
    const RECT asked = host_->LastPosRect();
    EXPECT_EQ(asked.right - asked.left, 644);
    EXPECT_EQ(asked.bottom - asked.top, 394);
    // The same size again changes nothing.
    CallLong(L"SetWndPos", {LongArg(0), LongArg(0), LongArg(640), LongArg(360)});
    EXPECT_EQ(host_->PosRectChanges(), 1);
}

TEST_F(WithPanel, ClosingWithoutAnOpenPageIsRefusedAndOtherTagsDoNothing) {
    EXPECT_EQ(CallLong(L"OpenSetPage", {LongArg(0)}), LONG(0xA1888003));
    EXPECT_EQ(CallLong(L"OpenSetPage", {LongArg(9)}), 0);
    EXPECT_EQ(CallLong(L"OpenSetPage", {LongArg(8)}), 0);
    EXPECT_EQ(host_->PosRectChanges(), 0);
}

TEST_F(WithPanel, ASetUpPageOnlyLowersTheBottomAndClosingItPutsThePlaceBack) {
    const RECT before = host_->LastPosRect();
    EXPECT_EQ(CallLong(L"OpenSetPage", {LongArg(3)}), 0);
    ASSERT_EQ(host_->PosRectChanges(), 1);
    const RECT open = host_->LastPosRect();
    EXPECT_EQ(open.left, before.left);
    EXPECT_EQ(open.top, before.top);
    EXPECT_EQ(open.right, before.right);
    EXPECT_GE(open.bottom, before.bottom);  // by the page's height
    EXPECT_EQ(CallLong(L"OpenSetPage", {LongArg(0)}), 0);
    ASSERT_EQ(host_->PosRectChanges(), 2);
    EXPECT_EQ(host_->LastPosRect().bottom, before.bottom);
    EXPECT_EQ(CallLong(L"OpenSetPage", {LongArg(0)}), LONG(0xA1888003));
}

// The processes now running the program of that file name.
std::vector<DWORD> Running(const char* name) {
    std::vector<DWORD> found;
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return found;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32First(snapshot, &entry); more;
         more = ::Process32Next(snapshot, &entry))
        if (::lstrcmpiA(entry.szExeFile, name) == 0) found.push_back(entry.th32ProcessID);
    ::CloseHandle(snapshot);
    return found;
}

bool EndProcess(DWORD id) {
    HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
    if (process == nullptr) return false;
    ::TerminateProcess(process, 0);
    const bool ended = ::WaitForSingleObject(process, 10000) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return ended;
}

// A page calling the launch in a loop starts one instance; once it ended,
// the next call starts a new one.
TEST(ProgramLaunch, OneInstanceRunsAtATime) {
    const char* const kProgram = "launch_probe_once.exe";
    const std::string folder = qxtest::ScratchDir() + "\\";
    const std::string probe = qxtest::BinaryPath("bin/launch_probe.exe");
    ASSERT_TRUE(::CopyFileA(probe.c_str(), (folder + kProgram).c_str(), FALSE)) << probe;
    ASSERT_TRUE(Running(kProgram).empty());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(panoctl::LaunchOnce(folder, kProgram), 0);
    const std::vector<DWORD> first = Running(kProgram);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_TRUE(EndProcess(first[0]));
    EXPECT_EQ(panoctl::LaunchOnce(folder, kProgram), 0);
    EXPECT_EQ(panoctl::LaunchOnce(folder, kProgram), 0);
    const std::vector<DWORD> second = Running(kProgram);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(second[0], first[0]);
    EXPECT_TRUE(EndProcess(second[0]));
    EXPECT_EQ(panoctl::LaunchOnce(folder, "no_such_program.exe"), LONG(0xA1888004));
}

}  // namespace
}  // namespace panoctltest
