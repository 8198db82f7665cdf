/*
 * Makes popup menus on the calling thread draw flat. InstallMenuHook puts a WH_CALLWNDPROC hook on
 * the thread and records it in a thread-id map guarded by a mutex. MenuHookProc sees each sent
 * message before the target window does, and swaps FlatMenuWndProc into windows whose class name
 * is "#32768", keeping their old procedure in the kMenuOldProc property. FlatMenuWndProc strips
 * border styles after creation, shrinks each resize, and restores the old procedure at
 * WM_NCDESTROY. RemoveMenuHook only finds the hook from the thread that installed it.
 */
#include "videoarea/menu_hook.h"

#include <cstring>
#include <map>
#include <mutex>

namespace videoarea {
namespace {

std::mutex gHooksLock;
// A function-local static, so the map exists before the first hook call whatever the order of
// static initialisation.
std::map<DWORD, HHOOK>& Hooks() {
    static std::map<DWORD, HHOOK> hooks;
    return hooks;
}

HHOOK ThreadHook() {
    std::lock_guard<std::mutex> lock(gHooksLock);
    auto it = Hooks().find(::GetCurrentThreadId());
    return it == Hooks().end() ? nullptr : it->second;
}

bool IsPopupMenuWindow(HWND hwnd) {
    // GetClassNameA returns the number of characters copied, so the length test rejects longer
    // names that would be cut to fit this buffer.
    char name[10] = {};
    return ::GetClassNameA(hwnd, name, sizeof name) == 6 && std::strcmp(name, "#32768") == 0;
}

void SubclassMenuWindow(HWND hwnd) {
    // A window can arrive here twice, once on WM_CREATE and once on 0x1E2. Without this test the
    // stored procedure would become FlatMenuWndProc itself, and every message would recurse.
    if (::GetPropA(hwnd, kMenuOldProc) != nullptr) return;
    const LONG_PTR old = ::GetWindowLongPtrA(hwnd, GWLP_WNDPROC);
    if (old == 0) return;
    ::SetPropA(hwnd, kMenuOldProc, reinterpret_cast<HANDLE>(old));
    // SetWindowLongPtrA returns 0 on failure; the property is then dropped so the window is not
    // taken as subclassed.
    if (::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FlatMenuWndProc)) == 0)
        ::RemovePropA(hwnd, kMenuOldProc);
}

}  // namespace

void InstallMenuHook() {
    const DWORD thread = ::GetCurrentThreadId();
    std::lock_guard<std::mutex> lock(gHooksLock);
    if (Hooks().count(thread) != 0) return;
    HHOOK hook = ::SetWindowsHookExA(WH_CALLWNDPROC, &MenuHookProc, nullptr, thread);
    if (hook != nullptr) Hooks()[thread] = hook;
}

void RemoveMenuHook() {
    std::lock_guard<std::mutex> lock(gHooksLock);
    auto it = Hooks().find(::GetCurrentThreadId());
    if (it == Hooks().end()) return;
    ::UnhookWindowsHookEx(it->second);
    Hooks().erase(it);
}

LRESULT CALLBACK MenuHookProc(int code, WPARAM wParam, LPARAM lParam) {
    HHOOK hook = ThreadHook();
    // With no hook recorded for this thread, the message is not passed on.
    if (hook == nullptr) return 0;
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && (call->message == WM_CREATE || call->message == 0x1E2) &&
        IsPopupMenuWindow(call->hwnd))
        SubclassMenuWindow(call->hwnd);
    return ::CallNextHookEx(hook, code, wParam, lParam);
}

LRESULT CALLBACK FlatMenuWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto old = reinterpret_cast<WNDPROC>(::GetPropA(hwnd, kMenuOldProc));
    if (old == nullptr) return ::DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_CREATE: {
            const LRESULT result = ::CallWindowProcA(old, hwnd, message, wParam, lParam);
            ::SetWindowLongPtrA(hwnd, GWL_STYLE, ::GetWindowLongPtrA(hwnd, GWL_STYLE) & ~WS_BORDER);
            ::SetWindowLongPtrA(hwnd, GWL_EXSTYLE,
                                ::GetWindowLongPtrA(hwnd, GWL_EXSTYLE) &
                                    ~(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE));
            return result;
        }
        case WM_WINDOWPOSCHANGING: {
            auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
            // With a one-pixel border, each call takes 6 pixels off the width and the height the
            // system asks for.
            pos->cx -= 2 * ::GetSystemMetrics(SM_CXBORDER) + 4;
            pos->cy -= 2 * ::GetSystemMetrics(SM_CYBORDER) + 4;
            break;
        }
        case WM_PRINT:
            return ::CallWindowProcA(old, hwnd, WM_PRINTCLIENT, wParam, lParam);
        case WM_NCDESTROY:
            // The window is going: it gets its own procedure back and loses
            // the property before its last message.
            ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
            ::RemovePropA(hwnd, kMenuOldProc);
            break;
        default:
            break;
    }
    return ::CallWindowProcA(old, hwnd, message, wParam, lParam);
}

}  // namespace videoarea
