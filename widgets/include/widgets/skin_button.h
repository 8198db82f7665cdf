// CSkinButton: an owner-drawn push button, check box or radio button whose
// faces are bitmaps of the resource module (normal, down, over, disabled,
// focus) and whose optional mask (white transparent) can shape the window.
// It keeps its own checked state and makes radio buttons of one dialog group
// exclusive.
#pragma once

#include <string>

#include "widgets/mouse_hover.h"
#include "winframe/controls.h"
#include "winframe/gdi.h"

// Posted to the other members of a radio button's group when it is checked.
constexpr UINT WM_GROUP_UNCHECK = WM_USER + 0x100;

class CSkinButton : public wf::Button {
public:
    enum Kind { kPush = 0, kCheck = 2, kRadio = 4 };

    CSkinButton() = default;
    ~CSkinButton() override;

    // Takes over an existing button (a template's) and makes it owner-drawn;
    // the kind comes from the button's style.
    bool Subclass(HWND hwnd);
    bool SubclassDlgItem(UINT id, HWND parent);
    // Creates a button control and takes it over as Subclass does.
    bool Create(const char* text, DWORD style, const RECT& rect, HWND parent, UINT id);

    void SetSkin(UINT normalId, UINT downId, UINT overId, UINT disabledId, UINT focusId,
                 UINT maskId, short mode, short border, short margin);
    // Returns the previous colour.
    COLORREF SetCaptionColor(COLORREF colour);
    void SetTipText(const char* text);

    // The region made from the mask; the window owns its own copy.
    static HRGN RegionFromMask(HBITMAP bitmap, COLORREF transparent);
    static void DrawBitmap(HDC dc, HBITMAP bitmap, HBITMAP mask, int l, int t, int r, int b,
                           int mode);
    static void TileBitmap(HDC dc, HBITMAP bitmap, int l, int t, int r, int b);

    Kind GetKind() const { return kind_; }
    bool IsHover() const { return hover_.IsOn(); }
    bool IsPressed() const { return pressed_; }
    HRGN GetRegion() const { return region_; }

protected:
    bool OnMessage(wf::Message& m) override;
    bool OnReflected(wf::Message& m) override;

private:
    void TakeKindAndOwnerDraw();
    void Relay(const wf::Message& m) const;
    void ToggleFromUser();
    void SetChecked(WPARAM state);
    void OnMouseMove();
    void DeleteBitmaps();
    void ApplyMask(UINT maskId);
    void Draw(const DRAWITEMSTRUCT& item);
    bool TrackPushedWhileDragging();
    void DrawCaption(HDC dc, RECT text, COLORREF colour) const;

    bool checked_ = false;
    Kind kind_ = kPush;
    widgets::MouseHover hover_;
    bool pressed_ = false;
    wf::ToolTip tip_;
    wf::Bitmap normal_, down_, disabled_, mask_, over_, focus_;
    short margin_ = 0;
    COLORREF captionColour_ = ::GetSysColor(COLOR_BTNTEXT);
    HRGN region_ = nullptr;
    int border_ = 0;
    short mode_ = 1;
};
