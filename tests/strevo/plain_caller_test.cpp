// A plain C caller of Strevo.dll that never starts Winsock (the program
// strevo_plain_caller) connects to the simulated camera and plays, in a
// process of its own whose standard output and error go to a file: the file
// stays empty, as no library writes to its caller's console.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "camsim/camera_sim.h"
#include "test_support.h"

namespace {

constexpr DWORD kProgramLimitMs = 90000;
constexpr int kPictures = 25;
constexpr uint32_t kSessionEndMs = 10000;

std::string BesideThisProgram(const char* name) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path);
    return dir.substr(0, dir.find_last_of("\\/") + 1) + name;
}

std::string Quoted(std::string text) {
    text.insert(text.begin(), '"');
    text.push_back('"');
    return text;
}

std::string TempFile() {
    char dir[MAX_PATH] = {};
    char file[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, dir);
    GetTempFileNameA(dir, "qxc", 0, file);
    return file;
}

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the program with its standard output and error in the file at
// output; its exit code, or -1 when it did not start or end in time.
int RunWithOutputIn(std::string commandLine, const std::string& output) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE file = CreateFileA(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return -1;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = file;
    startup.hStdError = file;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process);
    CloseHandle(file);
    if (!started) return -1;
    DWORD code = DWORD(-1);
    if (WaitForSingleObject(process.hProcess, kProgramLimitMs) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &code);
    } else {
        TerminateProcess(process.hProcess, 1);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return int(code);
}

TEST(PlainCaller, WithoutItsOwnWinsockConnectsPlaysAndSeesNothingOnItsConsole) {
    camsim::Options options;
    options.streamFile = qxtest::BinaryPath("tests/strevo/camsim_stream.264");
    camsim::CameraSim camera(options);
    ASSERT_TRUE(camera.Start());
    char arguments[160];
    snprintf(arguments, sizeof arguments,
             " \"http://127.0.0.1:%u/1?trans=tcp&username=admin&password=secret\" %d",
             unsigned(camera.Port()), kPictures);
    const std::string command = Quoted(BesideThisProgram("strevo_plain_caller.exe")) + arguments;
    const std::string output = TempFile();
    const int code = RunWithOutputIn(command, output);
    const std::string printed = Contents(output);
    DeleteFileA(output.c_str());
    EXPECT_EQ(code, 0) << printed;
    EXPECT_EQ(printed, "");
    EXPECT_EQ(camera.StreamsStarted(), 1);
    EXPECT_TRUE(camera.WaitForNoSessions(kSessionEndMs));
}

}  // namespace
