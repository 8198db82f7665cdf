// qxwine-hold
//
// Keeps Wine's desktop open for a session of test programs. Wine's server
// closes a desktop a second after the last program using it has ended (only
// the desktop process's own threads left), and the desktop process then
// ends. Within a test run that happens whenever no Windows program runs for
// a second (between two programs that take turns on the display, near the
// end of a run); the next program's first window starts a new desktop
// process, which is not ready for that program's first screenshots. This
// program uses the desktop, with a message-only window of its own, until the
// session ends: the runner's session stop ends Wine's server and with it
// this program.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    HWND window = CreateWindowExW(0, L"STATIC", L"qxwine-hold", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                  nullptr, instance, nullptr);
    if (window == nullptr) return 1;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}
