// The renderer: draws planar YUV pictures into a window with DirectDraw 7
// (offscreen video surface, back surface for the OSD and the post-draw
// callback, clipped blit to the primary) or GDI (a 24-bit DIB through
// StretchDIBits), and hands the next picture to a snapshot. Every window
// system call goes through the draw device.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "draw_device.h"
#include "pixel_convert.h"
#include "platform/call_gate.h"
#include "platform/event.h"
#include "platform/thread.h"
#include "snapshot_handoff.h"

namespace plavex {

class VideoRenderer;

// Called on the rendering thread with the back surface's device context,
// off the renderer's lock: it may call the renderer's other methods (not
// Snapshot, which would wait for the next picture, i.e. its timeout).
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
    // Where the surfaces are made. DirectDraw creation can take seconds
    // (a software GL device under Wine, sixteen players at once): on a
    // thread of its own it holds up neither the decoding thread that draws
    // nor a stop waiting for that thread; pictures are skipped meanwhile.
    enum class SetUpPlace { kDrawingThread, kOwnThread };

    // The converters are those of processor level `processorLevel`.
    VideoRenderer(std::unique_ptr<IDrawDevice> device, int32_t processorLevel,
                  SetUpPlace place = SetUpPlace::kDrawingThread);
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
    // Waits up to timeoutMs for a set-up under way on its own thread; true
    // when none is (or no longer) under way. The next Render takes it over.
    bool WaitForSetUp(uint32_t timeoutMs);
    // A set-up under way stops at its next step (the renderer is going).
    void Abandon() { abandon_ = true; }

private:
    // What a set-up is made from and what it leaves behind: the set-up
    // itself touches only the device, so it can run off the renderer's lock.
    struct SetUpJob {
        HWND window;
        int32_t mode, width, height;
        int32_t format;
        bool cannotMirror;
        bool withoutDirectDraw;
    };
    struct SetUpOutcome {
        int32_t result = 0;
        int32_t state = kNotReady;
        int32_t format = kYuy2;
        bool cannotMirror = false;
        bool withoutDirectDraw = false;
        bool blacken = false;  // the window is to be filled black once taken over
        Rect saved{};
    };

    // The last picture that came while surfaces were made, shown in place
    // of the first repaint after (a stream may have stopped meanwhile).
    struct HeldPicture {
        std::vector<uint8_t> y, u, v;
        int32_t yStride = 0, uvStride = 0, layout = -1;  // -1: none held
        PlanarPicture Planes() const { return {y.data(), yStride, u.data(), v.data(), uvStride}; }
    };

    // The lock as the drawing steps hold it: DrawOverlays lets it go while
    // the post-draw callback runs.
    using Lock = std::unique_lock<std::mutex>;

    // The members below run under mutex_, except the set-up steps (from
    // Initialise on) that touch only the device and their job.
    int32_t CheckGeometry(const PlanarPicture& in, int32_t width, int32_t height) const;
    void Hold(const PlanarPicture& in, int32_t layout);
    void ShowMeanwhile(const PlanarPicture& in, int32_t flag, Lock& lock);
    void ReleaseMeanwhile();
    void ServeSnapshot(const PlanarPicture& in, int32_t layout);
    void RequestSetUp();
    int32_t StartSetUp();
    bool TakeSetUp(int32_t* result);
    void Apply(const SetUpOutcome& o);
    void ShowHeldPicture();  // on the set-up thread, takes the turn and the lock
    void Initialise(const SetUpJob& job, SetUpOutcome* out);
    int32_t InitialiseSteps(const SetUpJob& job, SetUpOutcome* out);
    int32_t SetUpDirectDraw(const SetUpJob& job, SetUpOutcome* out);
    int32_t FallBackToGdi(const SetUpJob& job, SetUpOutcome* out, int32_t failure);
    int32_t SetUpVideo(VideoSurfaceKind kind, const ScreenFormat& screen, const SetUpJob& job,
                       SetUpOutcome* out);
    int32_t RgbFormat(const ScreenFormat& screen) const;
    bool Abandoned() const { return abandon_.load(); }
    void Convert(const PlanarPicture& in, const SurfaceBits& bits);
    int32_t DrawDirectDraw(const PlanarPicture& in, Lock& lock);
    void Present(const Rect& client, Lock& lock);
    void DrawOverlays(HDC dc, const Rect& client, Lock& lock);
    int32_t DrawGdi(const PlanarPicture& in);

    std::unique_ptr<IDrawDevice> device_;
    PixelConverter converter_;
    const SetUpPlace place_;
    SnapshotHandOff snapshot_;
    // One thread draws at a time (the drawing thread, the set-up thread
    // showing the held picture, a Clear): they share the device's surfaces.
    // A post-draw callback that calls back in is inside the turn it has.
    // Taken before mutex_.
    plat::CallTurn drawTurn_;
    // Everything below; not the snapshot wait. Never held while the
    // post-draw callback runs.
    mutable std::mutex mutex_;

    bool clearRequest_ = false;
    int32_t mode_ = kModeAuto;
    int32_t mirrorLeftRight_ = 0, mirrorUpDown_ = 0;
    bool cannotMirror_ = false;
    bool withoutDirectDraw_ = false;  // DirectDraw failed in automatic mode: GDI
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

    // A set-up on its own thread: while it runs only it touches the device;
    // a change that needs another set-up meanwhile is remembered (again_).
    bool setUpRunning_ = false, again_ = false;
    HeldPicture held_;
    // The bitmap that shows pictures while surfaces are made (0 x 0: none).
    int32_t meanwhileWidth_ = 0, meanwhileHeight_ = 0;
    bool meanwhileValid_ = false;
    plat::Thread setUpThread_;
    plat::Event setUpDone_{true, false};
    SetUpOutcome outcome_;              // written by the set-up thread before setUpDone_
    std::atomic<bool> abandon_{false};  // the renderer is going: stop between steps
};

}  // namespace plavex
