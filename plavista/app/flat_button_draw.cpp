// CFlatButton's messages and drawing; CTextButton's captions.
#include "flat_button.h"
// After the window headers the class layer brings.
#include <shellapi.h>

namespace plavista {

// Repaints only when hover_.Clear() returns true, so the many messages that route here (leave,
// focus loss, cancel mode, deactivation, disabling) do not redraw a button whose hover is already
// off.
void CFlatButton::ClearHover() {
    if (hover_.Clear()) Invalidate();
}

// Only flat buttons follow the hover. Follow gets the window and trackOnlyActive_, and a true
// result means the face must be redrawn.
void CFlatButton::OnMouseMove() {
    if (flat_ && hover_.Follow(hwnd_, trackOnlyActive_)) Invalidate();
}

// Reached from OnReflected on BN_CLICKED. The three behaviours are exclusive and tried in order: a
// check box toggles, a button with a menu pops it up, and otherwise a non-empty url_ is opened.
// Focus moves to the button first in every case.
void CFlatButton::OnClicked() {
    ::SetFocus(hwnd_);
    if (checkBox_) {
        // Flips between 0 and 1; any other stored value counts as unchecked and becomes 1.
        checked_ = checked_ == 0 ? 1 : 0;
        Invalidate();
    } else if (menu_ != nullptr) {
        // DrawItem reads menuPressed_ as pressed. UpdateWindow paints the sunken face now, because
        // TrackPopupMenu runs its own modal loop until the menu closes.
        menuPressed_ = true;
        Invalidate();
        ::UpdateWindow(hwnd_);
        // The menu's top-left corner is put at the left and bottom of WindowRect(), so it drops
        // below the button.
        const RECT r = WindowRect();
        // With TPM_RETURNCMD the chosen item id is returned instead of being sent to hwnd_. A
        // result of 0 means the menu was dismissed without a choice.
        const UINT command = static_cast<UINT>(::TrackPopupMenu(
            ::GetSubMenu(menu_, 0), TPM_LEFTALIGN | TPM_RETURNCMD | TPM_RIGHTBUTTON, r.left,
            r.bottom, 0, hwnd_, nullptr));
        menuPressed_ = false;
        Invalidate();
        // The command is posted to menuOwner_ only for a real choice and only when an owner is
        // set.
        if (command != 0 && menuOwner_ != nullptr)
            ::PostMessageA(menuOwner_, WM_COMMAND, command, 0);
    } else if (!url_.empty()) {
        // SEE_MASK_FLAG_NO_UI keeps the shell from showing error dialogs. The result of
        // ShellExecuteExA is not checked.
        SHELLEXECUTEINFOA run{};
        run.cbSize = sizeof run;
        run.fMask = SEE_MASK_FLAG_NO_UI;
        run.hwnd = hwnd_;
        run.lpVerb = "open";
        run.lpFile = url_.c_str();
        run.nShow = SW_SHOWMAXIMIZED;
        ::ShellExecuteExA(&run);
    }
}

// Handles messages the parent reflects back to the button. Returning true marks the message as
// answered with m.result.
bool CFlatButton::OnReflected(wf::Message& m) {
    switch (m.id) {
        case WM_DRAWITEM:
            DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(m.lParam));
            m.result = TRUE;
            return true;
        case WM_CTLCOLORBTN:
            // The hollow brush is returned as the button's colour brush, so nothing solid is
            // painted behind the owner-drawn face.
            m.result = reinterpret_cast<LRESULT>(wf::HollowBrush());
            return true;
        case WM_COMMAND:
            // The parent still hears of the click.
            if (HIWORD(m.wParam) == BN_CLICKED) OnClicked();
            // Returns false so that normal processing of the WM_COMMAND continues after the
            // toggle, menu or open.
            return false;
        default:
            return false;
    }
}

bool CFlatButton::OnMessage(wf::Message& m) {
    switch (m.id) {
        case WM_GETDLGCODE:
            // Keeps what default processing reports and adds the push-button flag that matches
            // default_. The dialog manager uses this flag to move the default-button highlight.
            m.result = Default(m) | (default_ ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
            return true;
        case BM_SETSTYLE:
            // Records whether the dialog manager is making this the default button. It then
            // forwards the message with the type bits replaced by BS_OWNERDRAW. For example,
            // wParam BS_DEFPUSHBUTTON sets default_ to true and is passed on as BS_OWNERDRAW, so
            // the button stays owner drawn.
            default_ = (m.wParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
            m.result = Default(
                wf::Message{m.id, (m.wParam & ~WPARAM(BS_TYPEMASK)) | BS_OWNERDRAW, m.lParam});
            return true;
        case BM_SETCHECK:
            if (!checkBox_) return false;
            // wParam 1 (checked) and 2 (indeterminate) both store 1; any other value stores 0.
            // Buttons that are not check boxes leave the message to default processing.
            checked_ = m.wParam == 1 || m.wParam == 2 ? 1 : 0;
            Invalidate();
            return true;
        case BM_GETCHECK:
            if (!checkBox_) return false;
            m.result = checked_;
            return true;
        case WM_ENABLE:
            // When disabled, focus moves to the next tab item. If there is none, or the search
            // comes back to this button, focus goes to the parent.
            if (m.wParam == FALSE) {
                HWND parent = Parent();
                HWND next = ::GetNextDlgTabItem(parent, hwnd_, FALSE);
                ::SetFocus(next != nullptr && next != hwnd_ ? next : parent);
                ClearHover();
            }
            return false;
        case WM_KILLFOCUS:
        case WM_CANCELMODE:
            ClearHover();
            return false;
        case WM_ACTIVATE:
            if (LOWORD(m.wParam) == WA_INACTIVE) ClearHover();
            return false;
        case WM_SETCURSOR:
            // Without a cursor of its own, the button leaves WM_SETCURSOR to default processing.
            if (cursor_ == nullptr) return false;
            ::SetCursor(cursor_);
            m.result = TRUE;
            return true;
        case WM_MOUSEMOVE:
            // While the left button is held down, moves are followed only if hover is already on.
            // A drag that starts elsewhere therefore does not light the button.
            if ((m.wParam & MK_LBUTTON) == 0 || hover_.IsOn()) OnMouseMove();
            return false;
        case WM_MOUSELEAVE:
            ClearHover();
            return false;
        default:
            return wf::Button::OnMessage(m);
    }
}

// The face is drawn in layers: fill, edge, icon, bitmap, caption, then the focus rectangle on top.
// The colour index is 0 when hovered or pressed, 2 when only focused, and 1 otherwise. For
// example, focused and not hovered gives index 2, which selects kBackFocus and kForeFocus.
void CFlatButton::DrawItem(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    const RECT r = item.rcItem;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;
    const bool focused = (item.itemState & ODS_FOCUS) != 0;
    const bool pressed =
        checkBox_ ? checked_ != 0 : (item.itemState & ODS_SELECTED) != 0 || menuPressed_;
    const int state = hover_.IsOn() || pressed ? 0 : focused ? 2 : 1;
    const COLORREF back[] = {colours_[kBackIn], colours_[kBackOut], colours_[kBackFocus]};
    const COLORREF fore[] = {colours_[kForeIn], colours_[kForeOut], colours_[kForeFocus]};
    DrawFace(dc, r, back[state]);
    DrawFrame(dc, r, pressed);
    DrawIconImage(dc, r, pressed);
    DrawBitmapImage(dc, r, pressed, disabled);
    DrawCaption(dc, r, disabled, fore[state]);
    // Flat buttons get no focus rectangle. Other buttons get it inset 3 pixels inside the edge.
    if (focused && !flat_) {
        RECT f = r;
        ::InflateRect(&f, -3, -3);
        ::DrawFocusRect(dc, &f);
    }
}

void CFlatButton::DrawFace(HDC dc, const RECT& r, COLORREF colour) {
    wf::Dc(dc).FillSolidRect(r, colour);
}

void CFlatButton::DrawFrame(HDC dc, const RECT& r, bool pressed) {
    // At rest, a flat button has no edge. The edge appears only while it is hovered or pressed.
    if (flat_ && !hover_.IsOn() && !pressed) return;
    RECT edge = r;
    ::DrawEdge(dc, &edge, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
}

void CFlatButton::DrawBitmapImage(HDC dc, const RECT& r, bool pressed, bool disabled) {
    // The hover image is used when the button is hovered or pressed, or when no normal image is
    // set. When neither image exists, nothing is drawn.
    const Image& face =
        (hover_.IsOn() || pressed || !normalImage_.image) ? hoverImage_ : normalImage_;
    if (!face.image) return;
    // The image is centred and shifted 1 pixel right and down when pressed. For example, a rect 40
    // wide from left 10 with a 24-wide image gives x = 10 + 8 = 18, or 19 when pressed.
    const int x = r.left + (r.right - r.left - face.size.cx) / 2 + (pressed ? 1 : 0);
    const int y = r.top + (r.bottom - r.top - face.size.cy) / 2 + (pressed ? 1 : 0);
    // DrawStateA with DSS_DISABLED draws the bitmap embossed and does not use the mask.
    if (disabled) {
        ::DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(face.image.Get()), 0, x, y,
                     face.size.cx, face.size.cy, DST_BITMAP | DSS_DISABLED);
        return;
    }
    wf::DrawTransparent(dc, x, y, face.image, face.mask);
}

void CFlatButton::DrawCaption(HDC dc, const RECT& r, bool disabled, COLORREF colour) {
    const std::string caption = Text();
    if (caption.empty()) return;
    RECT text = r;
    ::SetBkMode(dc, TRANSPARENT);
    const UINT flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    // The disabled caption is drawn twice: first in the highlight colour offset by 1,1, then in
    // the shadow colour at the true position. Together they give an engraved look.
    if (disabled) {
        RECT lit = text;
        ::OffsetRect(&lit, 1, 1);
        ::SetTextColor(dc, ::GetSysColor(COLOR_3DHILIGHT));
        ::DrawTextA(dc, caption.c_str(), -1, &lit, flags);
        ::SetTextColor(dc, ::GetSysColor(COLOR_3DSHADOW));
    } else {
        ::SetTextColor(dc, colour);
    }
    ::DrawTextA(dc, caption.c_str(), -1, &text, flags);
}

namespace {

// A bitmap resource with text drawn into it; null when the bitmap is missing.
HBITMAP CaptionedBitmap(UINT id, const std::string& text, COLORREF colour, bool underline) {
    // Ownership passes to the caller through Release. The return value is computed before the
    // local guards are destroyed, so the font and bitmap are deselected from the memory DC
    // afterwards.
    wf::Bitmap bitmap;
    if (!bitmap.LoadResource(id)) return nullptr;
    const SIZE size = bitmap.Size();
    wf::CompatibleDc dc(nullptr);
    wf::SelectGuard image(dc, bitmap);
    wf::Font font = wf::Font::Create("Arial", 14, FW_NORMAL, underline);
    wf::SelectGuard keepFont(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, colour);
    // Each character is taken as 8 pixels wide when centring. For example, a bitmap 64 wide with
    // "Open" gives x = (64 - 32) / 2 = 16. A long text gives a negative x, and the caption is then
    // clipped on both sides.
    const int x = (size.cx - 8 * static_cast<int>(text.size())) / 2;
    ::TextOutA(dc, x, 2, text.c_str(), static_cast<int>(text.size()));
    return bitmap.Release();
}

}  // namespace

// The hover bitmap is always built, underlined and in kHoverCaption. The normal bitmap is skipped
// when normalId is 0. Either one is null when its resource is missing, and both are passed as they
// are to SetHoverBitmaps, whose result is returned.
DWORD CTextButton::SetupCaptionBitmaps(UINT hoverId, COLORREF hoverKey,
                                       const std::string& hoverText, UINT normalId,
                                       COLORREF normalKey, const std::string& normalText) {
    HBITMAP hover = CaptionedBitmap(hoverId, hoverText, kHoverCaption, true);
    HBITMAP normal =
        normalId == 0 ? nullptr : CaptionedBitmap(normalId, normalText, kNormalCaption, false);
    return SetHoverBitmaps(hover, hoverKey, normal, normalKey);
}

}  // namespace plavista
