// The live panel's detection set-up page: the page controls under the
// video, the camera's records read and drawn as regions, regions moved
// with the mouse, and Apply; the picture page sends each slider as it is
// let go. Runs on the window thread, except that the streaming library's
// worker fills the read buffer before it raises the picture-attributes
// event.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "detect/alarm_display.h"
#include "detect/detection_events.h"
#include "detect/setup_records.h"
#include "panel/panel_site.h"
#include "widgets/bitmap_slider.h"
#include "winframe/window.h"

class CSkinButton;

namespace panoctl {

class SetupPage {
public:
    // alarm: the display whose face and target bits pages 1 and 2 switch;
    // overlay: where the regions read are drawn.
    SetupPage(PanelSite* site, AlarmDisplay* alarm, OverlaySink* overlay);
    ~SetupPage();
    SetupPage(const SetupPage&) = delete;
    SetupPage& operator=(const SetupPage&) = delete;

    // Skins Apply and the sliders of the panel's dialog.
    void Attach(HWND dialog);
    // The window's end: drawing off, the button let go.
    void Release();

    // Shows page kind 1..7 (0 hides it); the page's height in pixels. The
    // panel lays itself out again afterwards.
    int32_t Show(int32_t kind);
    // Places the page's controls in the client area (the panel's layout).
    void Layout() const;
    int32_t Height() const { return height_; }
    // A page is shown, a request is pending or regions are being drawn:
    // the channel menu stays closed.
    bool Busy() const { return drawing_ || requestPending_ || kind_ != 0; }
    bool Drawing() const { return drawing_; }
    bool RequestPending() const { return requestPending_; }
    const SetupRecords& Records() const { return setup_; }

    int32_t Request(int32_t open);
    int32_t OnPictureAttrs(int32_t count, int32_t channel);
    void OnRegionCheck(UINT id);
    int32_t Apply();
    int32_t UpdateRegionRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                             const char* name);
    // A pane's press and drag while regions are drawn.
    void OnPaneDraw(UINT message, WPARAM pane, LPARAM point);
    // The sliders' moving and moved messages; false for any other.
    bool OnMessage(wf::Message& m);

private:
    void ShowRegionValues(int32_t region, int32_t sensitivity, int32_t threshold);
    void SetSliderValue(UINT id, int32_t value);
    CBitmapSlider* Slider(UINT id);
    HWND Dialog() const { return site_->PanelWindow(); }

    PanelSite* site_;
    AlarmDisplay* alarm_;
    OverlaySink* overlay_;
    int32_t kind_ = 0;
    int32_t height_ = 0;
    SetupRecords setup_;
    // What the camera's set-up read writes into (on the library's worker,
    // before event 19): kept for the panel's life, past the manager's.
    std::array<QX_STRKIT_DetectAttr, kMaxRegions> readRecords_{};
    int32_t readCount_ = 0;
    bool drawing_ = false;
    bool requestPending_ = false;
    std::array<CBitmapSlider, 8> sliders_;
    std::unique_ptr<CSkinButton> apply_;
};

}  // namespace panoctl
