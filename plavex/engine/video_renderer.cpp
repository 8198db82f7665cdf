// The renderer's entry operations, geometry checks and snapshot service.
#include "video_renderer.h"

#include <cstring>

namespace plavex {
namespace {

// Bounds for both the picture size and the strides in CheckGeometry.
constexpr int32_t kMaxWidth = 2592, kMaxHeight = 1944;

}  // namespace

VideoRenderer::VideoRenderer(std::unique_ptr<IDrawDevice> device, int32_t processorLevel,
                             SetUpPlace place)
    : device_(std::move(device)), converter_(processorLevel), place_(place) {}

// A set-up under way ends at its next step.
VideoRenderer::~VideoRenderer() {
    // Joining before the devices are released keeps the set-up thread off them once they go.
    Abandon();
    setUpThread_.Join();
    device_->ReleaseDirectDraw();
    device_->ReleaseGdi();
}

int32_t VideoRenderer::SetWindow(HWND window) {
    std::lock_guard<std::mutex> lock(mutex_);
    window_ = window;
    RequestSetUp();
    return 0;
}

int32_t VideoRenderer::CheckGeometry(const PlanarPicture& in, int32_t width, int32_t height) const {
    // Accepted values: width 32 to 2592, height 8 to 1944, yStride at least the width, uvStride at
    // most 2592 and at least half the width. Example: width 704 needs a uvStride of 352 or more.
    if (width < 32 || width > kMaxWidth || height < 8 || height > kMaxHeight) {
        return QX_PLAYER_ERR_RENDER_ARG;
    }
    if (in.yStride < width || in.yStride > kMaxWidth || in.uvStride > kMaxWidth ||
        2 * in.uvStride < width) {
        return QX_PLAYER_ERR_RENDER_ARG;
    }
    return 0;
}

int32_t VideoRenderer::Render(const PlanarPicture& in, int32_t width, int32_t height,
                              uint32_t timeStampLow, uint32_t timeStampHigh, int32_t flag) {
    // The draw turn is taken before the mutex, as in Clear, so the two always nest in one order.
    plat::CallTurn::Scope turn(drawTurn_);
    Lock lock(mutex_);
    lastFlag_ = flag;
    layout_ = flag;
    // A repaint brings no new picture: its planes, time stamps and geometry are neither checked
    // nor stored.
    if (flag != kRepaint) {
        if (in.y == nullptr || in.u == nullptr || in.v == nullptr) return QX_PLAYER_ERR_RENDER_NULL;
        timeStampLow_ = timeStampLow;
        timeStampHigh_ = timeStampHigh;
        const int32_t geometry = CheckGeometry(in, width, height);
        if (geometry != 0) return geometry;
        // A change of size or stride asks for new surfaces; the new values are stored either way.
        if (width != width_ || height != height_ || in.yStride != yStride_ ||
            in.uvStride != uvStride_) {
            RequestSetUp();
        }
        width_ = width;
        height_ = height;
        yStride_ = in.yStride;
        uvStride_ = in.uvStride;
        source_ = {0, 0, width, height};
        // Snapshots are served from each new picture before any surface state is checked, so a
        // draw that waits or fails still answers them.
        ServeSnapshot(in, flag);
    }
    if (setUpRunning_) {
        int32_t result = 0;
        if (!TakeSetUp(&result)) {  // still making surfaces: this picture waits
            ShowMeanwhile(in, flag, lock);
            return QX_PLAYER_ERR_RENDER_INIT;
        }
        // A set-up that has finished passes its failure on to this picture.
        if (result != 0) return result;
    }
    if (state_ == kInitNeeded) {
        // New surfaces hold no picture: a repaint would show nothing, and
        // making them for it (at the default size, before the first picture)
        // would only be done again for that picture.
        if (flag == kRepaint) return -1;
        const int32_t result = StartSetUp();
        if (result != 0) {
            // A failed start with the set-up now running in the background still shows this
            // picture meanwhile; any other failure returns at once.
            if (setUpRunning_) ShowMeanwhile(in, flag, lock);
            return result;
        }
    }
    PlanarPicture picture = in;
    if (flag != kRepaint) {
        // A new picture makes any held copy stale. A repaint with no valid picture falls back on
        // the held copy and its layout.
        held_.layout = -1;
    } else if (!pictureValid_ && held_.layout >= 0) {
        picture = held_.Planes();
        lastFlag_ = layout_ = held_.layout;
    }
    // Without a window the picture is accepted but not drawn.
    if (window_ == nullptr) return 0;
    if (state_ == kDirectDraw) return DrawDirectDraw(picture, lock);
    if (state_ == kGdiReady) return DrawGdi(picture);
    return QX_PLAYER_ERR_RENDER_STATE;
}

void VideoRenderer::Hold(const PlanarPicture& in, int32_t layout) {
    // Only width_ bytes of each row are copied, at the source stride, so the held planes keep the
    // source strides. Chroma has height_ rows for layout 1, otherwise (height_ + 1) / 2, which is
    // 288 for height 575.
    const int32_t chromaRows = layout == 1 ? height_ : (height_ + 1) / 2;
    const int32_t chromaWidth = (width_ + 1) / 2;
    held_.y.resize(static_cast<size_t>(in.yStride) * height_);
    held_.u.resize(static_cast<size_t>(in.uvStride) * chromaRows);
    held_.v.resize(held_.u.size());
    for (int32_t row = 0; row < height_; ++row) {
        const intptr_t at = static_cast<intptr_t>(row) * in.yStride;
        std::memcpy(held_.y.data() + at, in.y + at, width_);
    }
    for (int32_t row = 0; row < chromaRows; ++row) {
        const intptr_t at = static_cast<intptr_t>(row) * in.uvStride;
        std::memcpy(held_.u.data() + at, in.u + at, chromaWidth);
        std::memcpy(held_.v.data() + at, in.v + at, chromaWidth);
    }
    held_.yStride = in.yStride;
    held_.uvStride = in.uvStride;
    held_.layout = layout;
}

// Copies the picture into the request as 4:2:0 when its planes fit the
// request's buffers.
void VideoRenderer::ServeSnapshot(const PlanarPicture& in, int32_t layout) {
    snapshot_.Serve([&](SnapshotRequest& r) {
        const int32_t chromaRows = (height_ + 1) / 2, chromaWidth = (width_ + 1) / 2;
        // Checked in 64 bits. Buffers that are too small leave the request with an error status,
        // not a partial copy.
        if (static_cast<int64_t>(in.yStride) * height_ > r.yCapacity ||
            static_cast<int64_t>(in.uvStride) * chromaRows > r.uvCapacity) {
            r.status = QX_PLAYER_ERR_RENDER_ARG;
            return;
        }
        for (int32_t row = 0; row < height_; ++row) {
            std::memcpy(r.y + static_cast<intptr_t>(row) * in.yStride,
                        in.y + static_cast<intptr_t>(row) * in.yStride, width_);
        }
        const int32_t step = layout == 1 ? 2 : 1;  // 4:2:2 keeps every second chroma row
        for (int32_t row = 0; row < chromaRows; ++row) {
            // Output chroma row n comes from source row n x step; for layout 1, row 3 is taken
            // from row 6.
            const intptr_t from = static_cast<intptr_t>(row) * step * in.uvStride;
            const intptr_t to = static_cast<intptr_t>(row) * in.uvStride;
            std::memcpy(r.u + to, in.u + from, chromaWidth);
            std::memcpy(r.v + to, in.v + from, chromaWidth);
        }
        r.yStride = in.yStride;
        r.uvStride = in.uvStride;
        r.width = width_;
        r.height = height_;
        r.status = 0;
    });
}

int32_t VideoRenderer::Snapshot(SnapshotRequest* request) {
    if (request == nullptr || request->y == nullptr || request->u == nullptr ||
        request->v == nullptr) {
        return QX_PLAYER_ERR_RENDER_NULL;
    }
    // Cleared first so that a served request with no size reads as empty and gives
    // QX_PLAYER_ERR_SNAP_EMPTY.
    request->width = 0;
    request->height = 0;
    request->status = 0;
    // Waits up to kSnapshotWaitMs for a Render call with a new picture to serve the request.
    if (!snapshot_.Request(request, kSnapshotWaitMs)) return QX_PLAYER_ERR_SNAP_TIMEOUT;
    if (request->status != 0) return request->status;
    if (request->width == 0 || request->height == 0) return QX_PLAYER_ERR_SNAP_EMPTY;
    return 0;
}

int32_t VideoRenderer::Clear() {
    plat::CallTurn::Scope turn(drawTurn_);
    std::lock_guard<std::mutex> lock(mutex_);
    // Forgets the current and held pictures and leaves clearRequest_ for the drawer; under
    // DirectDraw the window's screen area is blacked at once.
    pictureValid_ = false;
    held_.layout = -1;
    meanwhileValid_ = false;
    clearRequest_ = true;
    Rect client;
    if (state_ == kDirectDraw && window_ != nullptr &&
        device_->ClientRectOnScreen(window_, &client)) {
        device_->FillPrimaryBlack(client);
    }
    return 0;
}

int32_t VideoRenderer::SetSurfaceMode(int32_t mode) {
    // Modes outside kModeAuto to kModeGdi are refused before anything changes.
    if (mode < kModeAuto || mode > kModeGdi) return QX_PLAYER_ERR_RENDER_ARG;
    std::lock_guard<std::mutex> lock(mutex_);
    mode_ = mode;
    withoutDirectDraw_ = false;  // a mode set anew tries DirectDraw again
    RequestSetUp();
    return 0;
}

int32_t VideoRenderer::SetVsyncWait(int32_t wait) {
    if (wait != 0 && wait != 1) return QX_PLAYER_ERR_RENDER_ARG;
    std::lock_guard<std::mutex> lock(mutex_);
    vsyncWait_ = wait;
    return 0;
}

int32_t VideoRenderer::SetFreeze(int32_t freeze) {
    if (freeze != 0 && freeze != 1) return QX_PLAYER_ERR_RENDER_ARG;
    std::lock_guard<std::mutex> lock(mutex_);
    freeze_ = freeze;
    return 0;
}

int32_t VideoRenderer::SetMirror(int32_t leftRight, int32_t upDown) {
    std::lock_guard<std::mutex> lock(mutex_);
    mirrorLeftRight_ = leftRight;
    mirrorUpDown_ = upDown;
    // The mirror values are stored even when refused. Mirroring is accepted only with YUY2 or UYVY
    // surfaces and only while cannotMirror_ is unset.
    if (cannotMirror_) return QX_PLAYER_ERR_RENDER_MIRROR;
    return format_ == kYuy2 || format_ == kUyvy ? 0 : QX_PLAYER_ERR_RENDER_MIRROR;
}

void VideoRenderer::EnableOsd(int32_t enable) {
    std::lock_guard<std::mutex> lock(mutex_);
    osdEnabled_ = enable;
}

// The text is kept to kOsdTextMax characters.
void VideoRenderer::SetOsdText(const char* text) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Text sent while the OSD is off is dropped, not kept for later.
    if (osdEnabled_ == 0 || text == nullptr) return;
    osdText_.assign(text, strnlen(text, kOsdTextMax));
}

int32_t VideoRenderer::SetDrawCallback(RendererDrawFn fn, void* context) {
    std::lock_guard<std::mutex> lock(mutex_);
    drawFn_ = fn;
    drawContext_ = context;
    return 0;
}

int32_t VideoRenderer::ActiveFormat() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return format_;
}

int32_t VideoRenderer::CurrentState() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return state_;
}

}  // namespace plavex
