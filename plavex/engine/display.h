// The player's display part: owns the renderer, remembers the size of the
// last picture and carries the caller's post-draw callback.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "player_parts.h"
#include "video_renderer.h"

namespace plavex {

using DrawDeviceFactory = std::function<std::unique_ptr<IDrawDevice>()>;

// Ownership is tied to the renderer's lifetime: the destructor calls Release, so whatever Release
// does to the renderer happens while the callback fields and mutex are still alive.
class CDisplay : public IDisplay {
public:
    // The constructor only stores the factory; no drawing device is made here.
    explicit CDisplay(DrawDeviceFactory makeDevice) : makeDevice_(std::move(makeDevice)) {}
    ~CDisplay() override { Release(); }

    int32_t Init() override;
    int32_t Release() override;
    bool HasRenderer() const override { return renderer_ != nullptr; }
    int32_t SetWindow(HWND window) override;
    int32_t Clear() override;
    int32_t SetSurfaceMode(int32_t mode) override;
    int32_t SetVsyncWait(int32_t wait) override;
    int32_t SetMirror(int32_t leftRight, int32_t upDown) override;
    int32_t SetFreeze(int32_t freeze) override;
    int32_t Render(const uint8_t* y, const uint8_t* u, const uint8_t* v, int32_t width,
                   int32_t height, int32_t yStride, int32_t uvStride, uint32_t timeStampLow,
                   uint32_t timeStampHigh, int32_t layout) override;
    int32_t GetPictureSize(int32_t* width, int32_t* height) const override;
    int32_t Snapshot(SnapshotRequest* request) override;
    int32_t EnableOsd(int32_t enable) override;
    int32_t SetOsdText(const char* text) override;
    int32_t SetPostDraw(QX_PLAYER_Handle handle, QX_PLAYER_PostDrawCallBackFn fn,
                        void* user) override;

    // Gives out the raw pointer while the display keeps ownership; it is null whenever HasRenderer
    // is false.
    VideoRenderer* Renderer() { return renderer_.get(); }

private:
    // Static so that it can be handed over as a plain function pointer, with the per-display data
    // travelling through the context pointer.
    static int32_t PostDrawTrampoline(VideoRenderer* renderer, HDC* dc, int32_t pictureWidth,
                                      int32_t pictureHeight, int32_t windowWidth,
                                      int32_t windowHeight, uint32_t timeStampLow,
                                      uint32_t timeStampHigh, void* context);

    DrawDeviceFactory makeDevice_;
    std::unique_ptr<VideoRenderer> renderer_;
    std::mutex postDrawMutex_;  // the caller sets, the rendering thread calls
    QX_PLAYER_PostDrawCallBackFn postDraw_ = nullptr;
    QX_PLAYER_Handle postDrawHandle_ = nullptr;
    void* postDrawUser_ = nullptr;
    // Two separate atomics, so a reader racing a new picture may see the width of one picture and
    // the height of another; both read 0 until a size is stored.
    std::atomic<int32_t> width_{0}, height_{0};
};

}  // namespace plavex
