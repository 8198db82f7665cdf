/*
 * One video pane. It places its window where the manager asks and remembers that rectangle, turns
 * clicks into selection and drawing messages posted upward, toggles between child and full screen,
 * and draws a red caption. Selection and double clicks are posted to the parent window, and
 * drawing strokes to the parent's parent. While fullScreen_ is set, selection and its notices are
 * held back.
 */
#include "videoarea/video_pane.h"

#include "videoarea/pane_messages.h"
#include "videoarea/window_place.h"

namespace videoarea {

CVideoPane::CVideoPane(const AreaBehaviour& behaviour, int32_t index, HWND parent,
                       PaneSelector* manager)
    : CVideoPaneBase(behaviour.paneClass, index, parent, manager), behaviour_(behaviour) {}

int32_t CVideoPane::MovePane(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // The pane goes to the bottom of the z-order and is shown. rect_ keeps right and bottom so
    // leaving full screen can restore the same place.
    PlaceWindow(hwnd_, HWND_BOTTOM, left, top, right - left, bottom - top, SWP_SHOWWINDOW);
    rect_ = {left, top, right, bottom};
    return 0;
}

int32_t CVideoPane::GetPaneRect(PaneRect* rect) const {
    *rect = rect_;
    return 0;
}

HWND CVideoPane::Panel() const {
    return parent_ != nullptr ? ::GetParent(parent_) : nullptr;
}

void CVideoPane::PostToPanel(UINT message, WPARAM wParam, LPARAM lParam) const {
    if (HWND panel = Panel()) ::PostMessageA(panel, message, wParam, lParam);
}

int32_t CVideoPane::DrawCaption() {
    // An empty caption draws nothing.
    if (caption_.empty()) return 0;
    HDC dc = ::GetDC(hwnd_);
    if (dc == nullptr) return -1;
    const RECT client = ClientRect();
    const CaptionPlacement place =
        PlaceCaption(client.right, client.bottom, static_cast<int32_t>(caption_.size()));
    // Font size comes from PlaceCaption; the font is selected out and deleted before the DC is
    // released.
    HFONT font = ::CreateFontA(place.fontHeight, place.charWidth, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                               0x20, "Arial ");
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(255, 0, 0));
    HGDIOBJ previous = ::SelectObject(dc, font);
    ::TextOutA(dc, place.x, place.y, caption_.c_str(), static_cast<int>(caption_.size()));
    ::SelectObject(dc, previous);
    ::DeleteObject(font);
    ::ReleaseDC(hwnd_, dc);
    return 0;
}

int32_t CVideoPane::SetPaneCaption(const char* text) {
    // A null text clears the caption; the whole pane is invalidated and erased so the old caption
    // goes.
    caption_ = text != nullptr ? text : "";
    ::InvalidateRect(hwnd_, nullptr, TRUE);
    return 0;
}

int32_t CVideoPane::Select() {
    return fullScreen_ ? 0 : SelectThis();
}

void CVideoPane::TellSelected(int32_t previous) const {
    // Posts a notice only when the active pane changed and the pane is not full screen.
    if (previous != index_ && parent_ != nullptr && !fullScreen_) {
        ::PostMessageA(parent_, WM_PANE_SELECTED, 0, 0);
    }
}

void CVideoPane::OnPaneLButtonDown(int32_t index, UINT, int32_t x, int32_t y) {
    // Select returns the previously active pane.
    const int32_t previous = Select();
    if (!behaviour_.reportsDrawing) {
        TellSelected(previous);
    } else if (previous == index) {
        drag_ = 1;
        PostToPanel(WM_PANE_DRAW_BEGIN, static_cast<WPARAM>(index), PackPoint(x, y));
    } else if (parent_ != nullptr && !fullScreen_) {
        PostToPanel(WM_PANE_SELECTED, 0, 0);
        PostToPanel(WM_PANE_DRAW_BEGIN, 0, 0);
    }
}

void CVideoPane::OnPaneLButtonUp(int32_t index, UINT, int32_t x, int32_t y) {
    // Only a button-up that ends a stroke begun here is reported.
    if (drag_ != 1) return;
    drag_ = 0;
    PostToPanel(WM_PANE_DRAW_END, static_cast<WPARAM>(index), PackPoint(x, y));
}

void CVideoPane::OnPaneMouseMove(int32_t index, UINT, int32_t x, int32_t y) {
    // Moves are reported only in drawing mode and during a stroke.
    if (drawingMode_ == 1 && drag_ == 1) {
        PostToPanel(WM_PANE_DRAW_MOVE, static_cast<WPARAM>(index), PackPoint(x, y));
    }
}

void CVideoPane::OnPaneRButtonDown(int32_t, UINT, int32_t, int32_t) {
    TellSelected(Select());
}

void CVideoPane::OnPaneLButtonDblClk(int32_t, UINT, int32_t, int32_t) {
    // Either the parent handles the double click, or the pane goes full screen itself, except in
    // drawing mode.
    if (!behaviour_.paneFullScreen) {
        if (parent_ != nullptr) ::PostMessageA(parent_, WM_PANE_DBLCLK, 0, 0);
    } else if (drawingMode_ != 1) {
        TogglePaneFullScreen();
    }
}

void CVideoPane::OnPanePaint(int32_t) {
    // Redraws the frames without changing the active pane.
    if (!fullScreen_ && Selector() != nullptr) Selector()->SelectPane(-1);
}

void CVideoPane::TogglePaneFullScreen() {
    if (!fullScreen_) {
        // The pane is hidden while it is reparented to the desktop and restyled, then stretched
        // over the primary screen and kept topmost.
        const int w = ::GetSystemMetrics(SM_CXSCREEN), h = ::GetSystemMetrics(SM_CYSCREEN);
        ::ShowWindow(hwnd_, SW_HIDE);
        // A top-level window needs the pop-up style, not the child one.
        ::SetParent(hwnd_, nullptr);
        ::SetWindowLongPtrA(hwnd_, GWL_STYLE, (Style() & ~WS_CHILD) | WS_POPUP);
        ::SetForegroundWindow(hwnd_);
        PlaceWindow(hwnd_, HWND_TOPMOST, 0, 0, w, h, SWP_FRAMECHANGED);
        ::ShowWindow(hwnd_, SW_SHOW);
        fullScreen_ = 1;
        return;
    }
    ::ShowWindow(hwnd_, SW_HIDE);
    ::SetWindowLongPtrA(hwnd_, GWL_STYLE, (Style() & ~WS_POPUP) | WS_CHILD);
    ::SetParent(hwnd_, parent_);
    PlaceWindow(hwnd_, HWND_BOTTOM, rect_.left, rect_.top, rect_.right - rect_.left,
                rect_.bottom - rect_.top, SWP_FRAMECHANGED);
    ::ShowWindow(hwnd_, SW_SHOW);
    fullScreen_ = 0;
}

bool CVideoPane::OnMessage(wf::Message& m) {
    if (m.id != WM_DROPFILES || !behaviour_.dropsToTopWindow) return CVideoPaneBase::OnMessage(m);
    // Dropped on the picture: the main window opens it and finishes the
    // drop.
    m.result = ::SendMessageA(::GetAncestor(hwnd_, GA_ROOT), WM_DROPFILES, m.wParam, 0);
    return true;
}

bool CVideoPane::PreTranslateMessage(MSG* msg) {
    // Only the Escape key is taken; a mouse or other message whose wParam
    // happens to be 27 goes on its way.
    if (!IsKeyMessage(msg->message) || msg->wParam != kKeyEscape) return false;
    // Escape is swallowed whether or not the pane is full screen; only the key-down leaves full
    // screen.
    if (fullScreen_ && msg->message == WM_KEYDOWN) TogglePaneFullScreen();
    return true;
}

}  // namespace videoarea
