// The live panel's looks: where the video area, the status bar and the
// buttons go, the pane layouts, painting, control colours and full screen.
#include "channels/channel_manager.h"
#include "panel/live_panel_dlg.h"
#include "panel/pane_manager.h"
#include "panel/panel_resource.h"
#include "panel/skin_buttons.h"
#include "window_place.h"

namespace panoctl {

namespace {

// Looks the control up by its id in the dialog and hands it to PlaceWindow. Layout code calls this
// for controls it does not keep handles to.
void Place(HWND dialog, UINT id, int x, int y, int w, int h) {
    PlaceWindow(::GetDlgItem(dialog, id), x, y, w, h);
}

void ShowItem(HWND dialog, UINT id, bool show) {
    ::ShowWindow(::GetDlgItem(dialog, id), show ? SW_SHOW : SW_HIDE);
}

}  // namespace

// The video area is sized from the client rectangle, the set-up page height and the full-screen
// flag. Example: with a client of 0..640 by 0..480, setupHeight_ 110 and neither full screen nor a
// fixed size, the area spans y 0..340, b is 370 and the state label sits at y 342.
void CLivePanelDlg::LayoutArea() {
    const RECT c = ClientRect();
    int top = c.top;
    HWND leave = Item(IDC_LEAVE_FULL_SCREEN);
    if (fullScreen_) {
        ::EnableWindow(leave, TRUE);
        PlaceWindow(leave, c.right - 19, c.top + 3, 15, 15);
        ::ShowWindow(leave, SW_SHOW);
        top += 21;
    } else {
        ::ShowWindow(leave, SW_HIDE);
        ::EnableWindow(leave, FALSE);
    }
    const int page = setupHeight_;
    RECT area{c.left, top, c.right, c.bottom - 30 - page};
    // With devType_ 1 the area runs down to the page and leaves no 30 px status strip. A fixed
    // size applies only outside full screen; it adds a 4 px border and ignores both the page and
    // the strip.
    if (devType_ == 1) {
        area.bottom = c.bottom - page;
    } else if (!fullScreen_ && areaHeight_ > 0 && areaWidth_ > 0) {
        area = {c.left, c.top, c.left + areaWidth_ + 4, c.top + areaHeight_ + 4};
    }
    PlaceWindow(area_.Handle(), area.left, area.top, area.right - area.left,
                area.bottom - area.top);
    // b is the top of the set-up page. The status controls sit in the 30 px above it, and Apply
    // sits 13 px down inside the page.
    const int b = c.bottom - page;
    Place(hwnd_, IDC_STATUS_STATE, c.left + 16, b - 28, 112, 28);
    Place(hwnd_, IDC_STATUS_RATE, c.left + 128, b - 26, 110, 26);
    Place(hwnd_, IDC_STATUS_REC, c.right - 112, b - 26, 30, 26);
    Place(hwnd_, IDC_TALK, c.right - 81, b - 28, 32, 22);
    Place(hwnd_, IDC_MUTE, c.right - 48, b - 28, 32, 22);
    const bool buttons = devType_ != 1 && !hideCallAndMute_;
    ShowItem(hwnd_, IDC_TALK, buttons);
    ShowItem(hwnd_, IDC_MUTE, buttons);
    Place(hwnd_, IDC_APPLY, c.right - 118, b + 13, 88, 30);
    // A client narrower than 320 px hides the rate and record labels but keeps the state label.
    const bool wide = c.right - c.left >= 320;
    ShowItem(hwnd_, IDC_STATUS_RATE, wide);
    ShowItem(hwnd_, IDC_STATUS_REC, wide);
    // Rewrites the three stored status texts, which relies on the three status control ids being
    // consecutive from IDC_STATUS_STATE.
    for (int slot = 0; slot < 3; ++slot)
        ::SetDlgItemTextA(hwnd_, IDC_STATUS_STATE + slot, statusTexts_[slot].c_str());
    LayoutSetupControls();
}

// Returns -1 when there are no panes or channels, and returns the pane manager's error as is
// without rebinding anything. layoutKind_ is stored only on success, so SetAreaSize reapplies the
// last kind that worked.
int32_t CLivePanelDlg::ApplyLayout(int32_t kind) {
    if (!panes_ || !channels_) return -1;
    int32_t active = 0;
    panes_->GetActivePane(&active);
    const int32_t first = kind == 0 ? active : 0;
    const int32_t result = panes_->SetLayout(kind, area_.Handle(), first);
    if (result != 0) return result;
    const int32_t count = PanesOfKind(kind);
    // Kind 0 is a single pane showing the active pane. Every other slot is unbound first, so only
    // one stream draws.
    if (kind == 0) {
        for (int32_t slot = 0; slot < kPaneCount; ++slot) {
            if (slot != first) channels_->BindChannelWindow(slot, nullptr);
        }
        HWND window = nullptr;
        panes_->GetPaneWindow(first, &window);
        channels_->BindChannelWindow(first, window);
    } else {
        if (kind != 0) panes_->SelectPane(0);
        // Slots beyond the layout's pane count lose their window before panes 0..count-1 are
        // bound. Example: a 4-pane kind unbinds slots 4..kPaneCount-1.
        for (int32_t slot = count; slot < kPaneCount; ++slot) {
            channels_->BindChannelWindow(slot, nullptr);
        }
        for (int32_t slot = 0; slot < count; ++slot) {
            HWND window = nullptr;
            panes_->GetPaneWindow(slot, &window);
            channels_->BindChannelWindow(slot, window);
        }
    }
    layoutKind_ = kind;
    channels_->SetLayout(kind);
    return 0;
}

int32_t CLivePanelDlg::ShowLayout(int32_t kind) {
    if (!initialised_) return kPanelErrNoPanel;
    // Any kind outside 1..3 falls back to 0; for example, 5 shows a single pane.
    return ApplyLayout(kind >= 1 && kind <= 3 ? kind : 0);
}

// Paints three stretched bitmaps: the background down to the page top, a 4 px separator 34..30 px
// above the page, and the status bar in the last 30 px. These match the strip that LayoutArea
// leaves.
void CLivePanelDlg::Paint() {
    wf::PaintDc dc(hwnd_);
    const RECT c = ClientRect();
    const int page = setupHeight_;
    dc.DrawBitmapStretched(areaBackground_, RECT{c.left, c.top, c.right, c.bottom - page});
    dc.DrawBitmapStretched(separator_,
                           RECT{c.left, c.bottom - page - 34, c.right, c.bottom - page - 30});
    dc.DrawBitmapStretched(statusBar_,
                           RECT{c.left, c.bottom - page - 30, c.right, c.bottom - page});
}

// wParam carries the control's DC and lParam its window. Returns true for every control, so the
// dialog's default colouring never runs.
bool CLivePanelDlg::ColourStatic(wf::Message& m) const {
    HDC dc = reinterpret_cast<HDC>(m.wParam);
    const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(m.lParam));
    ::SetBkMode(dc, TRANSPARENT);
    // The state and rate labels get green text and the record label red, all on the black stock
    // brush.
    if (id == IDC_STATUS_STATE || id == IDC_STATUS_RATE || id == IDC_STATUS_REC) {
        ::SetTextColor(dc, id == IDC_STATUS_REC ? RGB(255, 0, 0) : RGB(0, 255, 0));
        m.result = reinterpret_cast<LRESULT>(::GetStockObject(BLACK_BRUSH));
        return true;
    }
    if (id == IDC_VIDEO_AREA) {
        m.result = reinterpret_cast<LRESULT>(::GetStockObject(BLACK_BRUSH));
        return true;
    }
    ::SetTextColor(dc, RGB(255, 255, 255));
    // Other controls get white text on the hollow stock brush, so the painted bitmaps show
    // through.
    m.result = reinterpret_cast<LRESULT>(::GetStockObject(HOLLOW_BRUSH));
    return true;
}

// A count outside 1..16 is ignored and the previous maximum stays.
void CLivePanelDlg::SetMaxChannels(int32_t n) {
    if (n >= 1 && n <= 16) maxChannels_ = n;
}

// Any nonzero flag becomes 1.
void CLivePanelDlg::SetDevType(int32_t flag) {
    devType_ = flag != 0 ? 1 : 0;
}

// The flag is stored even before the window exists; LayoutArea applies it again when it places the
// buttons.
void CLivePanelDlg::HideCallAndMute(int32_t hide) {
    hideCallAndMute_ = hide != 0;
    if (hwnd_ == nullptr) return;
    ShowItem(hwnd_, IDC_TALK, !hideCallAndMute_ && devType_ != 1);
    ShowItem(hwnd_, IDC_MUTE, !hideCallAndMute_ && devType_ != 1);
}

void CLivePanelDlg::SetAreaSize(int32_t height, int32_t width) {
    // A non-positive size is ignored. Once the panel is initialised, both the area and the pane
    // layout are redone at the new size.
    if (height <= 0 || width <= 0) return;
    areaHeight_ = height;
    areaWidth_ = width;
    if (initialised_) {
        LayoutArea();
        ApplyLayout(layoutKind_);
    }
}

void CLivePanelDlg::EnterFullScreen() {
    // Repeat calls do nothing. Before initialisation only the flag is stored.
    if (fullScreen_) return;
    fullScreen_ = true;
    if (initialised_) LayoutArea();
}

void CLivePanelDlg::LeaveFullScreen() {
    // There is no early return, so the host is told on every call, even when the panel was not in
    // full screen.
    fullScreen_ = false;
    if (initialised_) LayoutArea();
    if (host_ != nullptr) host_->OnPanelLeaveFullScreen();
}

int32_t CLivePanelDlg::GetActiveChannel() const {
    if (!panes_) return -1;
    // Without a pane manager this gives -1, and it also stays -1 if GetActivePane writes nothing.
    int32_t active = -1;
    panes_->GetActivePane(&active);
    return active;
}

}  // namespace panoctl
