// CBitmapSlider: a slider drawn from bitmaps (channel, optional active
// channel, thumb with optional transparency) that reports drags and key
// moves to its parent. One class for three programs; each owner gives its
// slider the behaviour record of its program.
#pragma once

#include <cstdint>
#include <string>

#include "widgets/slider_axis.h"
#include "widgets/slider_behaviour.h"
#include "winframe/controls.h"
#include "winframe/gdi.h"

// Posted to the parent: wParam the slider's control id, lParam the position.
constexpr UINT WM_SLIDER_MOVING = 10449;
constexpr UINT WM_SLIDER_MOVED = 10450;

class CBitmapSlider : public wf::Static {
public:
    CBitmapSlider(const widgets::SliderBehaviour& behaviour = widgets::kControlSlider)
        : behaviour_(behaviour) {}

    void SetRangeMin(int32_t minimum, BOOL redraw);
    void SetRangeMax(int32_t maximum, BOOL redraw);
    void SetRange(int32_t minimum, int32_t maximum, BOOL redraw);
    void SetPos(int32_t pos);
    int32_t GetPos() const { return pos_; }
    int32_t GetRangeMin() const { return min_; }
    int32_t GetRangeMax() const { return max_; }
    void SetPageSize(int32_t page) { page_ = page; }
    void SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void SetEnabled(BOOL enabled);
    void ShowFocusRect(BOOL show, BOOL redraw);
    BOOL SetChannelBitmaps(UINT id, UINT activeId, BOOL transparent, COLORREF key, int32_t x,
                           int32_t y);
    BOOL SetThumbBitmaps(UINT id, UINT activeId, BOOL transparent, COLORREF key, int32_t x,
                         int32_t y);
    void SetTipText(const char* text);
    int32_t ValueToPixel(int32_t v) const { return Axis().ValueToPixel(v); }
    int32_t PixelToValue(int32_t p) const { return Axis().PixelToValue(p); }
    bool IsDragging() const { return buttonDown_; }

protected:
    bool OnMessage(wf::Message& m) override;

private:
    struct Part {
        wf::Bitmap image, mask;
    };
    // The channel or the thumb: its bitmap, the optional active one, and
    // the size of the bitmap.
    struct Layer {
        Part normal, active;
        bool present = false, hasActive = false, transparent = false;
        int32_t width = 0, height = 0;
    };
    static bool LoadPart(UINT id, BOOL transparent, COLORREF key, int32_t x, int32_t y, Part* p);
    // A bitmap with its optional active variant; on failure neither stays.
    static bool LoadPair(UINT id, UINT activeId, BOOL transparent, COLORREF key, int32_t x,
                         int32_t y, Part* normal, Part* active);
    // Id 0 removes the layer; false (and no layer) when a bitmap is missing.
    static bool LoadLayer(UINT id, UINT activeId, BOOL transparent, COLORREF key, int32_t x,
                          int32_t y, Layer* layer);
    widgets::SliderAxis Axis() const;
    int32_t Along(LPARAM point) const;
    void TakeClientRect();
    void OnButtonDown(LPARAM point);
    void DragTo(LPARAM point);
    void OnButtonUp();
    void OnKey(UINT key);
    void Paint();
    void DrawPart(HDC dc, const Part& part, bool transparent, const RECT& r) const;
    void PostToParent(UINT message) const;

    const widgets::SliderBehaviour behaviour_;
    int32_t min_ = 0, max_ = 100, pos_ = 0, fill_ = 0, page_ = 20;
    RECT client_{};
    int32_t marginLeft_ = 0, marginRight_ = 0, marginTop_ = 0, marginBottom_ = 0;
    int32_t savedX_ = -1, savedY_ = -1;
    int32_t grab_ = 0;
    bool vertical_ = false;
    bool buttonDown_ = false, focused_ = false;
    bool focusWanted_ = true, focusDrawn_ = false, enabled_ = true;
    Layer channel_, thumb_;
    wf::Bitmap saved_;
    wf::ToolTip tip_;
    std::string tipText_;
};
