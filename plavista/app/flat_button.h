// CFlatButton: a flat owner-drawn button that lights up under the mouse,
// with optional images (a hover face and a normal face, each drawn through
// a mask of its transparent colour), a check-box mode, a popup menu, a URL
// and a tooltip. CTextButton draws its caption into its bitmaps.
#pragma once

#include <string>

#include "widgets/mouse_hover.h"
#include "winframe/controls.h"
#include "winframe/gdi.h"

namespace plavista {

class CFlatButton : public wf::Button {
public:
    // Values of SetHoverBitmaps' normal argument that make the normal face
    // from the hover face.
    static inline const HBITMAP kNormalGrey = reinterpret_cast<HBITMAP>(INT_PTR(-2));
    static inline const HBITMAP kNormalDarker = reinterpret_cast<HBITMAP>(INT_PTR(-3));

    CFlatButton();
    ~CFlatButton() override;

    // Takes over a template's button: its type picks the default and
    // check-box modes, and it becomes owner-drawn.
    bool SubclassDlgItem(UINT id, HWND parent);

    // Takes the bitmaps (they are freed with the button). 0, 1 when a
    // bitmap's size cannot be read, 2 when a mask cannot be made (the
    // images are then freed).
    DWORD SetHoverBitmaps(HBITMAP hover, COLORREF hoverKey, HBITMAP normal, COLORREF normalKey);
    void SetTipText(const char* text, BOOL activate);
    void SetFlat(bool flat) { flat_ = flat; }
    void SetMenu(HMENU menu, HWND owner);
    void SetUrl(const char* url);
    void SetButtonCursor(HCURSOR cursor) { cursor_ = cursor; }
    void SetColour(int index, COLORREF colour);

    bool IsHover() const { return hover_.IsOn(); }
    bool IsCheckBox() const { return checkBox_; }
    int CheckState() const { return checked_; }
    HWND TipWindow() const { return tip_; }
    HBITMAP HoverBitmap() const { return hoverImage_.image; }
    HBITMAP NormalBitmap() const { return normalImage_.image; }

    bool PreTranslateMessage(MSG* msg) override;

protected:
    // Drawing steps, in this order.
    virtual void DrawItem(const DRAWITEMSTRUCT& item);
    virtual void DrawFace(HDC dc, const RECT& r, COLORREF colour);
    virtual void DrawFrame(HDC dc, const RECT& r, bool pressed);
    virtual void DrawIconImage(HDC dc, const RECT& r, bool pressed) {}
    virtual void DrawBitmapImage(HDC dc, const RECT& r, bool pressed, bool disabled);
    virtual void DrawCaption(HDC dc, const RECT& r, bool disabled, COLORREF colour);

    bool OnMessage(wf::Message& m) override;
    bool OnReflected(wf::Message& m) override;

    enum Colour { kBackIn, kForeIn, kBackOut, kForeOut, kBackFocus, kForeFocus, kColours };

private:
    struct Image {
        wf::Bitmap image, mask;
        SIZE size{};
    };
    void FreeImages();
    static DWORD Prepare(HBITMAP bitmap, COLORREF key, Image* out);
    void OnMouseMove();
    void ClearHover();
    void OnClicked();

    widgets::MouseHover hover_;
    bool flat_ = true, trackOnlyActive_ = true, default_ = false;
    bool checkBox_ = false, menuPressed_ = false;
    int checked_ = 0;
    Image hoverImage_, normalImage_;
    int marginX_ = 3, marginY_ = 3;
    COLORREF colours_[kColours];
    HCURSOR cursor_ = nullptr;
    HMENU menu_ = nullptr;
    HWND menuOwner_ = nullptr;
    std::string url_;
    HWND tip_ = nullptr;
};

class CTextButton : public CFlatButton {
public:
    static constexpr COLORREF kHoverCaption = 0xFFCC32;
    static constexpr COLORREF kNormalCaption = 0x999999;

    // The bitmaps of the resource module with the captions drawn into them
    // (the hover one underlined); normalId 0 keeps one face.
    DWORD SetupCaptionBitmaps(UINT hoverId, COLORREF hoverKey, const std::string& hoverText,
                              UINT normalId, COLORREF normalKey, const std::string& normalText);
    void SetCaptionTip(const std::string& text) { SetTipText(text.c_str(), TRUE); }
};

}  // namespace plavista
