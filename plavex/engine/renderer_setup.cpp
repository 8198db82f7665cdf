// Initialisation of the renderer: DirectDraw objects, the video surface of
// the surface mode (or GDI), the clipper.
#include "video_renderer.h"

namespace plavex {

int32_t VideoRenderer::Initialise() {
    if (window_ != nullptr) device_->WindowRect(window_, &saved_);
    device_->ReleaseDirectDraw();
    device_->ReleaseGdi();
    state_ = kNotReady;
    const int32_t result = SetUpDirectDraw();
    if (result != 0) return result;
    bool gdi = mode_ == kModeGdi;
    if (mode_ == kModeAuto) {
        ScreenFormat screen{};
        device_->DescribePrimary(&screen);
        gdi = SetUpVideo(VideoSurfaceKind::kYuy2, screen) != 0 &&
              SetUpVideo(VideoSurfaceKind::kUyvy, screen) != 0 &&
              SetUpVideo(VideoSurfaceKind::kRgb, screen) != 0;
    } else if (!gdi) {
        // A forced format stays even without its surface; the draw reports it.
        ScreenFormat screen{};
        device_->DescribePrimary(&screen);
        const VideoSurfaceKind kinds[] = {VideoSurfaceKind::kYuy2, VideoSurfaceKind::kUyvy,
                                          VideoSurfaceKind::kRgb};
        SetUpVideo(kinds[mode_ - 1], screen);
    }
    if (gdi) {
        format_ = kGdi;
        if (!device_->SetUpGdi(window_, width_, height_)) return QX_PLAYER_ERR_RENDER_INIT;
        device_->InvalidateWindow(window_);
    }
    if (!device_->AttachClipper(window_)) return QX_PLAYER_ERR_DDRAW_CLIPPER;
    device_->FillPrimaryBlack(saved_);
    state_ = gdi ? kGdiReady : kDirectDraw;
    return 0;
}

// DirectDraw object, cooperative level, capabilities, primary and back.
int32_t VideoRenderer::SetUpDirectDraw() {
    if (!device_->CreateDirectDraw()) return QX_PLAYER_ERR_DDRAW_CREATE;
    if (!device_->SetCooperativeLevel(window_)) return QX_PLAYER_ERR_DDRAW_COOP;
    uint32_t fx = 0;
    if (!device_->GetBlitFxCaps(&fx)) return QX_PLAYER_ERR_DDRAW_CAPS;
    cannotMirror_ = !((fx & kFxCapsMirrorLeftRight) != 0 && fx > 127);
    if (!device_->CreatePrimary()) return QX_PLAYER_ERR_DDRAW_PRIMARY;
    ScreenFormat screen{};
    if (!device_->DescribePrimary(&screen)) return QX_PLAYER_ERR_DDRAW_DESC;
    if (!device_->CreateBack(width_, height_)) return QX_PLAYER_ERR_DDRAW_BACK;
    return 0;
}

int32_t VideoRenderer::RgbFormat(const ScreenFormat& screen) const {
    if (screen.bits == 32) return kRgb32;
    if (screen.bits == 24) return kRgb24;
    if (screen.bits == 16 && screen.redMask == 0xF800) return kRgb565;
    if (screen.bits == 16 && screen.redMask == 0x7C00) return kRgb555;
    return kGdi;
}

// Makes, blackens and test-locks a video surface; the format follows.
int32_t VideoRenderer::SetUpVideo(VideoSurfaceKind kind, const ScreenFormat& screen) {
    format_ = kind == VideoSurfaceKind::kYuy2   ? kYuy2
              : kind == VideoSurfaceKind::kUyvy ? kUyvy
                                                : RgbFormat(screen);
    if (format_ == kGdi) return QX_PLAYER_ERR_RENDER_INIT;
    if (!device_->CreateVideo(kind, width_, height_) || !device_->ClearVideo()) {
        return QX_PLAYER_ERR_RENDER_INIT;
    }
    SurfaceBits bits{};
    if (!device_->LockVideo(&bits)) return QX_PLAYER_ERR_RENDER_INIT;
    device_->UnlockVideo();
    return 0;
}

}  // namespace plavex
