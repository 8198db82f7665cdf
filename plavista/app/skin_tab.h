// CSkinTabCtrl: a tab control whose items, borders and background a derived
// class draws. Modes 0 and 1 leave painting to the system; mode 2 draws
// everything itself through the overridable steps, the selected tab last so
// that it overlaps its neighbours.
#pragma once

#include <vector>

#include "winframe/window.h"

namespace plavista {

class CSkinTabCtrl : public wf::Window {
public:
    explicit CSkinTabCtrl(int mode = 0) : mode_(mode) {}

    // Takes over a template's tab control; the owner-drawn style comes with
    // every mode but 0.
    bool SubclassDlgItem(UINT id, HWND parent);
    BOOL SetDrawMode(int mode);
    int DrawMode() const { return mode_; }
    void SetTabBkColor(COLORREF colour);
    COLORREF TabBkColor() const { return colour_; }

    // The order in which mode 2 drew the tabs of the last paint.
    const std::vector<int>& LastPaintOrder() const { return paintOrder_; }

    virtual void DrawItem(DRAWITEMSTRUCT* item) {}
    virtual void DrawMainBorder(DRAWITEMSTRUCT* item) {}
    virtual void DrawItemBorder(DRAWITEMSTRUCT* item) {}
    virtual COLORREF GetTabColor() { return ::GetSysColor(COLOR_BTNFACE); }
    virtual COLORREF GetTabTextColor() { return ::GetSysColor(COLOR_WINDOWTEXT); }

protected:
    bool OnMessage(wf::Message& m) override;
    bool OnReflected(wf::Message& m) override;
    COLORREF BackgroundColour() const {
        return colour_ == CLR_INVALID ? ::GetSysColor(COLOR_BTNFACE) : colour_;
    }

private:
    void ApplyStyle() const;
    void EraseBands(HDC dc) const;
    void PaintAll();

    int mode_;
    COLORREF colour_ = 0x525252;
    std::vector<int> paintOrder_;
};

}  // namespace plavista
