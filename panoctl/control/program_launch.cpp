// The programs a page may start beside the control (the stand-alone player,
// the tuning program): one instance of each at a time. A page that calls
// again while the program runs brings its window to the front instead of
// starting another, so a script's loop cannot start hundreds.
#include <map>
#include <mutex>
#include <string>

#include "control/control_logic.h"
// After the Win32 headers.
#include <shellapi.h>

namespace panoctl {
namespace {

// What each program was last started as, for the module's life. A record
// that is starting makes a call that comes in meanwhile (a message the
// launch dispatched) do nothing.
struct Launch {
    HANDLE process = nullptr;
    bool starting = false;
};

std::mutex gLaunchLock;
std::map<std::string, Launch> gLaunches;  // by full path, under gLaunchLock

struct WindowSearch {
    DWORD process;
    HWND found;
};

BOOL CALLBACK FindMainWindow(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner != search->process || !::IsWindowVisible(window) ||
        ::GetWindow(window, GW_OWNER) != nullptr)
        return TRUE;
    search->found = window;
    return FALSE;
}

void BringToFront(DWORD process) {
    WindowSearch search{process, nullptr};
    ::EnumWindows(&FindMainWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) return;
    if (::IsIconic(search.found)) ::ShowWindow(search.found, SW_RESTORE);
    ::SetForegroundWindow(search.found);
}

// True when the program's last instance still runs (its record is left
// alone) or is being started; otherwise the record is marked starting.
bool RunningOrClaim(const std::string& path, DWORD* process) {
    std::lock_guard<std::mutex> hold(gLaunchLock);
    Launch& launch = gLaunches[path];
    if (launch.starting) return true;
    if (launch.process != nullptr && ::WaitForSingleObject(launch.process, 0) == WAIT_TIMEOUT) {
        *process = ::GetProcessId(launch.process);
        return true;
    }
    if (launch.process != nullptr) ::CloseHandle(launch.process);
    launch.process = nullptr;
    launch.starting = true;
    return false;
}

void Started(const std::string& path, HANDLE process) {
    std::lock_guard<std::mutex> hold(gLaunchLock);
    gLaunches[path] = Launch{process, false};
}

}  // namespace

int32_t LaunchOnce(const std::string& folder, const char* program) {
    if (folder.empty()) return kCtrlErrNoProgram;
    const std::string path = folder + program;
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return kCtrlErrNoProgram;
    DWORD running = 0;
    if (RunningOrClaim(path, &running)) {
        if (running != 0) BringToFront(running);
        return 0;
    }
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = "open";
    info.lpFile = path.c_str();
    info.lpDirectory = folder.c_str();
    info.nShow = SW_SHOWNORMAL;
    const bool started = ::ShellExecuteExA(&info) != FALSE;
    Started(path, started ? info.hProcess : nullptr);
    return started ? 0 : kCtrlErrLaunch;
}

}  // namespace panoctl
