/*
 * Helpers for tests that look at real windows on the screen. MakeTestWindow makes a visible
 * topmost pop-up and pumps once so it is already drawn. ClientScreenshot copies what the screen
 * shows over a window's client area into a top-down B, G, R, 0 buffer; because it reads the
 * screen, callers pump and wait first. MeanShotError compares such a buffer with a 4:2:0 planar
 * picture, and SaveShotPpm writes one out for a person to view.
 */
#include "window_shots.h"

#include <cstdlib>

#include "picture_files.h"

namespace qxtest {
namespace {

// Hands every message to default handling; the windows only need to exist and be painted over.
LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProcW(w, m, wp, lp);
}

}  // namespace

void Pump() {
    MSG msg;
    // The cap of 100 means a steady stream of new messages cannot keep the caller here.
    for (int i = 0; i < 100 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        DispatchMessageW(&msg);
    }
}

HWND MakeTestWindow(const wchar_t* className, int x, int y, int width, int height) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    // Registering an existing class name fails, and the result is not checked, so several windows
    // of one class can still be made.
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(WS_EX_TOPMOST, className, L"test", WS_POPUP | WS_VISIBLE, x, y, width,
                             height, nullptr, nullptr, wc.hInstance, nullptr);
    // UpdateWindow sends the first paint at once, and Pump handles whatever else was queued.
    UpdateWindow(w);
    Pump();
    return w;
}

std::vector<uint8_t> ClientScreenshot(HWND window, int width, int height) {
    POINT origin{0, 0};
    // The client origin in screen coordinates; the copy comes from the whole screen, so anything
    // covering the window is captured too.
    ClientToScreen(window, &origin);
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    // A negative height makes the DIB top-down, so row 0 is the top row. At 32 bits each row is
    // width*4 bytes with no padding.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(mem, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
    // Batched GDI work must finish before the DIB bits are read directly.
    GdiFlush();
    std::vector<uint8_t> out(static_cast<const uint8_t*>(bits),
                             static_cast<const uint8_t*>(bits) + size_t(width) * height * 4);
    // The DIB is deselected first so it is not in use by a DC when deleted.
    SelectObject(mem, old);
    DeleteObject(dib);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return out;
}

double MeanShotError(const std::vector<uint8_t>& bgrx, const std::vector<uint8_t>& planar,
                     int width, int height) {
    const uint8_t* px = bgrx.data();
    // Y takes width*height bytes, then U and V a quarter each. At 320x240, U starts at 76800 and V
    // at 96000.
    const uint8_t* u = planar.data() + width * height;
    const uint8_t* v = u + width * height / 4;
    double error = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, px += 4) {
            // Each 2x2 block shares one chroma sample. At width 320, x=5, y=3 gives 1*160+2 = 162.
            const int c = (y / 2) * (width / 2) + x / 2;
            const Rgb want = PlayerRgb(planar[y * width + x], u[c], v[c]);
            error +=
                (std::abs(px[2] - want.r) + std::abs(px[1] - want.g) + std::abs(px[0] - want.b)) /
                3.0;
        }
    }
    // The per-pixel channel average, averaged again over all pixels.
    return error / (width * height);
}

void SaveShotPpm(const std::string& path, const std::vector<uint8_t>& bgrx, int width, int height) {
    // P6 expects R, G, B bytes, so the loop below reorders each B, G, R, 0 pixel.
    std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    std::vector<uint8_t> file(ppm.begin(), ppm.end());
    for (int i = 0; i < width * height; ++i) {
        file.insert(file.end(), {bgrx[4 * i + 2], bgrx[4 * i + 1], bgrx[4 * i]});
    }
    WriteFile(path, file.data(), file.size());
}

}  // namespace qxtest
