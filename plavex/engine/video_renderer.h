// The renderer: draws planar YUV pictures into a window with DirectDraw 7
// (offscreen video surface, back surface for the OSD and the post-draw
// callback, clipped blit to the primary) or GDI (a 24-bit DIB through
// StretchDIBits), and hands the next picture to a snapshot. Every window
// system call goes through the draw device.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "draw_device.h"
#include "pixel_convert.h"
#include "snapshot_handoff.h"

namespace plavex {

class VideoRenderer;

// Called on the rendering thread with the back surface's device context.
using RendererDrawFn = int32_t (*)(VideoRenderer* renderer, HDC* dc, int32_t pictureWidth,
                                   int32_t pictureHeight, int32_t windowWidth, int32_t windowHeight,
                                   uint32_t timeStampLow, uint32_t timeStampHigh, void* context);

class VideoRenderer {
public:
    static constexpr int32_t kRepaint = 55553;
    static constexpr int32_t kSnapshotWaitMs = 1000;
    static constexpr size_t kOsdTextMax = 255;

    // Surface modes and active formats.
    enum Mode : int32_t { kModeAuto = 0, kModeYuy2, kModeUyvy, kModeRgb, kModeGdi };
    enum Format : int32_t {
        kYuy2 = 1,
        kUyvy = 2,
        kRgb32 = 3,
        kRgb24 = 4,
        kRgb565 = 5,
        kRgb555 = 6,
        kGdi = 7
    };
    enum State : int32_t { kNotReady = 0, kDirectDraw = 1, kGdiReady = 2, kInitNeeded = 3 };

    explicit VideoRenderer(std::unique_ptr<IDrawDevice> device,
                           const ConverterSet& converters = SimdConverters());
    virtual ~VideoRenderer();
    VideoRenderer(const VideoRenderer&) = delete;
    VideoRenderer& operator=(const VideoRenderer&) = delete;

    int32_t SetWindow(HWND window);
    // flag: layout (0 4:2:0, 1 4:2:2 planar) or kRepaint.
    int32_t Render(const PlanarPicture& in, int32_t width, int32_t height, uint32_t timeStampLow,
                   uint32_t timeStampHigh, int32_t flag);
    int32_t Clear();
    int32_t SetSurfaceMode(int32_t mode);
    int32_t SetVsyncWait(int32_t wait);
    int32_t SetFreeze(int32_t freeze);
    int32_t SetMirror(int32_t leftRight, int32_t upDown);
    // Caller's thread: waits up to kSnapshotWaitMs for the next picture.
    int32_t Snapshot(SnapshotRequest* request);
    void EnableOsd(int32_t enable);
    void SetOsdText(const char* text);
    int32_t SetDrawCallback(RendererDrawFn fn, void* context);

    int32_t ActiveFormat() const;
    int32_t CurrentState() const;

private:
    int32_t CheckGeometry(const PlanarPicture& in, int32_t width, int32_t height) const;
    void ServeSnapshot(const PlanarPicture& in, int32_t layout);
    int32_t Initialise();
    int32_t SetUpDirectDraw();
    int32_t SetUpVideo(VideoSurfaceKind kind, const ScreenFormat& screen);
    int32_t RgbFormat(const ScreenFormat& screen) const;
    void Convert(const PlanarPicture& in, const SurfaceBits& bits);
    int32_t DrawDirectDraw(const PlanarPicture& in);
    void Present(const Rect& client);
    int32_t DrawGdi(const PlanarPicture& in);

    std::unique_ptr<IDrawDevice> device_;
    PixelConverter converter_;
    SnapshotHandOff snapshot_;
    mutable std::recursive_mutex mutex_;  // everything below; not the snapshot wait

    bool clearRequest_ = false;
    int32_t mode_ = kModeAuto;
    int32_t mirrorLeftRight_ = 0, mirrorUpDown_ = 0;
    bool cannotMirror_ = false;
    int32_t vsyncWait_ = 0, freeze_ = 0;
    int32_t format_ = kYuy2;
    bool pictureValid_ = false;
    int32_t lastFlag_ = 0, layout_ = 0;
    int32_t osdEnabled_ = 0;
    std::string osdText_;
    Rect saved_{}, source_{};
    int32_t width_ = 352, height_ = 288, yStride_ = 352, uvStride_ = 176;
    HWND window_ = nullptr;
    uint32_t timeStampLow_ = 0, timeStampHigh_ = 0;
    int32_t state_ = kInitNeeded;
    RendererDrawFn drawFn_ = nullptr;
    void* drawContext_ = nullptr;
};

}  // namespace plavex
