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
#include <windows.h>

#include <string>

namespace {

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

}  // namespace

int wmain() {
    std::wstring command = AfterFirstToken(GetCommandLineW());
    if (command.empty()) return 2;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &child))
        return 126;
    CloseHandle(child.hThread);
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hProcess);
    return static_cast<int>(code);
}
