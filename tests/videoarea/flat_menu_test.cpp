// The flat popup menus: only popup-menu windows are subclassed, once per
// thread's hook, and a menu window gets its own procedure back before it
// goes.
#include <gtest/gtest.h>
#include <windows.h>

#include "videoarea/menu_hook.h"

namespace videoarea {
namespace {

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    static_cast<void>(wParam);
    if (message == WM_NCDESTROY) {
        auto* seen = reinterpret_cast<int*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (seen != nullptr)
            *seen = (::GetPropA(hwnd, kMenuOldProc) == nullptr ? 1 : 0) +
                    (::GetWindowLongPtrA(hwnd, GWLP_WNDPROC) ==
                             reinterpret_cast<LONG_PTR>(&RecordingProc)
                         ? 2
                         : 0);
    }
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST(FlatMenu, AMenuWindowGetsItsProcedureBackBeforeItGoes) {
    WNDCLASSA cls{};
    cls.lpfnWndProc = &RecordingProc;
    cls.hInstance = ::GetModuleHandleA(nullptr);
    cls.lpszClassName = "QxVideoAreaMenuProbe";
    ::RegisterClassA(&cls);
    HWND w = ::CreateWindowExA(0, "QxVideoAreaMenuProbe", "", WS_POPUP, 0, 0, 10, 10, nullptr,
                               nullptr, cls.hInstance, nullptr);
    ASSERT_NE(w, nullptr);
    int seen = -1;
    ::SetWindowLongPtrA(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&seen));
    ::SetPropA(w, kMenuOldProc, reinterpret_cast<HANDLE>(&RecordingProc));
    ::SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FlatMenuWndProc));
    ::DestroyWindow(w);
    EXPECT_EQ(seen, 3);  // property gone and own procedure back at WM_NCDESTROY
}

TEST(FlatMenu, OnlyPopupMenuWindowsAreSubclassed) {
    InstallMenuHook();
    InstallMenuHook();  // once per thread
    HWND plain = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   nullptr, nullptr);
    EXPECT_EQ(::GetPropA(plain, kMenuOldProc), nullptr);
    ::DestroyWindow(plain);
    RemoveMenuHook();
    RemoveMenuHook();
}

}  // namespace
}  // namespace videoarea
