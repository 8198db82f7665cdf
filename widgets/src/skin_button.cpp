/*
 * Implements the skin button's creation and takeover, its skin loading and mask region, tooltip
 * relaying and the message handling behind Draw. The checked state lives in checked_: BM_SETCHECK
 * and BM_GETCHECK are answered here, and checking a radio button posts WM_GROUP_UNCHECK to the
 * rest of its dialog group, which clear their own flags. Mouse messages update hover_ and
 * pressed_, and WM_DRAWITEM reflected from the parent goes to Draw. The mask region shapes the
 * window only when SetSkin is called after the window exists.
 */
#include "widgets/skin_button.h"

#include <algorithm>
#include <vector>

#include "widgets/mask_runs.h"

// region_ belongs to the object; the window holds its own copy.
CSkinButton::~CSkinButton() {
    if (region_ != nullptr) ::DeleteObject(region_);
}

bool CSkinButton::Subclass(HWND hwnd) {
    if (!wf::Button::Subclass(hwnd)) return false;
    TakeKindAndOwnerDraw();
    return true;
}

bool CSkinButton::SubclassDlgItem(UINT id, HWND parent) {
    HWND item = ::GetDlgItem(parent, static_cast<int>(id));
    return item != nullptr && Subclass(item);
}

bool CSkinButton::Create(const char* text, DWORD style, const RECT& rect, HWND parent, UINT id) {
    if (!CreateControl("BUTTON", text, style, 0, rect, parent, id)) return false;
    TakeKindAndOwnerDraw();
    return true;
}

void CSkinButton::TakeKindAndOwnerDraw() {
    // The kind is read before the owner-draw style is added. A low byte of 0x03 gives kCheck and
    // 0x09 gives kRadio; 0x0B matches the first test and gives kCheck; 0x01 gives kPush.
    const DWORD low = Style() & 0xFF;
    if ((low & 0x3) == 0x3)
        kind_ = kCheck;
    else if ((low & 0x9) == 0x9)
        kind_ = kRadio;
    else
        kind_ = kPush;
    ::SetWindowLongPtrA(hwnd_, GWL_STYLE, static_cast<LONG_PTR>(Style() | BS_OWNERDRAW));
}

// The region is not touched here; it lives until a new mask or the destructor.
void CSkinButton::DeleteBitmaps() {
    for (wf::Bitmap* b : {&normal_, &down_, &disabled_, &mask_, &over_, &focus_}) b->Reset();
}

void CSkinButton::SetSkin(UINT normalId, UINT downId, UINT overId, UINT disabledId, UINT focusId,
                          UINT maskId, short mode, short border, short margin) {
    // Every face is dropped first, so an id of 0 leaves that face empty and Draw falls back to the
    // system face colour or the normal face.
    DeleteBitmaps();
    if (normalId != 0) normal_.LoadResource(normalId);
    if (downId != 0) down_.LoadResource(downId);
    if (overId != 0) over_.LoadResource(overId);
    if (focusId != 0) focus_.LoadResource(focusId);
    // Without its own disabled bitmap, the normal face is shown when disabled.
    const UINT disabledFrom = disabledId != 0 ? disabledId : normalId;
    if (disabledFrom != 0) disabled_.LoadResource(disabledFrom);
    // Draw treats 1 as stretch, 2 as tile and 0 as a plain copy at natural size.
    mode_ = std::clamp<short>(mode, 0, 2);
    border_ = border;
    margin_ = std::max<short>(margin, 0);
    // Applied last because ApplyMask reads mode_.
    if (maskId != 0) ApplyMask(maskId);
}

void CSkinButton::ApplyMask(UINT maskId) {
    mask_.LoadResource(maskId);
    if (region_ != nullptr) ::DeleteObject(region_);
    region_ = nullptr;
    // Mode 0 shapes the window to the mask's non-white pixels and sizes it to the mask; other
    // modes use the plain client rectangle.
    if (mode_ == 0) {
        if (mask_) region_ = RegionFromMask(mask_, RGB(255, 255, 255));
    } else {
        const RECT client = ClientRect();
        region_ = ::CreateRectRgnIndirect(&client);
    }
    if (region_ != nullptr && hwnd_ != nullptr) {
        // The system owns (and deletes) the region it is given: it gets a
        // copy, ours stays ours.
        HRGN copy = ::CreateRectRgn(0, 0, 0, 0);
        ::CombineRgn(copy, region_, nullptr, RGN_COPY);
        // When the system refuses the region, the copy is still ours and is deleted.
        if (::SetWindowRgn(hwnd_, copy, TRUE) == 0) ::DeleteObject(copy);
        wf::ClientDc dc(hwnd_);
        ::SelectClipRgn(dc, region_);
    }
    if (mode_ == 0 && mask_ && hwnd_ != nullptr) {
        const SIZE size = mask_.Size();
        ::SetWindowPos(hwnd_, nullptr, 0, 0, size.cx, size.cy,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Nothing is invalidated; the colour is used at the next paint.
COLORREF CSkinButton::SetCaptionColor(COLORREF colour) {
    const COLORREF previous = captionColour_;
    captionColour_ = colour;
    return previous;
}

// The tooltip is created on the first call; later calls only change its text.
void CSkinButton::SetTipText(const char* text) {
    if (text == nullptr) text = "";
    if (tip_.Handle() == nullptr) {
        if (!tip_.Create(hwnd_)) return;
        tip_.AddTool(hwnd_, text);
        tip_.Activate(true);
    } else {
        tip_.UpdateTipText(hwnd_, text);
    }
}

HRGN CSkinButton::RegionFromMask(HBITMAP bitmap, COLORREF transparent) {
    BITMAP info{};
    if (bitmap == nullptr || ::GetObjectA(bitmap, sizeof info, &info) == 0) return nullptr;
    const int w = info.bmWidth, h = info.bmHeight;
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    BITMAPINFO bi{};
    // The negative height asks for top-down rows, so row 0 is the window's top and the runs' y
    // values are window coordinates.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC screen = ::GetDC(nullptr);
    const int rows =
        ::GetDIBits(screen, bitmap, 0, static_cast<UINT>(h), pixels.data(), &bi, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    // Only a full read of every row makes a region; the caller owns the region returned.
    if (rows != h) return nullptr;
    // Device-independent pixels are blue, green, red from the low byte up.
    const uint32_t key =
        (GetRValue(transparent) << 16) | (GetGValue(transparent) << 8) | GetBValue(transparent);
    // The top byte is cleared so only the colour bytes are compared; white gives the key 0xFFFFFF.
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    // A mask that is all transparent yields an empty region, not null.
    for (const widgets::MaskRect& r : widgets::MaskRuns(pixels.data(), w, h, w, key)) {
        HRGN run = ::CreateRectRgn(r.left, r.top, r.right, r.bottom);
        ::CombineRgn(region, region, run, RGN_OR);
        ::DeleteObject(run);
    }
    return region;
}

// The cursor point is rebuilt from lParam with sign extension, since client coordinates can be
// negative during capture.
void CSkinButton::Relay(const wf::Message& m) const {
    if (tip_.Handle() == nullptr) return;
    MSG msg{hwnd_,
            m.id,
            m.wParam,
            m.lParam,
            0,
            POINT{static_cast<short>(LOWORD(m.lParam)), static_cast<short>(HIWORD(m.lParam))}};
    tip_.RelayEvent(msg);
}

// A check box flips by sending BM_SETCHECK to itself, which goes through SetChecked; a radio
// button is only ever set, and is cleared by another member's WM_GROUP_UNCHECK. Push buttons do
// nothing.
void CSkinButton::ToggleFromUser() {
    if (kind_ == kCheck)
        Send(BM_SETCHECK, checked_ ? 0 : 1);
    else if (kind_ == kRadio)
        Send(BM_SETCHECK, 1);
}

void CSkinButton::SetChecked(WPARAM state) {
    // A push button never stays checked, whatever the state passed.
    checked_ = kind_ != kPush && state != 0;
    if (kind_ == kRadio && checked_) {
        HWND parent = Parent();
        auto next = [parent](HWND h) { return ::GetNextDlgGroupItem(parent, h, FALSE); };
        // Posted rather than sent, so the other members clear their flags after this message
        // returns.
        for (HWND other : widgets::GroupOthers(hwnd_, next))
            ::PostMessageA(other, WM_GROUP_UNCHECK, 0, 0);
    }
    Invalidate();
}

void CSkinButton::OnMouseMove() {
    // While pressed with capture, the pushed look follows whether the cursor is over the window.
    if (pressed_ && ::GetCapture() == hwnd_) {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        const bool inside = ::WindowFromPoint(cursor) == hwnd_;
        const bool pushed = (Send(BM_GETSTATE) & BST_PUSHED) != 0;
        if (pushed != inside) {
            Send(BM_SETSTATE, inside ? 1 : 0);
            Invalidate();
        }
    } else if (hover_.Enter(hwnd_)) {
        Invalidate();
    }
}

bool CSkinButton::OnMessage(wf::Message& m) {
    switch (m.id) {
        case WM_ERASEBKGND:
            m.result = 1;
            return true;
        case WM_LBUTTONDOWN:
            Relay(m);
            // Pressing ends hover tracking so the face goes from the over image to the down image.
            hover_.Cancel(hwnd_);
            m.result = Default(m);
            pressed_ = true;
            return true;
        case WM_LBUTTONUP: {
            // Check and radio buttons toggle only when released over the window, so dragging off
            // before release cancels the toggle.
            if (kind_ != kPush) {
                POINT p{static_cast<short>(LOWORD(m.lParam)), static_cast<short>(HIWORD(m.lParam))};
                ::ClientToScreen(hwnd_, &p);
                const RECT w = WindowRect();
                if (::PtInRect(&w, p)) ToggleFromUser();
            }
            Relay(m);
            pressed_ = false;
            m.result = Default(m);
            return true;
        }
        case WM_MOUSEMOVE:
            Relay(m);
            OnMouseMove();
            m.result = Default(m);
            return true;
        // The system has already ended tracking, so only the flag is dropped.
        case WM_MOUSELEAVE:
            hover_.Clear();
            Invalidate();
            m.result = 0;
            return true;
        // Losing focus mid-press drops capture and the pressed flag; default processing still
        // runs.
        case WM_KILLFOCUS:
            if (::GetCapture() == hwnd_) {
                ::ReleaseCapture();
                pressed_ = false;
            }
            return false;
        // The space bar toggles on key down and still goes to default processing.
        case WM_KEYDOWN:
            if (kind_ != kPush && m.wParam == VK_SPACE) ToggleFromUser();
            return false;
        case BM_SETCHECK:
            SetChecked(m.wParam);
            m.result = 0;
            return true;
        case BM_GETCHECK:
            m.result = checked_ ? 1 : 0;
            return true;
        // Only a checked button repaints, so repeated notices cost nothing.
        case WM_GROUP_UNCHECK:
            if (checked_) {
                checked_ = false;
                Invalidate();
            }
            m.result = 0;
            return true;
        // Bitmaps are released after default processing; the region is kept until the destructor.
        case WM_DESTROY:
            m.result = Default(m);
            DeleteBitmaps();
            return true;
        default:
            return wf::Button::OnMessage(m);
    }
}

// Only WM_DRAWITEM is taken; the TRUE result tells the parent the item was drawn.
bool CSkinButton::OnReflected(wf::Message& m) {
    if (m.id != WM_DRAWITEM) return false;
    Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(m.lParam));
    m.result = TRUE;
    return true;
}
