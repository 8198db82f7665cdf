// The seam between the renderer and the window system: every DirectDraw 7,
// GDI and window call the renderer makes, one step each, so that its
// choices and checks run the same over the Windows device and a fake.
#pragma once

#include <cstdint>
#include <memory>

#include "qx_player.h"

namespace plavex {

struct Rect {
    int32_t left, top, right, bottom;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
};

enum class VideoSurfaceKind { kYuy2, kUyvy, kRgb };

// The primary surface's pixel format.
struct ScreenFormat {
    int32_t bits;
    uint32_t redMask;
};

// Rows of a locked surface or of the bitmap.
struct SurfaceBits {
    uint8_t* bits;
    int32_t pitch;
};

enum class BlitResult { kOk, kLost, kFailed };

// Blit-effect capability bits and mirror effects of DirectDraw.
constexpr uint32_t kFxCapsMirrorLeftRight = 0x40;
constexpr uint32_t kFxMirrorLeftRight = 2;
constexpr uint32_t kFxMirrorUpDown = 4;

class IDrawDevice {
public:
    virtual ~IDrawDevice() = default;

    // Window geometry in screen coordinates; false when the window is gone.
    virtual bool WindowRect(HWND window, Rect* out) = 0;
    virtual bool ClientRectOnScreen(HWND window, Rect* out) = 0;

    // DirectDraw set-up, one step each (false: the step failed).
    virtual void ReleaseDirectDraw() = 0;
    virtual bool CreateDirectDraw() = 0;
    virtual bool SetCooperativeLevel(HWND window) = 0;
    virtual bool GetBlitFxCaps(uint32_t* fxCaps) = 0;
    virtual bool CreatePrimary() = 0;
    virtual bool DescribePrimary(ScreenFormat* out) = 0;
    virtual bool CreateBack(int32_t width, int32_t height) = 0;
    virtual bool CreateVideo(VideoSurfaceKind kind, int32_t width, int32_t height) = 0;
    // Fills the video surface with black of its format.
    virtual bool ClearVideo() = 0;
    virtual bool AttachClipper(HWND window) = 0;
    virtual bool FillPrimaryBlack(const Rect& screen) = 0;
    // Primary, back and video surface all present.
    virtual bool HasSurfaces() const = 0;

    // Drawing.
    virtual bool LockVideo(SurfaceBits* out) = 0;
    virtual void UnlockVideo() = 0;
    // The video surface's memory was taken away (a mode change): it must be
    // restored, unlike a surface only busy for a moment.
    virtual bool VideoSurfaceLost() = 0;
    virtual void RestoreVideo() = 0;
    virtual bool BlitVideoToBack(const Rect& source, uint32_t mirrorFx) = 0;
    virtual void RestoreVideoAndBack() = 0;
    virtual HDC GetBackDC() = 0;  // NULL when not available
    virtual void ReleaseBackDC(HDC dc) = 0;
    virtual void DrawOsdText(HDC dc, const char* text) = 0;
    virtual void WaitForVerticalBlank() = 0;
    virtual BlitResult BlitBackToPrimary(const Rect& source, const Rect& screen) = 0;
    virtual void RestorePrimaryAndBack() = 0;

    // GDI: a 24-bit bottom-up bitmap of the picture, rows padded to 4 bytes.
    virtual void ReleaseGdi() = 0;
    virtual bool SetUpGdi(HWND window, int32_t width, int32_t height) = 0;
    virtual SurfaceBits DibBits() = 0;
    virtual void InvalidateWindow(HWND window) = 0;
    virtual void PresentDib(HWND window, const Rect& client) = 0;

    // A second bitmap of the same kind for the pictures that come while
    // DirectDraw is being made on another thread: that thread, while it
    // makes the surfaces, may touch every member above but none of these.
    virtual void ReleaseInterim() = 0;
    virtual bool SetUpInterim(int32_t width, int32_t height) = 0;
    virtual SurfaceBits InterimBits() = 0;
    // A device context on that bitmap for the OSD and the post-draw
    // callback; NULL when not available.
    virtual HDC InterimDC() = 0;
    virtual void PresentInterim(HWND window, const Rect& client) = 0;
};

}  // namespace plavex

namespace plavex {

// The device of this build: DirectDraw and GDI on Windows; elsewhere one
// without a window system, whose DirectDraw set-up fails at its first step.
std::unique_ptr<IDrawDevice> MakeDrawDevice();

}  // namespace plavex
