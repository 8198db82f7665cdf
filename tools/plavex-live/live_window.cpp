/*
 * Gives the live tools their windows and on-screen checks. MakeChannelWindow registers one window
 * class on its first call and cascades the windows, and PumpFor dispatches messages while a caller
 * waits out its pace. CaptureClient copies a window's client area from the screen into a 32-bit
 * bottom-up buffer, which BrightnessSpread, ShowsPicture and SaveClientBmp then read. It reads the
 * screen rather than the window's own drawing, so whatever lies over the window is captured too.
 * CommittedBytes sums the process's private committed regions.
 */
#include "live_window.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bmp_file.h"

namespace plavexlive {
namespace {

LRESULT CALLBACK ChannelProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    // Passing WM_CLOSE on to DefWindowProcW would destroy the window while its player may still
    // draw into it.
    if (m == WM_CLOSE) return 0;  // the program ends the windows itself
    return DefWindowProcW(w, m, wp, lp);
}

}  // namespace

HWND MakeChannelWindow(int index, int width, int height) {
    // The class is registered once per process; later windows reuse it.
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = ChannelProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"PlavexLive";
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        RegisterClassW(&wc);
        registered = true;
    }
    RECT r{0, 0, width, height};
    // Grows the rectangle by the frame so that the client area, not the outer window, is width by
    // height.
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    // Cascades the windows four to a row, 40 pixels apart: index 5 lands at (60, 60), index 3 at
    // (140, 20).
    const int x = 20 + (index % 4) * 40, y = 20 + (index / 4) * 40;
    wchar_t title[64];
    swprintf(title, 64, L"Plavex live %d", index + 1);
    HWND w = CreateWindowExW(0, L"PlavexLive", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y,
                             r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    UpdateWindow(w);
    return w;
}

void PumpFor(uint32_t ms) {
    const DWORD end = GetTickCount() + ms;
    int32_t left = 0;
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        // The unsigned difference, read as signed, turns an overrun into a negative value instead
        // of a huge wait. Waits run in slices of at most 10 ms, so messages are handled promptly.
        left = static_cast<int32_t>(end - GetTickCount());
        // Never past the end: a paced caller that is late asks for 0.
        if (left > 0)
            MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(left < 10 ? left : 10), QS_ALLINPUT);
    } while (left > 0);
}

ClientPixels CaptureClient(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    ClientPixels out;
    // The client rectangle starts at 0,0, so its right and bottom edges are the width and height.
    out.width = client.right;
    out.height = client.bottom;
    if (out.width <= 0 || out.height <= 0) return out;
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    // A positive height makes the DIB bottom-up, as ClientPixels documents.
    info.bmiHeader = {
        sizeof(BITMAPINFOHEADER), out.width, out.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(mem, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib != nullptr) {
        HGDIOBJ old = SelectObject(mem, dib);
        BitBlt(mem, 0, 0, out.width, out.height, screen, origin.x, origin.y, SRCCOPY);
        // Makes sure the BitBlt has finished before the bits are read.
        GdiFlush();
        const uint8_t* p = static_cast<const uint8_t*>(bits);
        // 32-bit rows need no padding, so the buffer holds exactly width × height × 4 bytes.
        out.bgrx.assign(p, p + size_t(out.width) * out.height * 4);
        SelectObject(mem, old);
        DeleteObject(dib);
    }
    // If the DIB cannot be made, the size is kept with an empty buffer, which the callers treat as
    // no picture.
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return out;
}

double BrightnessSpread(const ClientPixels& pixels) {
    if (pixels.bgrx.empty()) return 0;
    double sum = 0, squares = 0;
    size_t n = 0;
    // Only the middle half is sampled: for 640×480, x runs 160–479 and y 120–359, which is 76800
    // pixels.
    for (int y = pixels.height / 4; y < pixels.height * 3 / 4; ++y) {
        const uint8_t* row = &pixels.bgrx[size_t(y) * pixels.width * 4];
        for (int x = pixels.width / 4; x < pixels.width * 3 / 4; ++x, ++n) {
            const double v = (row[4 * x] + row[4 * x + 1] + row[4 * x + 2]) / 3.0;
            sum += v;
            squares += v * v;
        }
    }
    if (n == 0) return 0;
    const double mean = sum / double(n);
    // The variance is the mean of the squares minus the squared mean. Rounding can push it
    // slightly below 0, hence the clamp.
    const double variance = squares / double(n) - mean * mean;
    return variance > 0 ? std::sqrt(variance) : 0;
}

bool ShowsPicture(HWND window) {
    return BrightnessSpread(CaptureClient(window)) > kPictureSpread;
}

bool SaveClientBmp(HWND window, const std::string& path, double* mean) {
    const ClientPixels shot = CaptureClient(window);
    if (shot.bgrx.empty()) return false;
    // This counts bytes; the number of pixels is pixels / 4.
    const size_t pixels = shot.bgrx.size();
    // Bottom-up rows, as the DIB holds them.
    const std::vector<uint8_t> file =
        qxbmp::BmpFile({shot.width, shot.height, 32, false}, shot.bgrx.data());
    // Unlike BrightnessSpread, this mean covers the whole client area.
    double sum = 0;
    for (size_t i = 0; i < pixels; i += 4) {
        sum += (shot.bgrx[i] + shot.bgrx[i + 1] + shot.bgrx[i + 2]) / 3.0;
    }
    *mean = sum / double(pixels / 4);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    return std::fclose(f) == 0 && ok;
}

// Walks the address space: every committed private region (heap blocks,
// thread stacks, surfaces in system memory). Wine does not fill in the
// process counters' private usage, so they are not used.
uint64_t CommittedBytes() {
    uint64_t total = 0;
    MEMORY_BASIC_INFORMATION m{};
    for (const uint8_t* p = nullptr; VirtualQuery(p, &m, sizeof m) == sizeof m;
         p = static_cast<const uint8_t*>(m.BaseAddress) + m.RegionSize) {
        if (m.State == MEM_COMMIT && m.Type == MEM_PRIVATE) total += m.RegionSize;
        // A region of size 0 would query the same address forever. The loop otherwise ends when
        // VirtualQuery fails past the top of the address space.
        if (m.RegionSize == 0) break;
    }
    return total;
}

}  // namespace plavexlive
