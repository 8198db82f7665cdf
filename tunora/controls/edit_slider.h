// CEditSlider: a register value as a caption, a bitmap slider and an edit
// box with a "0x" label in hexadecimal format. Drags and committed typing
// reach the page as WM_VALUE_CHANGING / WM_VALUE_CHANGED.
#pragma once

#include <cstdint>
#include <string>

#include "widgets/bitmap_slider.h"
#include "winframe/controls.h"
#include "winframe/text.h"

// Posted to the parent: wParam the edit-slider's control id, lParam the value.
constexpr UINT WM_VALUE_CHANGED = 10461;
constexpr UINT WM_VALUE_CHANGING = 10462;

class CEditSlider : public wf::Window {
public:
    static constexpr UINT kCaptionId = 241;
    static constexpr UINT kSliderId = 242;
    static constexpr UINT kPrefixId = 243;
    static constexpr UINT kEditId = 244;

    void Init(const char* caption, int32_t format, UINT tooltipId, uint32_t maximum);
    void Init(const char* caption, int32_t format, const char* tooltip, uint32_t maximum);
    void SetValue(uint32_t value);
    void SetValueFormat(int32_t format);
    int32_t ValueFormat() const { return format_; }
    uint32_t Maximum() const { return maximum_; }
    // Fixed layouts: widths in half "0x" units, height in pixels.
    void SetCaptionWidth(int32_t width) { captionWidth_ = width; }
    void SetEditWidth(int32_t width) { editWidth_ = width; }
    void SetSliderHeight(int32_t height) { sliderHeight_ = height; }
    // After the layout parameters changed.
    void LayOutAgain() { LayOut(); }
    // Read-only edit and disabled slider, for values the board derives.
    void SetDisplayOnly();
    bool IsDisplayOnly() const { return displayOnly_; }
    // Enables or disables the control with its parts; a display-only slider
    // stays disabled.
    void EnableAll(bool enable);
    CBitmapSlider& Slider() { return slider_; }
    wf::Edit& EditBox() { return edit_; }
    const std::string& TooltipText() const { return tooltip_; }

    bool PreTranslateMessage(MSG* msg) override;

protected:
    bool OnMessage(wf::Message& m) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    bool OnNotify(UINT id, NMHDR* header, LRESULT* result) override;

private:
    void CreateChildren(const char* caption);
    void CreateTip();
    void LayOut();
    void Commit();
    void ShowInEdit(uint32_t value);
    void OnSlider(UINT message, LPARAM position);
    void PaintCaption();

    CBitmapSlider slider_{widgets::kTuningSlider};
    wf::Static caption_;
    wf::Edit edit_;
    wf::Static prefix_;
    wf::ToolTip tip_;
    int32_t format_ = 0;
    std::string tooltip_;
    uint32_t maximum_ = 15;
    int32_t captionWidth_ = 0;
    int32_t editWidth_ = 0;
    int32_t sliderHeight_ = 11;
    bool displayOnly_ = false;
};
