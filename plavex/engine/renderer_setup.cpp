// Initialisation of the renderer: DirectDraw objects, the video surface of
// the surface mode (or GDI), the clipper; on the drawing thread or on a
// thread of its own.
#include "video_renderer.h"

namespace plavex {

// A change that needs new surfaces; while a set-up runs it is redone once
// that one ends (the running one may have read the old values).
void VideoRenderer::RequestSetUp() {
    if (setUpRunning_) {
        again_ = true;
    } else {
        state_ = kInitNeeded;
    }
}

// Under the lock. On the drawing thread: the set-up's code. On its own
// thread: QX_PLAYER_ERR_RENDER_INIT, this picture is skipped and a later
// Render takes the outcome over.
int32_t VideoRenderer::StartSetUp() {
    pictureValid_ = false;
    const SetUpJob job{window_, mode_, width_, height_, format_, cannotMirror_, withoutDirectDraw_};
    if (place_ == SetUpPlace::kDrawingThread) {
        SetUpOutcome o;
        Initialise(job, &o);
        Apply(o);
        return o.result;
    }
    setUpThread_.Join();  // the last one ended: its outcome was taken
    setUpDone_.Reset();
    again_ = false;
    state_ = kNotReady;
    setUpRunning_ = true;
    if (!setUpThread_.Start([this, job] {
            Initialise(job, &outcome_);
            ShowHeldPicture();
            setUpDone_.Set();
        })) {
        setUpRunning_ = false;
        state_ = kInitNeeded;
    }
    return QX_PLAYER_ERR_RENDER_INIT;
}

// Under the lock: false while the set-up still runs; else its outcome is
// the renderer's and *result its code (0 when it is to be made again).
bool VideoRenderer::TakeSetUp(int32_t* result) {
    if (!setUpDone_.Wait(0)) return false;
    setUpThread_.Join();
    setUpRunning_ = false;
    Apply(outcome_);
    *result = outcome_.result;
    if (again_) {
        again_ = false;
        state_ = kInitNeeded;
        *result = 0;
    }
    return true;
}

// On the set-up thread: surfaces made for a picture that is held are put to
// use and show it at once: a file that ended, or a stream that paused,
// brings no further picture to show it. Failures and a set-up to be made
// again are left to the drawing thread.
void VideoRenderer::ShowHeldPicture() {
    plat::CallTurn::Scope turn(drawTurn_);
    Lock lock(mutex_);
    if (outcome_.result != 0 || again_ || held_.layout < 0 || Abandoned()) return;
    setUpRunning_ = false;
    Apply(outcome_);
    if (window_ == nullptr) return;
    lastFlag_ = layout_ = held_.layout;
    const PlanarPicture picture = held_.Planes();
    const auto draw = [&] {
        return state_ == kDirectDraw ? DrawDirectDraw(picture, lock) : DrawGdi(picture);
    };
    // The first draw takes the window's place in and drops its frame.
    if (draw() == QX_PLAYER_ERR_RENDER_INIT) {
        lastFlag_ = kRepaint;
        draw();
    }
}

bool VideoRenderer::WaitForSetUp(uint32_t timeoutMs) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!setUpRunning_) return true;
    }
    return setUpDone_.Wait(timeoutMs);
}

// New surfaces hold no picture: the window is blackened, unless it shows a
// picture drawn through the bitmap meanwhile (the held picture replaces that
// at once; black in between would flash for as long as the first draw on
// the surfaces takes).
void VideoRenderer::Apply(const SetUpOutcome& o) {
    if (o.blacken && !meanwhileValid_) device_->FillPrimaryBlack(o.saved);
    ReleaseMeanwhile();
    state_ = o.state;
    withoutDirectDraw_ = o.withoutDirectDraw;
    format_ = o.format;
    cannotMirror_ = o.cannotMirror;
    saved_ = o.saved;
}

void VideoRenderer::Initialise(const SetUpJob& job, SetUpOutcome* out) {
    *out = SetUpOutcome{};
    out->format = job.format;  // a failed set-up keeps these
    out->cannotMirror = job.cannotMirror;
    out->withoutDirectDraw = job.withoutDirectDraw;
    out->result = InitialiseSteps(job, out);
    if (out->result != 0 && out->state != kGdiReady) out->state = kNotReady;
}

// Automatic mode without DirectDraw draws through GDI from then on rather
// than showing nothing; the failure is still the code of this set-up.
int32_t VideoRenderer::FallBackToGdi(const SetUpJob& job, SetUpOutcome* out, int32_t failure) {
    if (job.mode != kModeAuto) return failure;
    out->withoutDirectDraw = true;
    device_->ReleaseDirectDraw();
    if (Abandoned() || !device_->SetUpGdi(job.window, job.width, job.height)) return failure;
    device_->InvalidateWindow(job.window);
    out->format = kGdi;
    out->state = kGdiReady;
    return job.withoutDirectDraw ? 0 : failure;
}

// Only the device and the job: this may run off the renderer's lock.
int32_t VideoRenderer::InitialiseSteps(const SetUpJob& job, SetUpOutcome* out) {
    if (job.window != nullptr) device_->WindowRect(job.window, &out->saved);
    device_->ReleaseDirectDraw();
    device_->ReleaseGdi();
    // Forced GDI draws without DirectDraw: making it would cost what the
    // mode exists to avoid.
    bool gdi = job.mode == kModeGdi;
    if (!gdi) {
        const int32_t result = job.withoutDirectDraw && job.mode == kModeAuto
                                   ? QX_PLAYER_ERR_DDRAW_CREATE
                                   : SetUpDirectDraw(job, out);
        if (result != 0) return FallBackToGdi(job, out, result);
    }
    if (job.mode == kModeAuto) {
        ScreenFormat screen{};
        device_->DescribePrimary(&screen);
        gdi = SetUpVideo(VideoSurfaceKind::kYuy2, screen, job, out) != 0 &&
              SetUpVideo(VideoSurfaceKind::kUyvy, screen, job, out) != 0 &&
              SetUpVideo(VideoSurfaceKind::kRgb, screen, job, out) != 0;
    } else if (!gdi) {
        // A forced format stays even without its surface; the draw reports it.
        ScreenFormat screen{};
        device_->DescribePrimary(&screen);
        const VideoSurfaceKind kinds[] = {VideoSurfaceKind::kYuy2, VideoSurfaceKind::kUyvy,
                                          VideoSurfaceKind::kRgb};
        SetUpVideo(kinds[job.mode - 1], screen, job, out);
    }
    if (Abandoned()) return QX_PLAYER_ERR_RENDER_INIT;
    if (gdi) {
        out->format = kGdi;
        if (!device_->SetUpGdi(job.window, job.width, job.height)) return QX_PLAYER_ERR_RENDER_INIT;
        device_->InvalidateWindow(job.window);
        if (job.mode == kModeGdi) {
            out->state = kGdiReady;
            return 0;
        }
    }
    if (!device_->AttachClipper(job.window)) return QX_PLAYER_ERR_DDRAW_CLIPPER;
    out->blacken = true;
    out->state = gdi ? kGdiReady : kDirectDraw;
    return 0;
}

// DirectDraw object, cooperative level, capabilities, primary and back; a
// renderer that is going stops between steps.
int32_t VideoRenderer::SetUpDirectDraw(const SetUpJob& job, SetUpOutcome* out) {
    if (!device_->CreateDirectDraw()) return QX_PLAYER_ERR_DDRAW_CREATE;
    if (Abandoned()) return QX_PLAYER_ERR_RENDER_INIT;
    if (!device_->SetCooperativeLevel(job.window)) return QX_PLAYER_ERR_DDRAW_COOP;
    uint32_t fx = 0;
    if (!device_->GetBlitFxCaps(&fx)) return QX_PLAYER_ERR_DDRAW_CAPS;
    out->cannotMirror = !((fx & kFxCapsMirrorLeftRight) != 0 && fx > 127);
    if (Abandoned()) return QX_PLAYER_ERR_RENDER_INIT;
    if (!device_->CreatePrimary()) return QX_PLAYER_ERR_DDRAW_PRIMARY;
    ScreenFormat screen{};
    if (!device_->DescribePrimary(&screen)) return QX_PLAYER_ERR_DDRAW_DESC;
    if (Abandoned()) return QX_PLAYER_ERR_RENDER_INIT;
    if (!device_->CreateBack(job.width, job.height)) return QX_PLAYER_ERR_DDRAW_BACK;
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
int32_t VideoRenderer::SetUpVideo(VideoSurfaceKind kind, const ScreenFormat& screen,
                                  const SetUpJob& job, SetUpOutcome* out) {
    out->format = kind == VideoSurfaceKind::kYuy2   ? kYuy2
                  : kind == VideoSurfaceKind::kUyvy ? kUyvy
                                                    : RgbFormat(screen);
    if (out->format == kGdi || Abandoned()) return QX_PLAYER_ERR_RENDER_INIT;
    if (!device_->CreateVideo(kind, job.width, job.height) || !device_->ClearVideo()) {
        return QX_PLAYER_ERR_RENDER_INIT;
    }
    SurfaceBits bits{};
    if (!device_->LockVideo(&bits)) return QX_PLAYER_ERR_RENDER_INIT;
    device_->UnlockVideo();
    return 0;
}

}  // namespace plavex
