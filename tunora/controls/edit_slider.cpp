/*
 * Combines a caption, a bitmap slider, a "0x" label and an edit into one register-value control.
 * Init creates the children and sets range, format and tooltip, and LayOut places them whenever
 * the control is sized. Slider drags are echoed into the edit and posted to the parent as
 * WM_VALUE_CHANGING while moving and WM_VALUE_CHANGED at the end. Typed text becomes a value only
 * when it is committed by Return or by leaving the edit. The slider position is the value the
 * control holds: the edit's text is checked against it and restored from it.
 */
#include "edit_slider.h"

#include <algorithm>

#include "page_colours.h"
#include "tunora/slider_geometry.h"
#include "tunora/value_text.h"

namespace {

constexpr char kPrefixText[] = "0x";

}  // namespace

void CEditSlider::Init(const char* caption, int32_t format, UINT tooltipId, uint32_t maximum) {
    Init(caption, format, wf::String::Load(tooltipId).c_str(), maximum);
}

void CEditSlider::Init(const char* caption, int32_t format, const char* tooltip, uint32_t maximum) {
    // A null tooltip is kept as empty text, which OnNotify then answers with.
    tooltip_ = tooltip != nullptr ? tooltip : "";
    CreateChildren(caption);
    edit_.SetText("0");
    slider_.SetRange(0, static_cast<int32_t>(maximum), FALSE);
    slider_.SetPos(0);
    maximum_ = maximum;
    format_ = format;
    // Format 0 is hexadecimal, the only format shown with the "0x" label.
    prefix_.Show(format_ != 0 ? SW_HIDE : SW_SHOW);
    LayOut();
}

void CEditSlider::CreateTip() {
    // The tooltip is made at most once; a failed creation leaves the handle null, so the next
    // pointer over the control tries again.
    if (tip_.Handle() != nullptr || !tip_.Create(Handle())) return;
    tip_.AddChildTools();
    tip_.Activate(true);
}

void CEditSlider::CreateChildren(const char* caption) {
    const RECT none{0, 0, 0, 0};
    const DWORD visibleStatic = WS_CHILD | WS_VISIBLE | SS_NOTIFY;
    slider_.CreateControl("STATIC", "", visibleStatic, 0, none, Handle(), kSliderId);
    caption_.CreateControl("STATIC", caption, visibleStatic, 0, none, Handle(), kCaptionId);
    edit_.CreateControl("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
                        0, none, Handle(), kEditId);
    prefix_.CreateControl("STATIC", kPrefixText, visibleStatic, 0, none, Handle(), kPrefixId);
    // The children speak in the page's font.
    auto font = static_cast<WPARAM>(::SendMessageA(Parent(), WM_GETFONT, 0, 0));
    for (HWND child : {caption_.Handle(), edit_.Handle(), prefix_.Handle()}) {
        ::SendMessageA(child, WM_SETFONT, font, FALSE);
    }
}

void CEditSlider::LayOut() {
    // WM_SIZE can arrive before Init has created the children, and there is nothing to place then.
    if (edit_.Handle() == nullptr) return;
    RECT client = ClientRect();
    SIZE extent{};
    {
        // The device context lives only in this block and is released before the children move;
        // the "0x" extent in the edit's font is the unit the layout measures widths in.
        wf::ClientDc dc(Handle());
        HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessageA(edit_, WM_GETFONT, 0, 0));
        wf::SelectGuard select(dc, font != nullptr ? font : ::GetStockObject(SYSTEM_FONT));
        extent = dc.TextExtent(kPrefixText);
    }
    tunora::EditSliderLayout l =
        tunora::LayOutEditSlider(client.right, client.bottom, extent.cx, extent.cy, captionWidth_,
                                 editWidth_, sliderHeight_);
    auto place = [](const wf::Window& w, const tunora::Box& b) {
        w.Move(b.x, b.y, b.width, b.height);
    };
    place(caption_, l.caption);
    place(slider_, l.slider);
    place(prefix_, l.prefix);
    place(edit_, l.edit);
}

void CEditSlider::SetDisplayOnly() {
    displayOnly_ = true;
    edit_.SetReadOnly(true);
    slider_.SetEnabled(FALSE);
    ::EnableWindow(slider_, FALSE);
}

void CEditSlider::EnableAll(bool enable) {
    Enable(enable);
    for (HWND part : {caption_.Handle(), edit_.Handle(), prefix_.Handle()}) {
        ::EnableWindow(part, enable ? TRUE : FALSE);
    }
    const bool sliderOn = enable && !displayOnly_;
    slider_.SetEnabled(sliderOn ? TRUE : FALSE);
    ::EnableWindow(slider_, sliderOn ? TRUE : FALSE);
    Invalidate(true);
}

// The template's caption, drawn so that its last line sits on the line of
// the slider and the edit (the static's own drawing puts it at the top).
void CEditSlider::PaintCaption() {
    wf::PaintDc dc(Handle());
    RECT client = ClientRect();
    dc.FillSolidRect(client, kPageBackground);
    std::string text = Text();
    if (text.empty()) return;
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(Send(WM_GETFONT));
    wf::SelectGuard select(dc, font != nullptr ? font : ::GetStockObject(SYSTEM_FONT));
    RECT box = client;
    // The caption's right edge in this control's coordinates: a child whose screen right is 300,
    // inside a control whose screen left is 100, gives 200. Before the children exist the whole
    // width is used.
    box.right = caption_.Handle() != nullptr ? caption_.WindowRect().right - WindowRect().left
                                             : client.right;
    RECT measured = box;
    ::DrawTextA(dc, text.c_str(), -1, &measured, DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK);
    // Bottom-aligns the wrapped text: a 26-pixel-tall text in a 40-pixel client starts at 14, and
    // text taller than the client starts at 0 and is cut at the bottom.
    box.top = std::max<LONG>(0, client.bottom - (measured.bottom - measured.top));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc,
                   ::GetSysColor(::IsWindowEnabled(Handle()) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    ::DrawTextA(dc, text.c_str(), -1, &box, DT_NOPREFIX | DT_WORDBREAK);
}

void CEditSlider::ShowInEdit(uint32_t value) {
    // Format 0 writes hexadecimal after the "0x" label and any other format writes decimal, so 200
    // shows as "c8" or "200".
    edit_.SetText(wf::String::Format(format_ != 0 ? "%d" : "%x", value).c_str());
}

void CEditSlider::SetValue(uint32_t value) {
    if (value > maximum_) value = maximum_;
    slider_.SetPos(static_cast<int32_t>(value));
    ShowInEdit(value);
}

void CEditSlider::SetValueFormat(int32_t format) {
    format_ = format;
    prefix_.Show(format_ != 0 ? SW_HIDE : SW_SHOW);
    // Redisplays the held value, the slider position, in the new format.
    ShowInEdit(static_cast<uint32_t>(slider_.GetPos()));
}

void CEditSlider::Commit() {
    uint32_t value = 0;
    if (!tunora::ParseTypedValue(edit_.Text(), format_, &value)) {
        // Text that is not a number is refused: the edit shows the value
        // the control holds again and nothing reaches the board.
        ShowInEdit(static_cast<uint32_t>(slider_.GetPos()));
        return;
    }
    // Typed values above the maximum are clamped and the edit is corrected: with maximum 255,
    // "1ff" in hexadecimal becomes 255 and shows as "ff".
    if (value > maximum_) {
        value = maximum_;
        ShowInEdit(value);
    }
    // An unchanged value posts nothing, so a Return seen in several key messages, or a focus loss
    // after Return, reports the value once.
    if (value == static_cast<uint32_t>(slider_.GetPos())) return;
    slider_.SetPos(static_cast<int32_t>(value));
    ShowInEdit(value);
    ::PostMessageA(Parent(), WM_VALUE_CHANGED, ControlId(), static_cast<LPARAM>(value));
}

void CEditSlider::OnSlider(UINT message, LPARAM position) {
    ShowInEdit(static_cast<uint32_t>(position));
    UINT forward = message == WM_SLIDER_MOVING ? WM_VALUE_CHANGING : WM_VALUE_CHANGED;
    ::PostMessageA(Parent(), forward, ControlId(), position);
}

bool CEditSlider::PreTranslateMessage(MSG* msg) {
    // Return in any keyboard message while the edit has focus commits the edit and is swallowed;
    // other keys, and Return elsewhere, go on as usual.
    if (msg->wParam != VK_RETURN || msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) {
        return false;
    }
    if (::GetFocus() != edit_.Handle()) return false;
    Commit();
    return true;
}

bool CEditSlider::OnMessage(wf::Message& m) {
    switch (m.id) {
        case WM_SIZE:
            m.result = Default(m);
            LayOut();
            return true;
        case WM_PAINT:
            PaintCaption();
            return true;
        case WM_ERASEBKGND:
            // PaintCaption fills the whole client itself, so erasing is reported as done.
            m.result = 1;
            return true;
        case WM_SLIDER_MOVING:
        case WM_SLIDER_MOVED:
            // Only this control's own slider is handled; the same messages from any other source
            // are left unhandled.
            if (m.wParam != kSliderId) return false;
            OnSlider(m.id, m.lParam);
            return true;
        case WM_CTLCOLORSTATIC:
            m.result = PageStaticColour(m.wParam);
            return true;
        case WM_SETCURSOR:
            // The tooltip comes with the first pointer over the control or
            // one of its parts (they pass WM_SETCURSOR up): a dialog holds
            // dozens of edit-sliders, and each tooltip is a top-level window
            // that would cost its creation and destruction unseen.
            CreateTip();
            return wf::Window::OnMessage(m);
        default:
            return wf::Window::OnMessage(m);
    }
}

bool CEditSlider::OnCommand(UINT id, UINT code, HWND control) {
    // Leaving the edit commits it as Return does.
    if (id == kEditId && code == EN_KILLFOCUS) {
        Commit();
        return true;
    }
    return false;
}

bool CEditSlider::OnNotify(UINT id, NMHDR* header, LRESULT* result) {
    HWND tool = wf::ToolTipWindow(header);
    // Answers tooltip requests only for windows that are children of this control, and the one
    // text covers all of them.
    if (tool == nullptr || ::GetParent(tool) != Handle()) return false;
    wf::AnswerToolTip(header, tooltip_);
    *result = 0;
    return true;
}
