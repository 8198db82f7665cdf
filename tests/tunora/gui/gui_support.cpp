#include "gui_support.h"

#include <cstdio>
#include <vector>

#include "platform/file.h"
#include "winframe/app.h"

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
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    int w = r.right - r.left;
    int h = r.bottom - r.top;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    ::SelectObject(memory, old);
    BITMAPINFOHEADER info{sizeof(info), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    int stride = (w * 3 + 3) & ~3;
    std::vector<unsigned char> pixels(static_cast<size_t>(stride) * h);
    int rows = ::GetDIBits(memory, bitmap, 0, static_cast<UINT>(h), pixels.data(),
                           reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    if (rows != h) return false;
    BITMAPFILEHEADER file{
        0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(info) + pixels.size()), 0, 0,
        sizeof(BITMAPFILEHEADER) + sizeof(info)};
    std::vector<unsigned char> out(reinterpret_cast<unsigned char*>(&file),
                                   reinterpret_cast<unsigned char*>(&file) + sizeof(file));
    out.insert(out.end(), reinterpret_cast<unsigned char*>(&info),
               reinterpret_cast<unsigned char*>(&info) + sizeof(info));
    out.insert(out.end(), pixels.begin(), pixels.end());
    return plat::WriteWholeFile(path, out.data(), out.size());
}

}  // namespace tunora_test
