// Stands in for a program the control starts beside itself: one window that
// stays until the test ends the process, or a minute passed (so a failed
// test never leaves it behind).
#include <windows.h>

int main() {
    HWND window = ::CreateWindowExA(0, "STATIC", "launch probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    if (window == nullptr) return 1;
    ::SetTimer(nullptr, 0, 60000, nullptr);
    MSG message;
    while (::GetMessageA(&message, nullptr, 0, 0) > 0 && message.message != WM_TIMER)
        ::DispatchMessageA(&message);
    return 0;
}
