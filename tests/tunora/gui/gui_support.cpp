#include "gui_support.h"

#include <cstdio>
#include <vector>

#include "platform/file.h"
#include "winframe/app.h"
#include "winframe/gdi.h"

namespace tunora_test {
namespace {

// The program registers the common control classes at start; so do its tests.
struct CommonControls {
    CommonControls() {
        INITCOMMONCONTROLSEX controls{sizeof(controls), 0xFF};
        ::InitCommonControlsEx(&controls);
    }
} gCommonControls;

}  // namespace

void Settle(unsigned ms) {
    // Handling a message may queue more (posts, paints): drained until the
    // queue stays empty, within bounds.
    const DWORD start = ::GetTickCount();
    do {
        wf::PumpPending();
    } while (HIWORD(::GetQueueStatus(QS_ALLINPUT)) != 0 && ::GetTickCount() - start < ms);
}

bool PumpUntil(const std::function<bool()>& done, unsigned ms) {
    const DWORD start = ::GetTickCount();
    while (!done()) {
        const DWORD spent = ::GetTickCount() - start;
        if (spent >= ms) return done();
        wf::PumpPending();
        if (done()) return true;
        // Wakes for the next message; the short limit rechecks conditions
        // that other threads change without a message.
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return true;
}

std::string TextOf(HWND hwnd) {
    char text[512] = {};
    ::GetWindowTextA(hwnd, text, sizeof(text));
    return text;
}

bool WriteDriveDConnection(const std::string& content) {
    return plat::WriteWholeFile("D:\\config.cfg", content.data(), content.size());
}

bool SaveWindowBitmap(HWND hwnd, const std::string& path) {
    std::vector<unsigned char> file;
    return wf::WindowPictureBmp(hwnd, &file) &&
           plat::WriteWholeFile(path, file.data(), file.size());
}

}  // namespace tunora_test
