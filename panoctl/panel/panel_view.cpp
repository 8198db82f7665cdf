// The live panel's looks: where the video area, the status bar and the
// buttons go, the pane layouts, painting and control colours.
#include "panel/panel_view.h"

#include "channels/channel_manager.h"
#include "panel/panel_resource.h"
#include "panel/skin_buttons.h"
#include "videoarea/pane_manager.h"
#include "videoarea/window_place.h"

namespace panoctl {

namespace {

void Place(HWND dialog, UINT id, int x, int y, int w, int h) {
    videoarea::PlaceWindow(::GetDlgItem(dialog, id), x, y, w, h);
}

void ShowItem(HWND dialog, UINT id, bool show) {
    ::ShowWindow(::GetDlgItem(dialog, id), show ? SW_SHOW : SW_HIDE);
}

RECT ClientOf(HWND window) {
    RECT c{};
    ::GetClientRect(window, &c);
    return c;
}

}  // namespace

// Status slot 0 starts as "Ready"; slots 1 and 2 start empty.
PanelView::PanelView(PanelSite* site) : site_(site) {
    statusTexts_[0] = "Ready";
}

PanelView::~PanelView() = default;

// Must run before Layout and Paint, which use these bitmaps, the subclassed video area and the
// leave button; Release frees what this made.
void PanelView::Attach(HWND dialog, videoarea::VideoAreaOwner* owner) {
    areaBackground_.LoadResource(IDB_AREA_BACKGROUND);
    separator_.LoadResource(IDB_SEPARATOR);
    statusBar_.LoadResource(IDB_STATUS_BAR);
    area_.SubclassDlgItem(IDC_VIDEO_AREA, dialog);
    area_.SetOwner(owner);
    leave_.reset(MakeImageButton(IDC_LEAVE_FULL_SCREEN, dialog, IDB_LEAVE, IDB_LEAVE_DOWN));
}

void PanelView::Release() {
    leave_.reset();
    areaBackground_.Reset();
    separator_.Reset();
    statusBar_.Reset();
}

void PanelView::Layout(int32_t pageHeight) {
    HWND dialog = Dialog();
    const RECT c = ClientOf(dialog);
    int top = c.top;
    HWND leave = ::GetDlgItem(dialog, IDC_LEAVE_FULL_SCREEN);
    // In full screen the leave button sits 15 x 15 in the top-right corner and the video area
    // starts 21 pixels lower; otherwise the button is hidden and disabled.
    if (fullScreen_) {
        ::EnableWindow(leave, TRUE);
        videoarea::PlaceWindow(leave, c.right - 19, c.top + 3, 15, 15);
        ::ShowWindow(leave, SW_SHOW);
        top += 21;
    } else {
        ::ShowWindow(leave, SW_HIDE);
        ::EnableWindow(leave, FALSE);
    }
    // The area normally fills the width down to the 30-pixel status bar above the set-up page.
    // Device type 1 also takes the bar's height. A SetAreaSize size, outside full screen, gives a
    // box at the corner 4 larger each way.
    const int page = pageHeight;
    RECT area{c.left, top, c.right, c.bottom - 30 - page};
    if (devType_ == 1) {
        area.bottom = c.bottom - page;
    } else if (!fullScreen_ && areaHeight_ > 0 && areaWidth_ > 0) {
        area = {c.left, c.top, c.left + areaWidth_ + 4, c.top + areaHeight_ + 4};
    }
    videoarea::PlaceWindow(area_.Handle(), area.left, area.top, area.right - area.left,
                           area.bottom - area.top);
    // b is the top of the set-up page: the status controls sit in the 30 pixels above it, and
    // Apply sits inside the page.
    const int b = c.bottom - page;
    Place(dialog, IDC_STATUS_STATE, c.left + 16, b - 28, 112, 28);
    Place(dialog, IDC_STATUS_RATE, c.left + 128, b - 26, 110, 26);
    Place(dialog, IDC_STATUS_REC, c.right - 112, b - 26, 30, 26);
    Place(dialog, IDC_TALK, c.right - 81, b - 28, 32, 22);
    Place(dialog, IDC_MUTE, c.right - 48, b - 28, 32, 22);
    ShowButtons(dialog);
    Place(dialog, IDC_APPLY, c.right - 118, b + 13, 88, 30);
    // Below 320 pixels of width only the state text stays visible in the status bar.
    const bool wide = c.right - c.left >= 320;
    ShowItem(dialog, IDC_STATUS_RATE, wide);
    ShowItem(dialog, IDC_STATUS_REC, wide);
    // Ids 203 to 205 run in slot order, so status slots 0, 1 and 2 map to the state, rate and rec
    // labels.
    for (int slot = 0; slot < 3; ++slot)
        ::SetDlgItemTextA(dialog, IDC_STATUS_STATE + slot, statusTexts_[slot].c_str());
}

// Returns -1 outside the window's life, and passes on SetLayout's failure before any channel is
// rebound.
int32_t PanelView::ApplyLayout(int32_t kind) {
    videoarea::CPaneManager* panes = site_->Panes();
    ChannelManager* channels = site_->Channels();
    if (panes == nullptr || channels == nullptr) return -1;
    int32_t active = 0;
    panes->GetActivePane(&active);
    // Kind 0 shows one pane, so it keeps the active one and unbinds every other slot. Other kinds
    // select pane 0, bind panes 0..count-1 and clear the slots past count.
    const int32_t first = kind == 0 ? active : 0;
    const int32_t result = panes->SetLayout(kind, area_.Handle(), first);
    if (result != 0) return result;
    const int32_t count = videoarea::PanesOfKind(kind);
    if (kind == 0) {
        for (int32_t slot = 0; slot < videoarea::kPaneCount; ++slot) {
            if (slot != first) channels->BindChannelWindow(slot, nullptr);
        }
        HWND window = nullptr;
        panes->GetPaneWindow(first, &window);
        channels->BindChannelWindow(first, window);
    } else {
        panes->SelectPane(0);
        for (int32_t slot = count; slot < videoarea::kPaneCount; ++slot) {
            channels->BindChannelWindow(slot, nullptr);
        }
        for (int32_t slot = 0; slot < count; ++slot) {
            HWND window = nullptr;
            panes->GetPaneWindow(slot, &window);
            channels->BindChannelWindow(slot, window);
        }
    }
    layoutKind_ = kind;
    channels->SetLayout(kind);
    return 0;
}

void PanelView::ApplyConfiguredLayout() {
    int32_t kind = 0;
    if (devType_ == 1) {
        ChannelManager* channels = site_->Channels();
        int32_t count = 0;
        ChannelRecord* table = nullptr;
        // Only device type 1 uses the saved layout: an unreadable one, or one outside 0..3, falls
        // back to 0. An empty or unreadable channel table applies no layout at all.
        if (channels->LoadLayout(&kind) != 0 || kind > 3 || kind < 0) kind = 0;
        if (channels->GetChannelTable(&count, &table) != 0 || count < 1) return;
    }
    ApplyLayout(kind);
}

void PanelView::Paint(int32_t pageHeight) const {
    wf::PaintDc dc(Dialog());
    const RECT c = ClientOf(Dialog());
    const int page = pageHeight;
    // The bands match Layout: a 4-pixel separator sits above the 30-pixel status bar, both just
    // above the set-up page.
    dc.DrawBitmapStretched(areaBackground_, RECT{c.left, c.top, c.right, c.bottom - page});
    dc.DrawBitmapStretched(separator_,
                           RECT{c.left, c.bottom - page - 34, c.right, c.bottom - page - 30});
    dc.DrawBitmapStretched(statusBar_,
                           RECT{c.left, c.bottom - page - 30, c.right, c.bottom - page});
}

// Status labels get green text, and the rec label red, on the stock black brush. The video area is
// black, and any other static gets white text on a hollow brush so the dialog's painting shows
// through.
bool PanelView::ColourStatic(wf::Message& m) const {
    HDC dc = reinterpret_cast<HDC>(m.wParam);
    const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(m.lParam));
    ::SetBkMode(dc, TRANSPARENT);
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
    m.result = reinterpret_cast<LRESULT>(::GetStockObject(HOLLOW_BRUSH));
    return true;
}

// Without a window only the flag is kept; Layout applies it later through ShowButtons.
void PanelView::HideCallAndMute(int32_t hide) {
    hideCallAndMute_ = hide != 0;
    HWND dialog = Dialog();
    if (dialog != nullptr) ShowButtons(dialog);
}

void PanelView::ShowTalking(bool talking) {
    talking_ = talking;
    HWND dialog = Dialog();
    if (dialog != nullptr) ShowButtons(dialog);
}

void PanelView::ShowButtons(HWND dialog) const {
    // Talk and mute show only for device types other than 1 and when not hidden, but talk stays
    // shown while talking.
    const bool buttons = devType_ != 1 && !hideCallAndMute_;
    ShowItem(dialog, IDC_TALK, buttons || talking_);
    // Over the video area, which a multi-pane device stretches under it.
    if (talking_) {
        videoarea::PlaceWindow(::GetDlgItem(dialog, IDC_TALK), HWND_TOP, 0, 0, 0, 0,
                               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    ShowItem(dialog, IDC_MUTE, buttons);
}

bool PanelView::SetAreaSize(int32_t height, int32_t width) {
    // A non-positive size is refused and the earlier one kept; a new size takes effect at the next
    // Layout.
    if (height <= 0 || width <= 0) return false;
    areaHeight_ = height;
    areaWidth_ = width;
    return true;
}

void PanelView::ApplyStatusText(int32_t slot, const std::string& text) {
    // slot indexes statusTexts_ and the id run 203..205, so it must be 0..2; the stored text is
    // what Layout restores.
    statusTexts_[slot] = text;
    ::SetDlgItemTextA(Dialog(), IDC_STATUS_STATE + slot, text.c_str());
}

}  // namespace panoctl
