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

void Pump(unsigned ms) {
    DWORD start = ::GetTickCount();
    do {
        wf::PumpPending();
        ::Sleep(5);
    } while (::GetTickCount() - start < ms);
}

bool PumpUntil(const std::function<bool()>& done, unsigned ms) {
    DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start >= ms) return done();
        wf::PumpPending();
        ::Sleep(5);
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
