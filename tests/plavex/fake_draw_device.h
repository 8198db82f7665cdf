// A draw device in memory: surfaces are byte blocks, every call is
// counted, and any set-up step can be made to fail.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "draw_device.h"
#include "pixel_convert.h"

namespace plavextest {

// State shared by a test and its FakeDrawDevice: the test presets the failing steps, the formats
// and the rectangles, and the device records counts, the last arguments it got and the surface
// bytes for the test to read back.
struct FakeDrawLog {
    std::map<std::string, int> calls;
    std::set<std::string> failing;                   // names of steps that fail
    std::function<void(const std::string&)> onStep;  // called first in every step
    plavex::ScreenFormat screen{32, 0xFF0000};
    uint32_t fxCaps = 0x40 | 0x80;
    plavex::Rect window{100, 50, 500, 400};  // outer rectangle
    plavex::Rect client{104, 80, 496, 396};
    // Keeps this starting value until the first BlitVideoToBack, which overwrites it with the fx
    // that call was given.
    uint32_t lastFx = 0xFFFFFFFF;
    plavex::Rect lastScreen{};
    std::string lastOsd;
    bool lostPrimary = false;
    bool lostVideo = false;
    plavex::VideoSurfaceKind kind{};
    int32_t width = 0, height = 0;
    std::vector<uint8_t> video;  // the video surface's rows
    int32_t videoPitch = 0;
    std::vector<uint8_t> dib;
    int32_t dibPitch = 0;
    std::vector<uint8_t> interim;  // the bitmap used while DirectDraw is made
    int32_t interimPitch = 0;
};

class FakeDrawDevice : public plavex::IDrawDevice {
public:
    // Only a reference is kept, so the log must outlive the device.
    explicit FakeDrawDevice(FakeDrawLog& log) : log_(log) {}

    // The rectangle is written out even when the step is set to fail; only the returned flag
    // reports the failure.
    bool WindowRect(HWND, plavex::Rect* out) override {
        *out = log_.window;
        return Step("WindowRect");
    }
    bool ClientRectOnScreen(HWND, plavex::Rect* out) override {
        *out = log_.client;
        return Step("ClientRect");
    }
    // Dropping both flags and the video bytes makes HasSurfaces false until the surfaces are
    // created again.
    void ReleaseDirectDraw() override {
        Step("ReleaseDirectDraw");
        primary_ = back_ = false;
        log_.video.clear();
    }
    bool CreateDirectDraw() override { return Step("Create"); }
    bool SetCooperativeLevel(HWND) override { return Step("Coop"); }
    bool GetBlitFxCaps(uint32_t* caps) override {
        *caps = log_.fxCaps;
        return Step("Caps");
    }
    // The flag keeps the step's result, so a failing "Primary" leaves HasSurfaces false.
    bool CreatePrimary() override { return primary_ = Step("Primary"); }
    bool DescribePrimary(plavex::ScreenFormat* out) override {
        *out = log_.screen;
        return Step("Describe");
    }
    bool CreateBack(int32_t, int32_t) override { return back_ = Step("Back"); }
    bool CreateVideo(plavex::VideoSurfaceKind kind, int32_t w, int32_t h) override {
        // The kind's integer value indexes this array, so it has to be 0, 1 or 2.
        static const char* names[] = {"VideoYuy2", "VideoUyvy", "VideoRgb"};
        // Cleared before the step, so a failed creation leaves no video surface behind.
        log_.video.clear();
        if (!Step(names[static_cast<int>(kind)])) return false;
        log_.kind = kind;
        log_.width = w;
        log_.height = h;
        // RGB takes 4 bytes per pixel, and packed YUV takes 4 bytes per pair of pixels with an odd
        // width rounded up. The extra 12 bytes make the pitch wider than a row. For example, with
        // w = 5, YUV gives 3 * 4 + 12 = 24 and RGB gives 20 + 12 = 32.
        log_.videoPitch = (kind == plavex::VideoSurfaceKind::kRgb ? w * 4 : (w + 1) / 2 * 4) + 12;
        // Every byte starts as 0xEE, so bytes the code under test never writes still hold that
        // value.
        log_.video.assign(static_cast<size_t>(log_.videoPitch) * h, 0xEE);
        return true;
    }
    bool ClearVideo() override { return Step("ClearVideo"); }
    bool AttachClipper(HWND) override { return Step("Clipper"); }
    bool FillPrimaryBlack(const plavex::Rect&) override { return Step("FillBlack"); }
    bool HasSurfaces() const override { return primary_ && back_ && !log_.video.empty(); }
    // The pointer and pitch are handed out even when "Lock" is set to fail.
    bool LockVideo(plavex::SurfaceBits* out) override {
        *out = {log_.video.data(), log_.videoPitch};
        return Step("Lock");
    }
    void UnlockVideo() override { Step("Unlock"); }
    // This does not go through Step, so it is neither counted nor able to fail; the lost flag in
    // the log is the only input.
    bool VideoSurfaceLost() override { return log_.lostVideo; }
    void RestoreVideo() override { Step("RestoreVideo"); }
    bool BlitVideoToBack(const plavex::Rect&, uint32_t fx) override {
        log_.lastFx = fx;
        return Step("BlitToBack");
    }
    void RestoreVideoAndBack() override { Step("RestoreVideoAndBack"); }
    HDC GetBackDC() override { return Step("GetDC") ? reinterpret_cast<HDC>(&log_) : nullptr; }
    void ReleaseBackDC(HDC) override { Step("ReleaseDC"); }
    void DrawOsdText(HDC, const char* text) override {
        log_.lastOsd = text;
        Step("Osd");
    }
    void WaitForVerticalBlank() override { Step("Vsync"); }
    plavex::BlitResult BlitBackToPrimary(const plavex::Rect&, const plavex::Rect& screen) override {
        log_.lastScreen = screen;
        Step("BlitToPrimary");
        // The step is counted, but the result depends only on lostPrimary; listing "BlitToPrimary"
        // as failing changes nothing.
        return log_.lostPrimary ? plavex::BlitResult::kLost : plavex::BlitResult::kOk;
    }
    void RestorePrimaryAndBack() override { Step("RestorePrimaryAndBack"); }
    void ReleaseGdi() override {
        Step("ReleaseGdi");
        log_.dib.clear();
    }
    bool SetUpGdi(HWND, int32_t w, int32_t h) override {
        if (!Step("Gdi")) return false;
        // The row is 3 bytes per pixel, rounded up to a multiple of 4. For example, with w = 5,
        // (15 + 3) / 4 * 4 = 16.
        log_.dibPitch = (w * 3 + 3) / 4 * 4;
        log_.dib.assign(static_cast<size_t>(log_.dibPitch) * h, 0);
        return true;
    }
    plavex::SurfaceBits DibBits() override { return {log_.dib.data(), log_.dibPitch}; }
    void InvalidateWindow(HWND) override { Step("Invalidate"); }
    void PresentDib(HWND, const plavex::Rect&) override { Step("PresentDib"); }
    void ReleaseInterim() override {
        Step("ReleaseInterim");
        log_.interim.clear();
    }
    bool SetUpInterim(int32_t w, int32_t h) override {
        if (!Step("Interim")) return false;
        log_.interimPitch = (w * 3 + 3) / 4 * 4;
        log_.interim.assign(static_cast<size_t>(log_.interimPitch) * h, 0);
        return true;
    }
    plavex::SurfaceBits InterimBits() override { return {log_.interim.data(), log_.interimPitch}; }
    HDC InterimDC() override { return Step("InterimDC") ? reinterpret_cast<HDC>(&log_) : nullptr; }
    void PresentInterim(HWND, const plavex::Rect&) override { Step("PresentInterim"); }

private:
    // Every step is counted, including failing ones. The return is false only when the name is in
    // the failing set.
    bool Step(const std::string& name) {
        // The hook runs before the lock is taken, so a hook that blocks does not stop the other
        // thread's steps from being counted.
        if (log_.onStep) log_.onStep(name);
        // Steps come from the set-up thread and the drawing thread at once.
        const std::lock_guard<std::mutex> hold(callsLock_);
        ++log_.calls[name];
        return log_.failing.count(name) == 0;
    }

    FakeDrawLog& log_;
    std::mutex callsLock_;
    bool primary_ = false, back_ = false;
};

}  // namespace plavextest
