/*
 * Implements the bitmap slider: range and position setters, loading of the channel and thumb
 * bitmaps (each with an optional active variant and transparency mask), mouse and keyboard input,
 * and painting. Input handlers turn cursor coordinates into positions through the SliderAxis that
 * Axis() builds, call SetPos, and post WM_SLIDER_MOVING to the parent during a drag and
 * WM_SLIDER_MOVED on release or a key move. The behaviour_ record decides whether keys move the
 * thumb, whether a press also goes to default processing and where the active channel ends. Paint
 * keeps savedX_, savedY_ and saved_ from one paint to the next to put back the picture under the
 * thumb's last place.
 */
#include "widgets/bitmap_slider.h"

#include <windowsx.h>

namespace {

// Passed as the key colour, this sentinel makes LoadPart take the transparent colour from the
// image's own pixel at (x, y).
constexpr COLORREF kKeyFromPixel = 0xFF000000;

}  // namespace

// The current position is not re-clamped to the new range here; only the next SetPos clamps it.
void CBitmapSlider::SetRangeMin(int32_t minimum, BOOL redraw) {
    min_ = minimum;
    if (redraw) Invalidate(true);
}

void CBitmapSlider::SetRangeMax(int32_t maximum, BOOL redraw) {
    max_ = maximum;
    if (redraw) Invalidate(true);
}

// Only the second call may redraw, so one range change repaints at most once.
void CBitmapSlider::SetRange(int32_t minimum, int32_t maximum, BOOL redraw) {
    SetRangeMin(minimum, FALSE);
    SetRangeMax(maximum, redraw);
}

// Clamps into the range, so with 0..100 SetPos(150) stores 100. The fill position stays at its
// press-time value during a drag unless fillFollowsDrag is set.
void CBitmapSlider::SetPos(int32_t pos) {
    pos_ = widgets::ClampPosition(pos, min_, max_);
    if (behaviour_.fillFollowsDrag || !buttonDown_) fill_ = pos_;
    // Can be called before the window exists; the value is kept and drawn on the first paint.
    if (Handle() != nullptr) Invalidate(true);
}

void CBitmapSlider::SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    marginLeft_ = left;
    marginTop_ = top;
    marginRight_ = right;
    marginBottom_ = bottom;
}

void CBitmapSlider::SetEnabled(BOOL enabled) {
    enabled_ = enabled != FALSE;
    // Disabling mid-drag ends the drag, so the later button-up finds buttonDown_ false and posts
    // no WM_SLIDER_MOVED.
    if (!enabled_ && buttonDown_) {
        buttonDown_ = false;
        ::ReleaseCapture();
    }
    Invalidate(true);
}

void CBitmapSlider::ShowFocusRect(BOOL show, BOOL redraw) {
    focusWanted_ = show != FALSE;
    if (redraw) Invalidate(true);
}

bool CBitmapSlider::LoadPart(UINT id, BOOL transparent, COLORREF key, int32_t x, int32_t y,
                             Part* part) {
    // The mask is cleared first so that an opaque reload keeps no stale mask from an earlier
    // transparent one.
    part->mask.Reset();
    if (!part->image.LoadResource(id)) return false;
    if (transparent) {
        COLORREF colour = key == kKeyFromPixel ? wf::BitmapPixel(part->image, x, y) : key;
        // When no mask can be made, the image is dropped too, so the part is left empty and
        // reports failure.
        if (!wf::MakeTransparentMask(part->image, colour, &part->mask)) {
            part->image.Reset();
            return false;
        }
    }
    return true;
}

void CBitmapSlider::TakeClientRect() {
    client_ = ClientRect();
}

// An activeId of 0 means no active variant; if the active image fails, both parts are reset so the
// layer never holds half a pair.
bool CBitmapSlider::LoadPair(UINT id, UINT activeId, BOOL transparent, COLORREF key, int32_t x,
                             int32_t y, Part* normal, Part* active) {
    *active = Part();
    if (!LoadPart(id, transparent, key, x, y, normal)) return false;
    if (activeId != 0 && !LoadPart(activeId, transparent, key, x, y, active)) {
        *normal = Part();
        *active = Part();
        return false;
    }
    return true;
}

bool CBitmapSlider::LoadLayer(UINT id, UINT activeId, BOOL transparent, COLORREF key, int32_t x,
                              int32_t y, Layer* layer) {
    // Cleared first so that a failed load leaves the layer marked absent; an id of 0 removes the
    // layer and still succeeds.
    layer->present = false;
    layer->hasActive = false;
    if (id == 0) {
        layer->normal = Part();
        layer->active = Part();
        return true;
    }
    if (!LoadPair(id, activeId, transparent, key, x, y, &layer->normal, &layer->active)) {
        return false;
    }
    layer->hasActive = activeId != 0;
    // The layer's size comes from the normal image alone.
    SIZE size = layer->normal.image.Size();
    layer->width = size.cx;
    layer->height = size.cy;
    layer->transparent = transparent != FALSE;
    layer->present = true;
    return true;
}

BOOL CBitmapSlider::SetChannelBitmaps(UINT id, UINT activeId, BOOL transparent, COLORREF key,
                                      int32_t x, int32_t y) {
    if (!LoadLayer(id, activeId, transparent, key, x, y, &channel_)) return FALSE;
    if (channel_.present) TakeClientRect();
    return TRUE;
}

// With a thumb but no channel, the channel's size is taken from the client area while the channel
// stays absent.
BOOL CBitmapSlider::SetThumbBitmaps(UINT id, UINT activeId, BOOL transparent, COLORREF key,
                                    int32_t x, int32_t y) {
    if (!LoadLayer(id, activeId, transparent, key, x, y, &thumb_)) return FALSE;
    if (thumb_.present && !channel_.present) {
        TakeClientRect();
        channel_.width = client_.right - client_.left;
        channel_.height = client_.bottom - client_.top;
    }
    return TRUE;
}

// The tooltip is created on the first call and given the text; later calls only change the text.
// Null becomes the empty string.
void CBitmapSlider::SetTipText(const char* text) {
    tipText_ = text != nullptr ? text : "";
    if (tip_.Handle() == nullptr) {
        if (!tip_.Create(Handle())) return;
        tip_.AddTool(Handle(), tipText_.c_str());
        tip_.Activate(true);
        return;
    }
    tip_.UpdateTipText(Handle(), tipText_.c_str());
}

// Folds both orientations onto one axis: a vertical slider uses the height, the thumb's height and
// the top and bottom margins. The live client area is used once the window exists, the last
// captured one before that.
widgets::SliderAxis CBitmapSlider::Axis() const {
    RECT r = client_;
    if (Handle() != nullptr) r = ClientRect();
    widgets::SliderAxis axis;
    axis.minimum = min_;
    axis.maximum = max_;
    axis.length = vertical_ ? r.bottom - r.top : r.right - r.left;
    axis.thumb = vertical_ ? thumb_.height : thumb_.width;
    axis.marginLow = vertical_ ? marginTop_ : marginLeft_;
    axis.marginHigh = vertical_ ? marginBottom_ : marginRight_;
    return axis;
}

// The GET_ macros sign-extend, so a captured cursor left of or above the control gives a negative
// coordinate that ClampCentre pulls back.
int32_t CBitmapSlider::Along(LPARAM point) const {
    return vertical_ ? GET_Y_LPARAM(point) : GET_X_LPARAM(point);
}

// wParam carries the control id and lParam the current position.
void CBitmapSlider::PostToParent(UINT message) const {
    ::PostMessageA(Parent(), message, ControlId(), pos_);
}

// Capture keeps move and up messages coming when the cursor leaves the control; focus lets keys
// reach it.
void CBitmapSlider::OnButtonDown(LPARAM point) {
    ::SetCapture(Handle());
    ::SetFocus(Handle());
    buttonDown_ = true;
    // A press on the thumb keeps its distance to the centre so the thumb does not jump; a press
    // elsewhere gives 0 and DragTo moves the centre to the cursor at once.
    grab_ = Axis().GrabOffset(Along(point), pos_);
    DragTo(point);
    Invalidate(true);
}

// Example: length 200, no margins, thumb 20, range 0..100; a cursor at 100 with grab 0 stays 100
// after clamping and maps to (100 - 10) / 180 * 100 = 50.
void CBitmapSlider::DragTo(LPARAM point) {
    if (!buttonDown_) return;
    widgets::SliderAxis axis = Axis();
    int32_t p = axis.ClampCentre(Along(point) - grab_);
    // Notifies only when the thumb's pixel changes, so moves that land on the same pixel send
    // nothing.
    if (p != axis.ValueToPixel(pos_)) {
        SetPos(axis.PixelToValue(p));
        PostToParent(WM_SLIDER_MOVING);
    }
}

void CBitmapSlider::OnButtonUp() {
    // Only a press on the slider makes its release a move: a button-up that
    // merely ends over the slider must not write anything.
    if (!buttonDown_) return;
    buttonDown_ = false;
    ::ReleaseCapture();
    Invalidate(true);
    PostToParent(WM_SLIDER_MOVED);
}

// Keys KeyMovePosition does not know are ignored. The result is clamped by SetPos: PageUp at 5
// with page 10 gives -5, stored as 0 on a 0..100 range. WM_SLIDER_MOVED is posted even when the
// clamp leaves the position unchanged.
void CBitmapSlider::OnKey(UINT key) {
    int32_t moved = 0;
    if (!widgets::KeyMovePosition(key, pos_, min_, max_, page_, &moved)) return;
    SetPos(moved);
    PostToParent(WM_SLIDER_MOVED);
}

// A transparent part is drawn at its own size at the rectangle's top-left through its mask; an
// opaque one is fitted to the rectangle.
void CBitmapSlider::DrawPart(HDC dc, const Part& part, bool transparent, const RECT& r) const {
    if (transparent) {
        wf::DrawTransparent(dc, r.left, r.top, part.image, part.mask);
    } else {
        wf::Dc(dc).DrawBitmapFit(part.image, r);
    }
}

void CBitmapSlider::Paint() {
    wf::PaintDc screen(Handle());
    TakeClientRect();
    // With startFilled the off-screen picture starts in the screen's background colour; otherwise
    // CLR_INVALID is passed.
    wf::MemoryDc dc(screen, client_, behaviour_.startFilled ? ::GetBkColor(screen) : CLR_INVALID);
    // The focus rectangle of the last paint is drawn again (it inverts) only when the channel does
    // not cover the area.
    bool seeThrough = channel_.transparent || !channel_.present;
    if (focusDrawn_) {
        if (seeThrough) dc.DrawFocusRect(client_);
        focusDrawn_ = false;
    }
    widgets::SliderAxis axis = Axis();
    if (channel_.present) {
        DrawPart(dc, channel_.normal, channel_.transparent, client_);
        if (channel_.hasActive) {
            RECT part = client_;
            // kThumbCentre follows the live position; kFillPoint uses fill_, which may lag during
            // a drag. Example: length 200, no margins, range 0..100, fill 25 gives 50, so the
            // active image shows over the first 50 pixels.
            int32_t end = behaviour_.fill == widgets::SliderBehaviour::Fill::kThumbCentre
                              ? axis.ValueToPixel(pos_)
                              : axis.FillPoint(fill_);
            (vertical_ ? part.bottom : part.right) = end;
            // The clip is saved and restored so it does not limit the thumb drawn afterwards.
            int saved = ::SaveDC(dc);
            ::IntersectClipRect(dc, part.left, part.top, part.right, part.bottom);
            DrawPart(dc, channel_.active, channel_.transparent, client_);
            ::RestoreDC(dc, saved);
        }
    }
    // Puts back the picture saved under the thumb's previous place, then forgets it so it is
    // restored only once.
    if (savedX_ != -1) {
        wf::CompatibleDc source(dc);
        wf::SelectGuard select(source, saved_);
        dc.BitBlt(savedX_, savedY_, thumb_.width, thumb_.height, source, 0, 0);
        savedX_ = savedY_ = -1;
    }
    if (thumb_.present) {
        // The active face shows only while pressed and only when one was loaded.
        const Part& part = buttonDown_ && thumb_.hasActive ? thumb_.active : thumb_.normal;
        int32_t centre = axis.ValueToPixel(pos_);
        // The thumb is centred on the axis point; across the axis it starts at the low margin.
        int32_t x = vertical_ ? marginLeft_ : centre - thumb_.width / 2;
        int32_t y = vertical_ ? centre - thumb_.height / 2 : marginTop_;
        // The picture under the thumb is saved only when the channel can let it show through; if
        // the bitmap cannot be made the thumb is still drawn.
        if (seeThrough && saved_.CreateCompatible(dc, thumb_.width, thumb_.height)) {
            wf::CompatibleDc target(dc);
            wf::SelectGuard select(target, saved_);
            ::BitBlt(target, 0, 0, thumb_.width, thumb_.height, dc, x, y, SRCCOPY);
            savedX_ = x;
            savedY_ = y;
        }
        DrawPart(dc, part, thumb_.transparent, RECT{x, y, x + thumb_.width, y + thumb_.height});
    }
    // focusDrawn_ tells the next paint that a rectangle is on the picture.
    if (focused_ && enabled_ && focusWanted_) {
        dc.DrawFocusRect(client_);
        focusDrawn_ = true;
    }
}

// Returning true means the message is handled here. Erasing is claimed as done since Paint covers
// the client area, and a disabled slider swallows mouse and key input.
bool CBitmapSlider::OnMessage(wf::Message& m) {
    switch (m.id) {
        case WM_ERASEBKGND:
            m.result = TRUE;
            return true;
        case WM_PAINT:
            Paint();
            return true;
        case WM_LBUTTONDOWN:
            if (!enabled_) return true;
            OnButtonDown(m.lParam);
            // kPlayerSlider lets the press go on to default processing.
            return !behaviour_.defaultAfterPress;
        case WM_MOUSEMOVE:
            // Moves go to the tooltip before the enabled test, so the tip still shows on a
            // disabled slider.
            if (tip_.Handle() != nullptr) {
                MSG relay{Handle(), m.id, m.wParam, m.lParam, 0, {}};
                tip_.RelayEvent(relay);
            }
            if (!enabled_) return true;
            DragTo(m.lParam);
            return false;
        case WM_LBUTTONUP:
            if (!enabled_) return true;
            OnButtonUp();
            return false;
        case WM_KEYDOWN:
            if (!enabled_) return true;
            if (behaviour_.keysMove) OnKey(static_cast<UINT>(m.wParam));
            return !behaviour_.keysMove;
        case WM_GETDLGCODE:
            // A negative key state means Tab is held, so the dialog keeps Tab for moving focus;
            // otherwise the slider asks for every key, arrows included.
            if (::GetKeyState(VK_TAB) < 0) return false;
            m.result = DLGC_WANTALLKEYS;
            return true;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            focused_ = m.id == WM_SETFOCUS;
            Invalidate(true);
            return false;
        case WM_DESTROY:
            // Default processing runs first; the bitmaps are released after it.
            m.result = Default(m);
            channel_.normal = Part();
            channel_.active = Part();
            thumb_.normal = Part();
            thumb_.active = Part();
            saved_.Reset();
            return true;
        default:
            return wf::Static::OnMessage(m);
    }
}
