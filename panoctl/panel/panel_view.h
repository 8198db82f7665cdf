// The live panel's view: where the video area, the status bar and the
// buttons go, the pane layouts, painting, control colours, full screen and
// the status texts. Runs on the window thread; owns the panel's bitmaps,
// the video area window, the leave button and the looks' settings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "panel/panel_site.h"
#include "videoarea/video_area_wnd.h"
#include "winframe/gdi.h"

class CSkinButton;

namespace panoctl {

class PanelView {
public:
    explicit PanelView(PanelSite* site);
    ~PanelView();
    PanelView(const PanelView&) = delete;
    PanelView& operator=(const PanelView&) = delete;

    // Takes over the dialog's video area (its menu asks owner) and leave
    // button, and loads the bitmaps.
    void Attach(HWND dialog, videoarea::VideoAreaOwner* owner);
    void Release();

    // Places the video area and the status bar above a set-up page of
    // pageHeight pixels.
    void Layout(int32_t pageHeight);
    void Paint(int32_t pageHeight) const;
    bool ColourStatic(wf::Message& m) const;

    // Panes of kind 0..3 (1, 4, 9, 16) in the video area, each bound to
    // its slot's stream.
    int32_t ApplyLayout(int32_t kind);
    int32_t LayoutKind() const { return layoutKind_; }
    // The kind a multi-pane device saved, one pane otherwise.
    void ApplyConfiguredLayout();

    void SetDevType(int32_t flag) { devType_ = flag != 0 ? 1 : 0; }
    bool MultiPane() const { return devType_ == 1; }
    void HideCallAndMute(int32_t hide);
    // Running talk shows the talk button (on top of the video) whatever
    // the page hid: the user sees the microphone is in use and can stop it.
    void ShowTalking(bool talking);
    // False (nothing kept) unless both are > 0.
    bool SetAreaSize(int32_t height, int32_t width);
    bool FullScreen() const { return fullScreen_; }
    void SetFullScreen(bool on) { fullScreen_ = on; }
    // Status slot 0..2's text, shown at once.
    void ApplyStatusText(int32_t slot, const std::string& text);

private:
    HWND Dialog() const { return site_->PanelWindow(); }
    void ShowButtons(HWND dialog) const;

    PanelSite* site_;
    wf::Bitmap areaBackground_, separator_, statusBar_;
    int32_t areaHeight_ = 0, areaWidth_ = 0;
    bool fullScreen_ = false;
    int32_t layoutKind_ = 0;
    int32_t devType_ = 0;
    bool hideCallAndMute_ = false;
    bool talking_ = false;
    std::string statusTexts_[3];
    videoarea::CVideoAreaWnd area_{videoarea::kControlArea};
    std::unique_ptr<CSkinButton> leave_;
};

}  // namespace panoctl
