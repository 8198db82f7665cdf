#include "picture_wait.h"

#include <algorithm>
#include <string>

#include "live_window.h"

namespace panohost {
namespace {

// Time between two snapshot attempts while no picture has been decoded.
constexpr DWORD kAskEveryMs = 200;
constexpr UINT kCloserTickMs = 20;
// Time for the player to draw frames again into the pane that the closed
// preview box uncovered (about 130 ms a frame through DirectDraw under Wine).
constexpr DWORD kFramesAfterMs = 1500;
// Time between two reads of the pane while it shows no picture.
constexpr DWORD kReadEveryMs = 100;

// The preview box that Snapshot shows modally: moved off the screen (a
// box over the control would stay in the screenshot where the panes do not
// paint) and closed by a thread timer, which runs inside the box's own
// message loop.
struct PreviewCloser {
    static LRESULT CALLBACK Showing(int code, WPARAM wParam, LPARAM lParam) {
        // Activation comes as the box is shown, before it paints.
        HWND window = reinterpret_cast<HWND>(wParam);
        if (code == HCBT_ACTIVATE && IsBox(window))
            ::SetWindowPos(window, nullptr, kOffScreen, kOffScreen, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static bool IsBox(HWND window) {
        char name[16] = {};
        ::GetClassNameA(window, name, sizeof name);
        return std::string(name) == "#32770";
    }
    static BOOL CALLBACK Close(HWND window, LPARAM) {
        if (!IsBox(window) || !::IsWindowVisible(window)) return TRUE;
        seen = true;
        ::PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
        return FALSE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        if (!seen) ::EnumThreadWindows(::GetCurrentThreadId(), &PreviewCloser::Close, 0);
    }
    static constexpr int kOffScreen = -20000;
    static bool seen;
};
bool PreviewCloser::seen = false;

bool Playing(OleHost& host) {
    VARIANT state;
    if (FAILED(host.Call(L"GetPlayState", {}, &state))) return false;
    const bool playing = state.vt == VT_I4 && state.lVal == 1;
    ::VariantClear(&state);
    return playing;
}

bool SnapshotShown(OleHost& host) {
    PreviewCloser::seen = false;
    HHOOK hook =
        ::SetWindowsHookExA(WH_CBT, &PreviewCloser::Showing, nullptr, ::GetCurrentThreadId());
    const UINT_PTR timer = ::SetTimer(nullptr, 0, kCloserTickMs, &PreviewCloser::Tick);
    VARIANT result;
    host.Call(L"Snapshot", {}, &result);
    ::VariantClear(&result);
    ::KillTimer(nullptr, timer);
    if (hook != nullptr) ::UnhookWindowsHookEx(hook);
    return PreviewCloser::seen;
}

}  // namespace

bool WaitForPicture(OleHost& host, HWND window, DWORD limitMs) {
    const DWORD start = ::GetTickCount();
    auto left = [&] { return limitMs - std::min(limitMs, ::GetTickCount() - start); };
    if (!host.PumpUntil([&] { return Playing(host); }, left())) return false;
    while (left() > 0) {
        if (SnapshotShown(host)) break;
        host.PumpUntil([] { return false; }, std::min(kAskEveryMs, left()));
    }
    // A decoded picture is not yet a drawn one: the pane is read back until
    // it shows one, then the player draws its next frames into it.
    DWORD lastRead = ::GetTickCount() - kReadEveryMs;
    const bool drawn = host.PumpUntil(
        [&] {
            if (::GetTickCount() - lastRead < kReadEveryMs) return false;
            lastRead = ::GetTickCount();
            return plavexlive::ShowsPicture(window);
        },
        left());
    if (drawn) host.PumpUntil([] { return false; }, kFramesAfterMs);
    return drawn;
}

}  // namespace panohost
