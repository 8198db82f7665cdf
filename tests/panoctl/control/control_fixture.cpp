/*
 * Supports the control tests under Windows or Wine: it maps the build's control path to a Windows
 * path, runs regsvr32 and other programs within a time limit, and registers the control once per
 * program. Each hosted test gets one shared top-level window, reset to a fixed place, with the
 * control created in it by ProgID. HostedControl::SetUp must succeed before Call, CallLong or
 * HasPanel use host_, and TearDown closes the host. Call clears the argument VARIANTs after every
 * call.
 */
#include "control_fixture.h"

#include <cstdio>

namespace panoctltest {
namespace {

// A program still running after 60 seconds makes RunProgram return -1, because its exit code is
// never read.
constexpr DWORD kProgramLimitMs = 60000;
// Where the host window lies on the screen, its frame included.
constexpr RECT kHostPlace{10, 10, 710, 470};

LRESULT CALLBACK HostProc(HWND hwnd, UINT id, WPARAM w, LPARAM l) {
    return ::DefWindowProcW(hwnd, id, w, l);
}

// One window for every test: Wine takes seconds to destroy a top-level
// window, so it lives as long as the program.
HWND HostWindow() {
    // Created on the first call and reused by every later test in the program.
    static HWND window = nullptr;
    if (window == nullptr) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = HostProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"PanoctlTestHost";
        ::RegisterClassW(&wc);
        window = ::CreateWindowExW(0, L"PanoctlTestHost", L"control test",
                                   WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0,
                                   nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    }
    // A set-up page moves and sizes the control's parent window, and closing
    // it leaves that window as small as the control: every test starts with
    // the window in its place, so that no test inherits another's.
    ::SetWindowPos(window, nullptr, kHostPlace.left, kHostPlace.top,
                   kHostPlace.right - kHostPlace.left, kHostPlace.bottom - kHostPlace.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    return window;
}

}  // namespace

std::string OcxPath() {
    std::string path = PANOCTL_OCX;
    // A path starting with '/' is a host path: "/b/Panoctl.ocx" becomes "Z:\b\Panoctl.ocx".
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

int RunProgram(const std::string& commandLine, const std::string& outputFile) {
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    // The output handle must be inheritable, and CreateProcessA passes TRUE for inheritance, so
    // the child writes to the file directly.
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE output = INVALID_HANDLE_VALUE;
    if (!outputFile.empty()) {
        output = ::CreateFileA(outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                               CREATE_ALWAYS, 0, nullptr);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = output;
        startup.hStdError = output;
    }
    PROCESS_INFORMATION process{};
    // CreateProcessA may write into the command line buffer, so it gets a modifiable copy.
    std::string line = commandLine;
    const BOOL started = ::CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                          nullptr, &startup, &process);
    // The parent's handle is closed once the child is started; the child keeps its inherited copy.
    if (output != INVALID_HANDLE_VALUE) ::CloseHandle(output);
    if (!started) return -1;
    DWORD code = DWORD(-1);
    if (::WaitForSingleObject(process.hProcess, kProgramLimitMs) == WAIT_OBJECT_0)
        ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return int(code);
}

int Regsvr32(bool unregister) {
    return RunProgram(std::string("regsvr32.exe /s ") + (unregister ? "/u " : "") + "\"" +
                      OcxPath() + "\"");
}

void RegisteredControl::SetUpTestSuite() {
    // Runs once per test suite, but registers only once per program. If registration fails, done
    // stays false and the next suite tries again.
    static bool done = false;
    if (done) return;
    ::OleInitialize(nullptr);
    ASSERT_EQ(Regsvr32(false), 0);
    done = true;
}

void HostedControl::SetUp() {
    window_ = HostWindow();
    ASSERT_NE(window_, nullptr);
    host_ = std::make_unique<panohost::OleHost>();
    // The control gets a 644 by 394 rectangle in the host window's client area.
    ASSERT_EQ(host_->Create(L"PANOVIEW.PanoviewCtrl.1", window_, RECT{0, 0, 644, 394}), S_OK);
}

void HostedControl::TearDown() {
    if (host_) host_->Close();
    host_.reset();
}

// The args are taken by value and cleared here. When no result is wanted, the returned VARIANT is
// cleared too.
HRESULT HostedControl::Call(const wchar_t* name, std::vector<VARIANT> args, VARIANT* result) {
    VARIANT ignored;
    HRESULT hr = host_->Call(name, args, result != nullptr ? result : &ignored);
    if (result == nullptr) ::VariantClear(&ignored);
    panohost::ClearArgs(&args);
    return hr;
}

bool HostedControl::HasPanel() const {
    HWND control = host_->ControlWindow();
    return control != nullptr && ::GetWindow(control, GW_CHILD) != nullptr;
}

LONG HostedControl::CallLong(const wchar_t* name, std::vector<VARIANT> args) {
    VARIANT result;
    EXPECT_EQ(Call(name, std::move(args), &result), S_OK) << "calling " << name;
    VARIANT value;
    ::VariantInit(&value);
    // This sentinel is returned when the call yields VT_EMPTY or a value that cannot convert to
    // VT_I4.
    LONG answer = 0x7EEEEEEE;  // no result at all
    if (result.vt != VT_EMPTY && SUCCEEDED(::VariantChangeType(&value, &result, 0, VT_I4)))
        answer = value.lVal;
    ::VariantClear(&result);
    return answer;
}

}  // namespace panoctltest
