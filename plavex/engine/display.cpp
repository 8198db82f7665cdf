/*
 * Wraps a VideoRenderer for the player. Init makes the renderer from the injected device factory,
 * and the other calls forward to it, answering QX_PLAYER_ERR_NO_RENDERER before Init succeeds or
 * after Release. Render records the size of the last real picture for GetPictureSize. SetPostDraw
 * stores the caller's callback under postDrawMutex_ and installs a static trampoline with this
 * object as its context. The trampoline copies the callback out under the lock and calls it.
 */
#include "display.h"

#include <new>

#include "platform/cpu_level.h"

namespace plavex {

int32_t CDisplay::Init() {
    // A second Init keeps the existing renderer.
    if (renderer_) return 0;
    // A missing factory, or one that returns nothing, fails like a failed construction.
    std::unique_ptr<IDrawDevice> device = makeDevice_ ? makeDevice_() : nullptr;
    if (!device) return QX_PLAYER_ERR_RENDER_INIT;
    // Surfaces are made on a thread of their own: the engine keeps decoding,
    // and a stop does not wait for DirectDraw creation.
    renderer_.reset(new (std::nothrow) VideoRenderer(std::move(device), plat::ProcessorLevel(),
                                                     VideoRenderer::SetUpPlace::kOwnThread));
    // The nothrow new makes an allocation failure come back as this error code rather than an
    // exception.
    return renderer_ ? 0 : QX_PLAYER_ERR_RENDER_INIT;
}

int32_t CDisplay::Release() {
    // The stored post-draw fields stay set. The trampoline refuses any later call, because
    // renderer_ no longer matches.
    renderer_.reset();
    return 0;
}

int32_t CDisplay::SetWindow(HWND window) {
    return renderer_ ? renderer_->SetWindow(window) : QX_PLAYER_ERR_NO_RENDERER;
}

int32_t CDisplay::Clear() {
    return renderer_ ? renderer_->Clear() : QX_PLAYER_ERR_NO_RENDERER;
}

int32_t CDisplay::SetSurfaceMode(int32_t mode) {
    return renderer_ ? renderer_->SetSurfaceMode(mode) : QX_PLAYER_ERR_NO_RENDERER;
}

int32_t CDisplay::SetVsyncWait(int32_t wait) {
    return renderer_ ? renderer_->SetVsyncWait(wait) : QX_PLAYER_ERR_NO_RENDERER;
}

int32_t CDisplay::SetMirror(int32_t leftRight, int32_t upDown) {
    return renderer_ ? renderer_->SetMirror(leftRight, upDown) : QX_PLAYER_ERR_NO_RENDERER;
}

int32_t CDisplay::SetFreeze(int32_t freeze) {
    return renderer_ ? renderer_->SetFreeze(freeze) : QX_PLAYER_ERR_NO_RENDERER;
}

int32_t CDisplay::Render(const uint8_t* y, const uint8_t* u, const uint8_t* v, int32_t width,
                         int32_t height, int32_t yStride, int32_t uvStride, uint32_t timeStampLow,
                         uint32_t timeStampHigh, int32_t layout) {
    if (!renderer_) return QX_PLAYER_ERR_NO_RENDERER;
    // A repaint carries no planes: the renderer presents what it converted
    // last, so a live picture comes back after the window was covered.
    if (layout != VideoRenderer::kRepaint && (y == nullptr || u == nullptr || v == nullptr)) {
        // Missing planes give the no-renderer code, not the null-pointer one.
        return QX_PLAYER_ERR_NO_RENDERER;
    }
    // Only real pictures update the size, so a repaint cannot change what GetPictureSize reports.
    if (layout != VideoRenderer::kRepaint) {
        width_ = width;
        height_ = height;
    }
    return renderer_->Render({y, yStride, u, v, uvStride}, width, height, timeStampLow,
                             timeStampHigh, layout);
}

// Reports the size passed with the last non-repaint Render, recorded even when the renderer then
// failed to draw it.
int32_t CDisplay::GetPictureSize(int32_t* width, int32_t* height) const {
    if (!renderer_) return QX_PLAYER_ERR_NO_RENDERER;
    if (width == nullptr || height == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    *width = width_;
    *height = height_;
    return 0;
}

int32_t CDisplay::Snapshot(SnapshotRequest* request) {
    if (!renderer_) return QX_PLAYER_ERR_NO_RENDERER;
    if (request == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    return renderer_->Snapshot(request);
}

int32_t CDisplay::EnableOsd(int32_t enable) {
    if (!renderer_) return QX_PLAYER_ERR_NO_RENDERER;
    renderer_->EnableOsd(enable);
    // The renderer's own result is not reported.
    return 0;
}

int32_t CDisplay::SetOsdText(const char* text) {
    if (!renderer_) return QX_PLAYER_ERR_NO_RENDERER;
    renderer_->SetOsdText(text);
    return 0;
}

int32_t CDisplay::SetPostDraw(QX_PLAYER_Handle handle, QX_PLAYER_PostDrawCallBackFn fn,
                              void* user) {
    if (!renderer_) return QX_PLAYER_ERR_NO_RENDERER;
    if (handle == nullptr || fn == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    {
        std::lock_guard<std::mutex> lock(postDrawMutex_);
        // All three fields are set under one lock, so the trampoline never pairs one callback with
        // another's handle or user pointer.
        postDrawHandle_ = handle;
        postDraw_ = fn;
        postDrawUser_ = user;
    }
    // Installed on every call, with this object as the context the trampoline receives.
    return renderer_->SetDrawCallback(&CDisplay::PostDrawTrampoline, this);
}

int32_t CDisplay::PostDrawTrampoline(VideoRenderer* renderer, HDC* dc, int32_t pictureWidth,
                                     int32_t pictureHeight, int32_t windowWidth,
                                     int32_t windowHeight, uint32_t timeStampLow,
                                     uint32_t timeStampHigh, void* context) {
    auto* self = static_cast<CDisplay*>(context);
    // Calls from any renderer other than the current one are refused.
    if (self == nullptr || renderer != self->renderer_.get()) return -1;
    QX_PLAYER_PostDrawCallBackFn fn;
    QX_PLAYER_Handle handle;
    void* user;
    {
        std::lock_guard<std::mutex> lock(self->postDrawMutex_);
        fn = self->postDraw_;
        handle = self->postDrawHandle_;
        user = self->postDrawUser_;
    }
    // Runs the caller's post-draw callback; no lock of ours is held.
    fn(handle, dc, pictureWidth, pictureHeight, windowWidth, windowHeight, timeStampLow,
       timeStampHigh, user);
    return 0;
}

}  // namespace plavex
