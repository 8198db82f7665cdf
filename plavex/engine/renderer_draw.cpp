// Drawing a picture: conversion into the video surface or the bitmap, then
// presentation through DirectDraw or GDI.
#include "video_renderer.h"

namespace plavex {

void VideoRenderer::Convert(const PlanarPicture& in, const SurfaceBits& bits) {
    const PixelTarget out{bits.bits, width_, height_, bits.pitch};
    switch (format_) {
        case kYuy2:
            if (layout_ == 0) converter_.ConvertI420ToYuy2(in, out);
            if (layout_ == 1) converter_.ConvertI422ToYuy2(in, out);
            break;
        case kUyvy:
            converter_.ConvertI420ToUyvy(in, out);
            break;
        case kRgb32:
            converter_.ConvertI420ToRgb32(in, out);
            break;
        case kRgb24:
            converter_.ConvertI420ToRgb24(in, out);
            break;
        case kRgb565:
            converter_.ConvertI420ToRgb565(in, out);
            break;
        case kRgb555:
            converter_.ConvertI420ToRgb555(in, out);
            break;
        default:
            break;
    }
}

int32_t VideoRenderer::DrawDirectDraw(const PlanarPicture& in, Lock& lock) {
    if (!device_->HasSurfaces()) return QX_PLAYER_ERR_RENDER_SURFACE;
    SurfaceBits bits{};
    if (!device_->LockVideo(&bits)) {
        // A surface still busy is tried again with the next picture; only a
        // lost one is restored, and a lost RGB one made again.
        if (device_->VideoSurfaceLost()) {
            device_->RestoreVideo();
            if (format_ != kYuy2 && format_ != kUyvy) RequestSetUp();
        }
        return QX_PLAYER_ERR_DDRAW_LOCK;
    }
    if (lastFlag_ != kRepaint && freeze_ == 0) {
        Convert(in, bits);
        pictureValid_ = true;
    }
    device_->UnlockVideo();
    if (!pictureValid_) return -1;

    Rect client{};
    device_->ClientRectOnScreen(window_, &client);
    if (client.top != saved_.top) {
        saved_ = client;  // the window moved: this frame is dropped
        return QX_PLAYER_ERR_RENDER_INIT;
    }
    if (clearRequest_) {
        device_->FillPrimaryBlack(client);
        clearRequest_ = false;
    }
    Present(client, lock);
    return 0;
}

void VideoRenderer::Present(const Rect& client, Lock& lock) {
    uint32_t fx = 0;
    if (!cannotMirror_ && (format_ == kYuy2 || format_ == kUyvy)) {
        fx = (mirrorLeftRight_ != 0 ? kFxMirrorLeftRight : 0) |
             (mirrorUpDown_ != 0 ? kFxMirrorUpDown : 0);
    }
    if (!device_->BlitVideoToBack(source_, fx)) device_->RestoreVideoAndBack();
    // The back surface's device context only for something to draw: taking
    // it costs a copy of the surface each way where the surface lives in
    // video memory (Wine keeps it in a GL texture).
    HDC dc = osdEnabled_ != 0 || drawFn_ != nullptr ? device_->GetBackDC() : nullptr;
    if (dc != nullptr) {
        DrawOverlays(dc, client, lock);
        device_->ReleaseBackDC(dc);
    }
    if (vsyncWait_ != 0) device_->WaitForVerticalBlank();
    if (device_->BlitBackToPrimary(source_, client) == BlitResult::kLost) {
        device_->RestorePrimaryAndBack();
    }
}

// The OSD text and the caller's post-draw drawing, in picture coordinates.
// The callback runs off the lock (it may call the renderer, and the
// caller's other threads are not held up by its drawing) but inside the
// draw turn: no other draw touches the surfaces meanwhile.
void VideoRenderer::DrawOverlays(HDC dc, const Rect& client, Lock& lock) {
    if (osdEnabled_ != 0) device_->DrawOsdText(dc, osdText_.c_str());
    const RendererDrawFn fn = drawFn_;
    if (fn == nullptr) return;
    void* const context = drawContext_;
    const int32_t width = width_, height = height_;
    const uint32_t low = timeStampLow_, high = timeStampHigh_;
    lock.unlock();
    // Runs the caller's post-draw callback; no lock of ours is held.
    fn(this, &dc, width, height, client.Width(), client.Height(), low, high, context);
    lock.lock();
}

// The bitmap is bottom-up: its first row is the picture's last.
int32_t VideoRenderer::DrawGdi(const PlanarPicture& in) {
    Rect client{};
    device_->ClientRectOnScreen(window_, &client);
    if (clearRequest_) {
        device_->InvalidateWindow(window_);
        clearRequest_ = false;
        return 0;
    }
    if (lastFlag_ != kRepaint && freeze_ == 0) {
        const SurfaceBits dib = device_->DibBits();
        converter_.ConvertI420ToRgb24(in, {dib.bits, width_, -height_, dib.pitch});
        pictureValid_ = true;
    }
    if (!pictureValid_) return 0;
    device_->PresentDib(window_, client);
    return 0;
}

// While surfaces are made (seconds under Wine, more with many players) the
// window would stay black after the stream decodes: pictures are held for
// the surfaces and meanwhile drawn through a bitmap of their own, which the
// set-up thread never touches, with the OSD and the post-draw drawing as
// the surfaces will show them (a caller learns the picture's size there).
// A repaint shows the last of them again.
void VideoRenderer::ShowMeanwhile(const PlanarPicture& in, int32_t flag, Lock& lock) {
    if (flag != kRepaint) Hold(in, flag);
    if (window_ == nullptr) return;
    if (flag != kRepaint && freeze_ == 0) {
        if (width_ != meanwhileWidth_ || height_ != meanwhileHeight_) {
            ReleaseMeanwhile();
            if (!device_->SetUpInterim(width_, height_)) return;
            meanwhileWidth_ = width_;
            meanwhileHeight_ = height_;
        }
        const SurfaceBits dib = device_->InterimBits();
        converter_.ConvertI420ToRgb24(in, {dib.bits, width_, -height_, dib.pitch});
        meanwhileValid_ = true;
    }
    if (!meanwhileValid_) return;
    Rect client{};
    device_->ClientRectOnScreen(window_, &client);
    // Forced GDI draws without them, from its first picture.
    const bool overlays = mode_ != kModeGdi && (osdEnabled_ != 0 || drawFn_ != nullptr);
    HDC dc = overlays ? device_->InterimDC() : nullptr;
    if (dc != nullptr) DrawOverlays(dc, client, lock);
    device_->PresentInterim(window_, client);
}

// Once the surfaces take over.
void VideoRenderer::ReleaseMeanwhile() {
    if (meanwhileWidth_ != 0) device_->ReleaseInterim();
    meanwhileWidth_ = meanwhileHeight_ = 0;
    meanwhileValid_ = false;
}

}  // namespace plavex
