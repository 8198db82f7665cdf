// The Windows draw device: DirectDraw 7 in windowed mode and GDI.
#include <windows.h>
// windows.h first: ddraw.h builds on its types.
#include <ddraw.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "draw_device.h"

namespace plavex {
namespace {

template <typename T>
void ReleaseCom(T*& p) {
    if (p != nullptr) p->Release();
    p = nullptr;
}

RECT ToRect(const Rect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// The top-level window that holds a child window; any other window itself.
HWND TopLevelOf(HWND window) {
    if (window == nullptr || (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) == 0) return window;
    return GetAncestor(window, GA_ROOT);
}

// A rectangle in screen coordinates, in the client coordinates of a window.
RECT ToClient(HWND window, const Rect& screen) {
    POINT corners[2] = {{screen.left, screen.top}, {screen.right, screen.bottom}};
    MapWindowPoints(nullptr, window, corners, 2);
    return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// A device context of a top-level window limited to a child's client area,
// in the child's client coordinates.
HDC ChildAreaDC(HWND child, HWND top) {
    RECT client{};
    GetClientRect(child, &client);
    POINT onScreen{0, 0}, inTop{0, 0};
    ClientToScreen(child, &onScreen);
    MapWindowPoints(child, top, &inTop, 1);
    // In screen coordinates; the system takes it over with the context.
    HRGN area = CreateRectRgn(onScreen.x, onScreen.y, onScreen.x + client.right,
                              onScreen.y + client.bottom);
    if (area == nullptr) return nullptr;
    HDC dc = GetDCEx(top, area, DCX_CACHE | DCX_INTERSECTRGN);
    if (dc != nullptr) SetViewportOrgEx(dc, inTop.x, inTop.y, nullptr);
    return dc;
}

// A device context for a window's client area that the rendering thread
// can draw through. Wine shows nothing that a thread other than the owner
// draws through a child window's own device context; through the
// top-level window's, limited to the child's area, it does.
class WindowDC {
public:
    explicit WindowDC(HWND window)
        : top_(TopLevelOf(window)),
          dc_(top_ == window ? GetDC(window) : ChildAreaDC(window, top_)) {}
    ~WindowDC() {
        if (dc_ != nullptr) ReleaseDC(top_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC Get() const { return dc_; }

private:
    HWND top_;
    HDC dc_;
};

// One DirectDraw object for every renderer of the process: making one costs
// seconds under Wine (a device and swap chain of its own each), and drawing
// in windowed mode needs nothing of it that differs between windows. Each
// renderer keeps its own surfaces and clipper. The object is made on the
// first set-up that asks (on that set-up's thread), counted, and let go with
// the last renderer's surfaces; the count's lock makes concurrent set-ups
// and releases safe. Its cooperative level is set once, without a window:
// a level set again (for another window) would make its swap chain again
// under every renderer that draws with it.
class SharedDirectDraw {
public:
    static IDirectDraw7* Acquire() {
        const std::lock_guard<std::mutex> lock(Mutex());
        if (object_ == nullptr && !Make()) return nullptr;
        ++users_;
        return object_;
    }
    static void Release() {
        const std::lock_guard<std::mutex> lock(Mutex());
        if (users_ == 0 || --users_ > 0) return;
        object_->Release();
        object_ = nullptr;
    }

private:
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static bool Make() {
        IDirectDraw7* made = nullptr;
        if (DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&made), IID_IDirectDraw7,
                               nullptr) != DD_OK) {
            return false;
        }
        if (made->SetCooperativeLevel(nullptr, DDSCL_NORMAL | DDSCL_MULTITHREADED) != DD_OK) {
            made->Release();
            return false;
        }
        object_ = made;
        return true;
    }
    static inline IDirectDraw7* object_ = nullptr;
    static inline int users_ = 0;
};

// Black of a surface format, one pixel pair (4 bytes) at a time.
uint32_t BlackPair(VideoSurfaceKind kind) {
    switch (kind) {
        case VideoSurfaceKind::kYuy2:
            return 0x80108010u;  // Y 16, U 128, Y 16, V 128
        case VideoSurfaceKind::kUyvy:
            return 0x10801080u;  // U 128, Y 16, V 128, Y 16
        default:
            return 0;
    }
}

// A 24-bit bottom-up DIB, rows padded to whole 4-byte words (zeros), drawn
// over a window's client area.
class DibPicture {
public:
    DibPicture() = default;
    ~DibPicture() { Release(); }
    DibPicture(const DibPicture&) = delete;
    DibPicture& operator=(const DibPicture&) = delete;

    void Release() {
        if (block_ != nullptr) {
            GlobalUnlock(block_);
            GlobalFree(block_);
        }
        block_ = nullptr;
        header_ = nullptr;
    }
    bool SetUp(int32_t width, int32_t height) {
        Release();
        pitch_ = (width * 3 + 3) & ~3;
        const SIZE_T image = static_cast<SIZE_T>(pitch_) * height;
        block_ = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + image);
        if (block_ == nullptr) return false;
        header_ = static_cast<BITMAPINFOHEADER*>(GlobalLock(block_));
        header_->biSize = sizeof(BITMAPINFOHEADER);
        header_->biWidth = width;
        header_->biHeight = height;
        header_->biPlanes = 1;
        header_->biBitCount = 24;
        header_->biCompression = BI_RGB;
        header_->biSizeImage = static_cast<DWORD>(image);
        return true;
    }
    SurfaceBits Bits() const { return {reinterpret_cast<uint8_t*>(header_ + 1), pitch_}; }
    void Present(HWND window, const Rect& client) const {
        if (header_ == nullptr) return;
        const WindowDC windowDC(window);
        HDC dc = windowDC.Get();
        if (dc == nullptr) return;
        const int old = SetStretchBltMode(dc, COLORONCOLOR);
        StretchDIBits(dc, 0, 0, client.Width(), client.Height(), 0, 0, header_->biWidth,
                      header_->biHeight, header_ + 1, reinterpret_cast<BITMAPINFO*>(header_),
                      DIB_RGB_COLORS, SRCCOPY);
        SetStretchBltMode(dc, old);
    }

private:
    HGLOBAL block_ = nullptr;
    BITMAPINFOHEADER* header_ = nullptr;
    int32_t pitch_ = 0;
};

// The same picture as a DIB section selected into a memory device context,
// which GDI can draw on before it is stretched over the window.
class DibSectionPicture {
public:
    DibSectionPicture() = default;
    ~DibSectionPicture() { Release(); }
    DibSectionPicture(const DibSectionPicture&) = delete;
    DibSectionPicture& operator=(const DibSectionPicture&) = delete;

    void Release() {
        if (dc_ != nullptr) {
            SelectObject(dc_, old_);
            DeleteDC(dc_);
        }
        if (bitmap_ != nullptr) DeleteObject(bitmap_);
        dc_ = nullptr;
        bitmap_ = nullptr;
        bits_ = nullptr;
    }
    bool SetUp(int32_t width, int32_t height) {
        Release();
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        dc_ = CreateCompatibleDC(nullptr);
        if (dc_ == nullptr) return false;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        if (bitmap_ == nullptr) {
            Release();
            return false;
        }
        old_ = SelectObject(dc_, bitmap_);
        width_ = width;
        height_ = height;
        return true;
    }
    SurfaceBits Bits() const { return {static_cast<uint8_t*>(bits_), (width_ * 3 + 3) & ~3}; }
    HDC Dc() const { return dc_; }
    void Present(HWND window, const Rect& client) const {
        if (dc_ == nullptr) return;
        GdiFlush();  // what GDI drew on the bits
        const WindowDC windowDC(window);
        HDC dc = windowDC.Get();
        if (dc == nullptr) return;
        const int old = SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, 0, 0, client.Width(), client.Height(), dc_, 0, 0, width_, height_, SRCCOPY);
        SetStretchBltMode(dc, old);
    }

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    void* bits_ = nullptr;
    int32_t width_ = 0, height_ = 0;
};

class Win32DrawDevice : public IDrawDevice {
public:
    ~Win32DrawDevice() override { ReleaseDirectDraw(); }

    bool WindowRect(HWND window, Rect* out) override {
        RECT r;
        if (window == nullptr || !GetWindowRect(window, &r)) return false;
        *out = {r.left, r.top, r.right, r.bottom};
        return true;
    }
    bool ClientRectOnScreen(HWND window, Rect* out) override {
        RECT r;
        if (window == nullptr || !GetClientRect(window, &r)) return false;
        POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        MapWindowPoints(window, nullptr, corners, 2);
        *out = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
        return true;
    }

    void ReleaseDirectDraw() override {
        child_ = nullptr;
        ReleaseCom(video_);
        ReleaseCom(back_);
        ReleaseCom(primary_);
        if (dd_ != nullptr) SharedDirectDraw::Release();
        dd_ = nullptr;
    }
    bool CreateDirectDraw() override { return (dd_ = SharedDirectDraw::Acquire()) != nullptr; }
    // The shared object's level is set once for every window (normal,
    // windowed). The clipper gets the top-level window: the window of the
    // clipper becomes the one Wine presents the primary surface into, and
    // into a child window (or through a parent that clips its children)
    // nothing arrives. A child window's pictures go through its own device
    // context.
    bool SetCooperativeLevel(HWND window) override {
        const HWND top = TopLevelOf(window);
        child_ = top != window ? window : nullptr;
        return dd_ != nullptr;
    }
    bool GetBlitFxCaps(uint32_t* fxCaps) override {
        DDCAPS caps{};
        caps.dwSize = sizeof(caps);
        if (dd_->GetCaps(&caps, nullptr) != DD_OK) return false;
        *fxCaps = caps.dwFXCaps;
        return true;
    }
    bool CreatePrimary() override {
        DDSURFACEDESC2 d = Desc(DDSD_CAPS);
        d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        return dd_->CreateSurface(&d, &primary_, nullptr) == DD_OK;
    }
    bool DescribePrimary(ScreenFormat* out) override {
        if (primary_ == nullptr) return false;
        DDSURFACEDESC2 d = Desc(0);
        if (primary_->GetSurfaceDesc(&d) != DD_OK) return false;
        screen_ = d.ddpfPixelFormat;
        *out = {static_cast<int32_t>(screen_.dwRGBBitCount),
                static_cast<uint32_t>(screen_.dwRBitMask)};
        return true;
    }
    bool CreateBack(int32_t width, int32_t height) override {
        DDSURFACEDESC2 d = Offscreen(width, height);
        d.ddpfPixelFormat = screen_;
        return dd_->CreateSurface(&d, &back_, nullptr) == DD_OK;
    }
    bool CreateVideo(VideoSurfaceKind kind, int32_t width, int32_t height) override {
        ReleaseCom(video_);
        kind_ = kind;
        DDSURFACEDESC2 d =
            Offscreen(kind == VideoSurfaceKind::kRgb ? width : (width + 1) & ~1, height);
        if (kind == VideoSurfaceKind::kRgb) {
            d.ddpfPixelFormat = screen_;
        } else {
            d.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
            d.ddpfPixelFormat.dwFlags = DDPF_FOURCC;
            d.ddpfPixelFormat.dwFourCC = kind == VideoSurfaceKind::kYuy2
                                             ? MAKEFOURCC('Y', 'U', 'Y', '2')
                                             : MAKEFOURCC('U', 'Y', 'V', 'Y');
        }
        videoHeight_ = height;
        return dd_->CreateSurface(&d, &video_, nullptr) == DD_OK;
    }
    // Through a lock rather than a colour-fill blit, which YUV surfaces do
    // not take everywhere (Wine refuses it).
    bool ClearVideo() override {
        SurfaceBits bits{};
        if (!LockVideo(&bits)) return false;
        const uint32_t pair = BlackPair(kind_);
        const int32_t words = std::abs(bits.pitch) / 4;
        for (int32_t row = 0; row < videoHeight_; ++row) {
            auto* p =
                reinterpret_cast<uint32_t*>(bits.bits + static_cast<intptr_t>(row) * bits.pitch);
            for (int32_t i = 0; i < words; ++i) p[i] = pair;
        }
        UnlockVideo();
        return true;
    }
    // Without a window there is nothing to clip to.
    bool AttachClipper(HWND window) override {
        if (window == nullptr) return true;
        IDirectDrawClipper* clipper = nullptr;
        if (dd_->CreateClipper(0, &clipper, nullptr) != DD_OK) return false;
        const bool ok = clipper->SetHWnd(0, TopLevelOf(window)) == DD_OK &&
                        primary_->SetClipper(clipper) == DD_OK;
        clipper->Release();
        return ok;
    }
    bool FillPrimaryBlack(const Rect& screen) override {
        if (primary_ == nullptr || screen.Width() <= 0 || screen.Height() <= 0) return false;
        if (child_ != nullptr) return FillChildBlack(screen);
        DDBLTFX fx{};
        fx.dwSize = sizeof(fx);
        RECT r = ToRect(screen);
        return primary_->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx) == DD_OK;
    }
    bool HasSurfaces() const override {
        return primary_ != nullptr && back_ != nullptr && video_ != nullptr;
    }

    bool LockVideo(SurfaceBits* out) override {
        if (video_ == nullptr) return false;
        DDSURFACEDESC2 d = Desc(0);
        if (video_->Lock(nullptr, &d, DDLOCK_WAIT | DDLOCK_WRITEONLY | DDLOCK_SURFACEMEMORYPTR,
                         nullptr) != DD_OK) {
            return false;
        }
        *out = {static_cast<uint8_t*>(d.lpSurface), static_cast<int32_t>(d.lPitch)};
        return true;
    }
    void UnlockVideo() override { video_->Unlock(nullptr); }
    bool VideoSurfaceLost() override {
        return video_ != nullptr && video_->IsLost() == DDERR_SURFACELOST;
    }
    void RestoreVideo() override {
        if (video_ != nullptr) video_->Restore();
    }
    bool BlitVideoToBack(const Rect& source, uint32_t mirrorFx) override {
        RECT r = ToRect(source);
        DDBLTFX fx{};
        fx.dwSize = sizeof(fx);
        fx.dwDDFX = mirrorFx;
        const DWORD flags = DDBLT_WAIT | (mirrorFx != 0 ? DDBLT_DDFX : 0);
        return back_->Blt(&r, video_, &r, flags, mirrorFx != 0 ? &fx : nullptr) == DD_OK;
    }
    void RestoreVideoAndBack() override {
        video_->Restore();
        back_->Restore();
    }
    HDC GetBackDC() override {
        HDC dc = nullptr;
        return back_->GetDC(&dc) == DD_OK ? dc : nullptr;
    }
    void ReleaseBackDC(HDC dc) override { back_->ReleaseDC(dc); }
    void DrawOsdText(HDC dc, const char* text) override {
        const int old = SetBkMode(dc, TRANSPARENT);
        TextOutA(dc, 0, 0, text, static_cast<int>(std::strlen(text)));
        SetBkMode(dc, old);
    }
    void WaitForVerticalBlank() override {
        dd_->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
    }
    BlitResult BlitBackToPrimary(const Rect& source, const Rect& screen) override {
        RECT s = ToRect(source), d = ToRect(screen);
        const HRESULT hr = child_ != nullptr ? BlitBackToChild(s, screen)
                                             : primary_->Blt(&d, back_, &s, DDBLT_WAIT, nullptr);
        if (hr == DD_OK) return BlitResult::kOk;
        return hr == DDERR_SURFACELOST ? BlitResult::kLost : BlitResult::kFailed;
    }
    void RestorePrimaryAndBack() override {
        primary_->Restore();
        back_->Restore();
    }

    void ReleaseGdi() override { gdi_.Release(); }
    bool SetUpGdi(HWND, int32_t width, int32_t height) override {
        return gdi_.SetUp(width, height);
    }
    SurfaceBits DibBits() override { return gdi_.Bits(); }
    void InvalidateWindow(HWND window) override {
        if (window != nullptr) InvalidateRect(window, nullptr, TRUE);
    }
    void PresentDib(HWND window, const Rect& client) override { gdi_.Present(window, client); }

    void ReleaseInterim() override { interim_.Release(); }
    bool SetUpInterim(int32_t width, int32_t height) override {
        return interim_.SetUp(width, height);
    }
    SurfaceBits InterimBits() override { return interim_.Bits(); }
    HDC InterimDC() override { return interim_.Dc(); }
    void PresentInterim(HWND window, const Rect& client) override {
        interim_.Present(window, client);
    }

private:
    bool FillChildBlack(const Rect& screen) {
        const WindowDC dc(child_);
        if (dc.Get() == nullptr) return false;
        const RECT r = ToClient(child_, screen);
        return FillRect(dc.Get(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))) != 0;
    }
    // The back surface onto the child window's area, scaled as a blit to
    // the primary surface would.
    HRESULT BlitBackToChild(const RECT& source, const Rect& screen) {
        HDC back = nullptr;
        const HRESULT hr = back_->GetDC(&back);
        if (hr != DD_OK) return hr;
        const WindowDC windowDC(child_);
        HDC dc = windowDC.Get();
        BOOL ok = FALSE;
        if (dc != nullptr) {
            const RECT d = ToClient(child_, screen);
            const int old = SetStretchBltMode(dc, COLORONCOLOR);
            ok = StretchBlt(dc, d.left, d.top, d.right - d.left, d.bottom - d.top, back,
                            source.left, source.top, source.right - source.left,
                            source.bottom - source.top, SRCCOPY);
            SetStretchBltMode(dc, old);
        }
        back_->ReleaseDC(back);
        return ok ? DD_OK : DDERR_GENERIC;
    }

    static DDSURFACEDESC2 Desc(DWORD flags) {
        DDSURFACEDESC2 d{};
        d.dwSize = sizeof(d);
        d.dwFlags = flags;
        return d;
    }
    static DDSURFACEDESC2 Offscreen(int32_t width, int32_t height) {
        DDSURFACEDESC2 d = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT);
        d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
        d.dwWidth = static_cast<DWORD>(width);
        d.dwHeight = static_cast<DWORD>(height);
        return d;
    }

    IDirectDraw7* dd_ = nullptr;
    IDirectDrawSurface7* primary_ = nullptr;
    IDirectDrawSurface7* back_ = nullptr;
    IDirectDrawSurface7* video_ = nullptr;
    HWND child_ = nullptr;  // the drawing window when it is a child window
    DDPIXELFORMAT screen_{};
    VideoSurfaceKind kind_ = VideoSurfaceKind::kYuy2;
    int32_t videoHeight_ = 0;
    DibPicture gdi_;
    DibSectionPicture interim_;
};

}  // namespace

std::unique_ptr<IDrawDevice> MakeDrawDevice() {
    return std::make_unique<Win32DrawDevice>();
}

}  // namespace plavex
