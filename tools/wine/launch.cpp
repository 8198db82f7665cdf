// qxwine-launch PROGRAM [ARGS...]
//
// Starts PROGRAM with the rest of this program's own command line, waits
// for it and ends with its exit code. The Wine runner starts a tree's
// programs through it because Wine's server kills a process whose Unix side
// is still tearing down (the GL and X11 libraries' exit handlers) a second
// after its Windows side ended: on a loaded machine a program that passed
// then dies by SIGKILL, and its real exit code is lost. The code recorded
// when the Windows side ended is the one this launcher reads and returns;
// a program that crashes while ending still fails with its exception code.
//
// A program that never ran (CreateProcess refused it, or the loader gave up
// on its imports before its entry point: silent under WINEDEBUG=-all) ends
// this launcher with kNoStart and one line on standard error saying why, so
// that the runner tells it apart from a program that ran and failed. When
// QXWINE_LAUNCHED names a file, the launcher creates it first: the runner
// then knows that Wine got as far as this launcher.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kNoStart = 126;

// Exit statuses of a process whose imports the loader could not resolve.
struct LoaderFailure {
    DWORD status;
    const char* what;
};
constexpr LoaderFailure kLoaderFailures[] = {
    {0xC0000135, "a DLL it imports was not found"},
    {0xC0000139, "a function it imports was not found"},
    {0xC0000142, "a DLL it imports failed to initialise"},
    {0xC000007B, "it or a DLL it imports is no image for this system"},
};

// The command line after its first token (this program's own path).
const wchar_t* AfterFirstToken(const wchar_t* line) {
    bool quoted = false;
    for (; *line != L'\0'; ++line) {
        if (*line == L'"') quoted = !quoted;
        if (!quoted && (*line == L' ' || *line == L'\t')) break;
    }
    while (*line == L' ' || *line == L'\t') ++line;
    return line;
}

void MarkLaunched() {
    wchar_t path[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(L"QXWINE_LAUNCHED", path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return;
    const HANDLE mark =
        CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (mark != INVALID_HANDLE_VALUE) CloseHandle(mark);
}

int NoStart(const std::wstring& command, const char* why, unsigned long code) {
    std::fwprintf(stderr, L"qxwine-launch: did not start %ls: %hs (%#lx)\n", command.c_str(), why,
                  code);
    std::fflush(stderr);
    return kNoStart;
}

}  // namespace

int wmain() {
    MarkLaunched();
    std::wstring command = AfterFirstToken(GetCommandLineW());
    if (command.empty()) return 2;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child{};
    const std::wstring shown = command;  // CreateProcessW may write into its copy
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &child)) {
        return NoStart(shown, "CreateProcess failed with error", GetLastError());
    }
    CloseHandle(child.hThread);
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hProcess);
    for (const LoaderFailure& failure : kLoaderFailures) {
        if (code == failure.status) return NoStart(shown, failure.what, code);
    }
    // The exit status keeps only the low byte of an exception's code, and a
    // program that crashes loses what it had buffered for a file: say which.
    if (code >= 0xC0000000) {
        std::fwprintf(stderr, L"qxwine-launch: %ls ended by exception %#lx\n", shown.c_str(),
                      static_cast<unsigned long>(code));
    }
    return static_cast<int>(code);
}
