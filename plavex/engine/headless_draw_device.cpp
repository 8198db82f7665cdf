// The draw device of builds without a window system: nothing can be made,
// so the renderer reports its DirectDraw set-up failure and draws nothing;
// pictures still reach snapshots.
#include "draw_device.h"

namespace plavex {
namespace {

// Every set-up method returns false and every release, restore or present does nothing, so the
// DirectDraw path stops at CreateDirectDraw, and the GDI and interim paths stop at SetUpGdi and
// SetUpInterim.
class HeadlessDrawDevice : public IDrawDevice {
public:
    // No window geometry exists, so both rectangle queries fail and leave the output untouched.
    bool WindowRect(HWND, Rect*) override { return false; }
    bool ClientRectOnScreen(HWND, Rect*) override { return false; }
    void ReleaseDirectDraw() override {}
    // Failing here stops DirectDraw set-up before any surface is requested.
    bool CreateDirectDraw() override { return false; }
    bool SetCooperativeLevel(HWND) override { return false; }
    bool GetBlitFxCaps(uint32_t*) override { return false; }
    bool CreatePrimary() override { return false; }
    bool DescribePrimary(ScreenFormat*) override { return false; }
    bool CreateBack(int32_t, int32_t) override { return false; }
    bool CreateVideo(VideoSurfaceKind, int32_t, int32_t) override { return false; }
    bool ClearVideo() override { return false; }
    bool AttachClipper(HWND) override { return false; }
    bool FillPrimaryBlack(const Rect&) override { return false; }
    // Reporting no surfaces keeps callers from locking or blitting surfaces that were never made.
    bool HasSurfaces() const override { return false; }
    bool LockVideo(SurfaceBits*) override { return false; }
    void UnlockVideo() override {}
    bool VideoSurfaceLost() override { return false; }
    void RestoreVideo() override {}
    bool BlitVideoToBack(const Rect&, uint32_t) override { return false; }
    void RestoreVideoAndBack() override {}
    // Both device-context getters give null, so no text or picture can be drawn through them.
    HDC GetBackDC() override { return nullptr; }
    void ReleaseBackDC(HDC) override {}
    void DrawOsdText(HDC, const char*) override {}
    void WaitForVerticalBlank() override {}
    // The blit always reports kFailed, never a lost surface, so no restore is attempted.
    BlitResult BlitBackToPrimary(const Rect&, const Rect&) override { return BlitResult::kFailed; }
    void RestorePrimaryAndBack() override {}
    void ReleaseGdi() override {}
    bool SetUpGdi(HWND, int32_t, int32_t) override { return false; }
    // Surface bits are always a null pointer with 0, so nothing can be written into them.
    SurfaceBits DibBits() override { return {nullptr, 0}; }
    void InvalidateWindow(HWND) override {}
    void PresentDib(HWND, const Rect&) override {}
    void ReleaseInterim() override {}
    bool SetUpInterim(int32_t, int32_t) override { return false; }
    SurfaceBits InterimBits() override { return {nullptr, 0}; }
    HDC InterimDC() override { return nullptr; }
    void PresentInterim(HWND, const Rect&) override {}
};

}  // namespace

// The only device this build makes; each call returns a new, separate instance.
std::unique_ptr<IDrawDevice> MakeDrawDevice() {
    return std::make_unique<HeadlessDrawDevice>();
}

}  // namespace plavex
