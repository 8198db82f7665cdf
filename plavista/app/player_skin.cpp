// The main window's skin: pictures, button and slider faces, tooltips,
// colours, the layout passes, moving, resizing and full screen.
#include "language.h"
#include "plavista/resource.h"
#include "player_dlg.h"

namespace plavista {
namespace {

// A button's id, its normal, pressed and hover faces, and its tooltip key. A normal face of 0
// means SetupSkins sets no faces, and a null tip means UpdateTooltips sets no tip from the table.
struct SkinOf {
    UINT id, normal, down, over;
    const char* tip;
};
// SetupSkins and UpdateTooltips both read this table through buttons_.at, which throws for an id
// that buttons_ does not hold. The play button's tip is left null because it depends on the state.
constexpr SkinOf kSkins[] = {
    {IDOK, IDB_CLOSE, IDB_CLOSE_DOWN, IDB_CLOSE_DOWN, nullptr},
    {IDC_MINIMIZE, IDB_MINIMIZE, IDB_MINIMIZE_DOWN, IDB_MINIMIZE_DOWN, nullptr},
    {IDC_MAXIMIZE, IDB_MAXIMIZE, IDB_MAXIMIZE_DOWN, IDB_MAXIMIZE_DOWN, nullptr},
    {IDC_PLAY, IDB_PLAY, IDB_PLAY_DOWN, IDB_PLAY_OVER, nullptr},
    {IDC_FAST, IDB_FAST, IDB_FAST_DOWN, IDB_FAST_OVER, "IDS_TIP_SPEEDUP"},
    {IDC_SLOW, IDB_SLOW, IDB_SLOW_DOWN, IDB_SLOW_OVER, "IDS_TIP_SPEEDDOWN"},
    {IDC_STOP, IDB_STOP, IDB_STOP_DOWN, IDB_STOP_OVER, "IDS_TIP_STOP"},
    {IDC_OPEN, IDB_OPEN, IDB_OPEN_DOWN, IDB_OPEN_OVER, "IDS_TIP_OPEN"},
    {IDC_MUTE, IDB_SOUND, IDB_SOUND_DOWN, IDB_SOUND_OVER, "IDS_TIP_MUTE"},
    {IDC_SETTINGS, IDB_SETTINGS, IDB_SETTINGS_DOWN, IDB_SETTINGS_OVER, "IDS_TIP_SYSTEM"},
    {IDC_SNAPSHOT, IDB_SNAP, IDB_SNAP_DOWN, IDB_SNAP_OVER, "IDS_TAB_CAMERA"},
    {IDC_STEP, IDB_STEP, IDB_STEP_DOWN, IDB_STEP_OVER, "IDS_TIP_AHEADONE"},
    {IDC_NEXT, 0, 0, 0, "IDS_TIP_NEXT"},
    {IDC_PREVIOUS, 0, 0, 0, "IDS_TIP_PRE"},
};

// Static controls painted by OnDrawPicture, each with its bitmap; both bar pieces share one
// bitmap.
constexpr struct {
    UINT id, bitmap;
} kPictures[] = {
    {IDC_LOGO, IDB_LOGO},
    {IDC_TOP_MIDDLE, IDB_TOP_MIDDLE},
    {IDC_TOP_LEFT, IDB_TOP_LEFT},
    {IDC_TOP_RIGHT, IDB_TOP_RIGHT},
    {IDC_EDGE_LEFT, IDB_EDGE_LEFT},
    {IDC_EDGE_RIGHT, IDB_EDGE_RIGHT},
    {IDC_BOTTOM_LINE, IDB_BOTTOM_LINE},
    {IDC_BOTTOM_BAR, IDB_BOTTOM_BAR},
    {IDC_BOTTOM_LEFT, IDB_BOTTOM_LEFT},
    {IDC_BOTTOM_RIGHT, IDB_BOTTOM_RIGHT},
    {IDC_BAR_LEFT, IDB_BAR_PIECE},
    {IDC_BAR_RIGHT, IDB_BAR_PIECE},
};

}  // namespace

void CPlayerDlg::SetItemText(UINT id, const std::string& text) const {
    ::SetDlgItemTextA(hwnd_, static_cast<int>(id), text.c_str());
}

// A missing item is ignored. The item's screen rectangle is mapped into the window's client
// coordinates as two points. Both the window's area behind the item and the item itself are
// invalidated, so a transparent control is redrawn over fresh background.
void CPlayerDlg::RepaintItem(UINT id) const {
    HWND item = Item(id);
    if (item == nullptr) return;
    RECT r{};
    ::GetWindowRect(item, &r);
    ::MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
    ::InvalidateRect(hwnd_, &r, TRUE);
    ::InvalidateRect(item, nullptr, TRUE);
}

// Controls are subclassed and pictures loaded before the layout and skin passes that act on them.
// The language is loaded before any GetLangText call here, and tooltips are set after it.
void CPlayerDlg::InitUi() {
    for (auto& [id, button] : buttons_) button.SubclassDlgItem(id, hwnd_);
    volume_.SubclassDlgItem(IDC_VOLUME, hwnd_);
    position_.SubclassDlgItem(IDC_POSITION, hwnd_);
    area_.SubclassDlgItem(IDC_VIDEO_AREA, hwnd_);
    area_.SetOwner(this);
    for (const auto& p : kPictures) pictures_[p.id].LoadResource(p.bitmap);
    // Fonts made once, for the window's life.
    titleFont_.Reset(
        ::CreateFontA(13, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "Arial"));
    labelFont_.Reset(
        ::CreateFontA(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "Arial"));
    // Everything is placed and shown. The position slider stays disabled until OpenAndAttachFile
    // enables it for an opened file.
    LayoutAll(true);
    position_.Enable(false);
    SetupSkins();
    LoadLanguage("");
    languageButton_.SubclassDlgItem(IDC_LANGUAGE, hwnd_);
    const std::string language = GetLangText("IDS_BTN_LANGUAGE");
    languageButton_.SetupCaptionBitmaps(IDB_LANGUAGE, 0x3D3837, language, IDB_LANGUAGE, 0x3D3837,
                                        language);
    UpdateTooltips();
    SetText("DeVizozi");
    SetItemText(IDC_TITLE, GetLangText("IDS_PLAYER_TITLE"));
    ::ShowWindow(Item(IDC_TITLE), SW_SHOW);
    panes_->SetLayout(0, area_, 0);
    // Set after the layout, from the current client size.
    SetOutline();
}

// Entries with a normal face of 0 get no faces. Both sliders use the range 0..100, so
// OnSliderMoved passes SetPlayPos a value in that range. Each thumb uses the same bitmap for both
// of its faces.
void CPlayerDlg::SetupSkins() {
    for (const SkinOf& s : kSkins)
        if (s.normal != 0) buttons_.at(s.id).SetSkin(s.normal, s.down, s.over, 0, 0, 0, 0, 0, 0);
    struct {
        CBitmapSlider* slider;
        UINT channel, active, thumb;
    } sliders[] = {{&volume_, IDB_VOL_CHANNEL, IDB_VOL_ACTIVE, IDB_VOL_THUMB},
                   {&position_, IDB_POS_CHANNEL, IDB_POS_ACTIVE, IDB_POS_THUMB}};
    for (const auto& s : sliders) {
        s.slider->SetRange(0, 100, FALSE);
        s.slider->SetChannelBitmaps(s.channel, s.active, FALSE, 0, 0, 0);
        s.slider->SetThumbBitmaps(s.thumb, s.thumb, TRUE, 0xFF000000, 0, 0);
        s.slider->ShowFocusRect(FALSE, FALSE);
    }
    volume_.SetMargins(1, 0, 0, 0);
}

// Rebuilds every tip from the current language texts. The play tip follows the state in the same
// way OnStateReport sets it: pause for state 3, play otherwise.
void CPlayerDlg::UpdateTooltips() {
    for (const SkinOf& s : kSkins)
        if (s.tip != nullptr) buttons_.at(s.id).SetTipText(GetLangText(s.tip).c_str());
    buttons_.at(IDC_PLAY).SetTipText(
        GetLangText(State() == 3 ? "IDS_TIP_PAUSE" : "IDS_TIP_PLAY").c_str());
    volume_.SetTipText(GetLangText("IDS_TIP_VOL").c_str());
    position_.SetTipText(GetLangText("IDS_TIP_PROCESS").c_str());
    languageButton_.SetCaptionTip(GetLangText("IDS_TIP_LANGUAGE"));
}

// Ids with no control are skipped. Each control goes to the top or bottom of the z order and is
// shown or hidden according to show.
void CPlayerDlg::Apply(const std::vector<Placement>& placements, bool show) {
    for (const Placement& p : placements) {
        HWND item = Item(static_cast<UINT>(p.id));
        if (item == nullptr) continue;
        ::SetWindowPos(item, p.bottomOfZOrder ? HWND_BOTTOM : HWND_TOP, p.left, p.top, p.width,
                       p.height, SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    }
}

// The logo variant is used when hiding, or in states 0 and 4. For example, ToggleFullScreen's
// LayoutAll(false) lays out the logo variant and hides it.
void CPlayerDlg::LayoutFrame(bool show) {
    const RECT c = ClientRect();
    const int s = State();
    const bool logo = !show || s == 0 || s == 4;
    Apply(FrameLayout(c.right, c.bottom, logo), show);
}

// After placement, next and previous are always disabled and hidden. The speed label is cleared
// and shown even when show is false.
void CPlayerDlg::LayoutButtons(bool show) {
    const RECT c = ClientRect();
    Apply(ButtonLayout(c.right, c.bottom), show);
    ::EnableWindow(Item(IDC_NEXT), FALSE);
    ::EnableWindow(Item(IDC_PREVIOUS), FALSE);
    ::ShowWindow(Item(IDC_NEXT), SW_HIDE);
    ::ShowWindow(Item(IDC_PREVIOUS), SW_HIDE);
    SetItemText(IDC_SPEED, "");
    ::ShowWindow(Item(IDC_SPEED), SW_SHOW);
}

// The time texts come from rawStream_ and fileAttr_, so after CloseFileAndReset they are built
// from zeroed durations. Both labels are shown whatever show is.
void CPlayerDlg::LayoutTimeBar(bool show) {
    const RECT c = ClientRect();
    SetItemText(IDC_TIME_LEFT, LeftTimeText(rawStream_));
    SetItemText(IDC_TIME_RIGHT,
                RightTimeText(rawStream_, fileAttr_.DurationHours, fileAttr_.DurationMinutes,
                              fileAttr_.DurationSeconds));
    Apply(TimeBarLayout(c.right, c.bottom), show);
    ::ShowWindow(Item(IDC_TIME_LEFT), SW_SHOW);
    ::ShowWindow(Item(IDC_TIME_RIGHT), SW_SHOW);
    RepaintItem(IDC_TIME_LEFT);
}

void CPlayerDlg::LayoutAll(bool show) {
    LayoutFrame(show);
    LayoutButtons(show);
    LayoutTimeBar(show);
}

// The corner is 16 in a window and 0 in full screen. The +1 is there because the region leaves out
// its right and bottom edge. SetWindowRgn takes over the region only on success, so it is deleted
// only when the call fails.
void CPlayerDlg::SetOutline() {
    // Set when the size changes, not on every paint.
    const RECT c = ClientRect();
    const int corner = fullScreen_ ? 0 : 16;
    HRGN outline = ::CreateRoundRectRgn(0, 0, c.right + 1, c.bottom + 1, corner, corner);
    if (::SetWindowRgn(hwnd_, outline, TRUE) == 0) ::DeleteObject(outline);
}

// Returns false for non-static controls and unknown ids, so they are drawn elsewhere. A picture
// whose bitmap is empty is filled black.
bool CPlayerDlg::OnDrawPicture(const DRAWITEMSTRUCT& item) {
    auto it = pictures_.find(item.CtlID);
    if (item.CtlType != ODT_STATIC || it == pictures_.end()) return false;
    if (it->second)
        wf::Dc(item.hDC).DrawBitmapStretched(it->second, item.rcItem);
    else
        ::FillRect(item.hDC, &item.rcItem, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    return true;
}

// The title and the time and speed labels get transparent text, their own font and colour, and a
// hollow brush. Every other ctl-color message gets a black brush. It always reports the message as
// handled.
bool CPlayerDlg::OnCtlColor(wf::Message& m) {
    HDC dc = reinterpret_cast<HDC>(m.wParam);
    const UINT id = static_cast<UINT>(::GetDlgCtrlID(reinterpret_cast<HWND>(m.lParam)));
    if (m.id == WM_CTLCOLORSTATIC && id == IDC_TITLE) {
        ::SetBkMode(dc, TRANSPARENT);
        ::SelectObject(dc, titleFont_);
        ::SetTextColor(dc, 0x999999);
        m.result = reinterpret_cast<LRESULT>(wf::HollowBrush());
        return true;
    }
    if (m.id == WM_CTLCOLORSTATIC &&
        (id == IDC_TIME_LEFT || id == IDC_TIME_RIGHT || id == IDC_SPEED)) {
        ::SetBkMode(dc, TRANSPARENT);
        ::SelectObject(dc, labelFont_);
        ::SetTextColor(dc, 0xCCCCCC);
        m.result = reinterpret_cast<LRESULT>(wf::HollowBrush());
        return true;
    }
    ::SetBkMode(dc, TRANSPARENT);
    m.result = reinterpret_cast<LRESULT>(::GetStockObject(BLACK_BRUSH));
    return true;
}

// The video control's rectangle in the window's client coordinates.
RECT CPlayerDlg::VideoRect() const {
    RECT r{};
    ::GetWindowRect(Item(IDC_VIDEO), &r);
    ::MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Draws with R2_NOT on the desktop DC, so drawing the same rectangle twice erases it. This is why
// each move draws the old outline before the new one, and OnMouseUp draws the last one once more.
void CPlayerDlg::DrawTrackRect(const RECT& r) const {
    HDC desktop = ::GetDC(nullptr);
    const int old = ::SetROP2(desktop, R2_NOT);
    ::DrawFocusRect(desktop, &r);
    ::SetROP2(desktop, old);
    ::ReleaseDC(nullptr, desktop);
}

// In the grip it starts a resize. It captures the mouse and keeps the cursor's distance from the
// right and bottom edges, so the size follows the cursor without jumping. Elsewhere, outside the
// video and when not maximized, it posts a caption click so the system drags the window; clicks in
// the video never drag.
void CPlayerDlg::OnMouseDown(int x, int y) {
    const RECT c = ClientRect();
    if (InResizeGrip(x, y, c.right, c.bottom)) {
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZENWSE));
        ::SetCapture(hwnd_);
        rightDistance_ = c.right - x;
        bottomDistance_ = c.bottom - y;
        resizeStart_ = trackRect_ = WindowRect();
        resizing_ = true;
        return;
    }
    const RECT video = VideoRect();
    const POINT p{x, y};
    if (!maximized_ && !::PtInRect(&video, p)) Post(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(x, y));
}

// Without a resize only the cursor changes. During a resize the old outline is erased and the new
// size is taken from ResizeTo; the top-left corner stays where the resize started.
void CPlayerDlg::OnMouseMove(int x, int y) {
    const RECT c = ClientRect();
    if (!resizing_) {
        ::SetCursor(::LoadCursor(nullptr,
                                 InResizeGrip(x, y, c.right, c.bottom) ? IDC_SIZENWSE : IDC_ARROW));
        return;
    }
    DrawTrackRect(trackRect_);
    const TrackSize size = ResizeTo(x, y, rightDistance_, bottomDistance_);
    trackRect_ = RECT{resizeStart_.left, resizeStart_.top, resizeStart_.left + size.width,
                      resizeStart_.top + size.height};
    DrawTrackRect(trackRect_);
}

// Erases the last outline, ends the capture and moves the window to the final rectangle.
void CPlayerDlg::OnMouseUp() {
    if (!resizing_) return;
    DrawTrackRect(trackRect_);
    resizing_ = false;
    ::ReleaseCapture();
    Move(trackRect_.left, trackRect_.top, trackRect_.right - trackRect_.left,
         trackRect_.bottom - trackRect_.top);
}

// Above the video it acts as the maximize button. Strictly inside the video, one pixel in from its
// right and bottom edges, it toggles full screen. Anywhere else it does nothing.
void CPlayerDlg::OnDoubleClick(int x, int y) {
    const RECT video = VideoRect();
    if (y < video.top) {
        OnCommand(IDC_MAXIMIZE, BN_CLICKED, nullptr);
    } else if (x > video.left && x < video.right - 1 && y > video.top && y < video.bottom - 1) {
        ToggleFullScreen();
    }
}

// Leaving full screen restores savedRect_ and the rounded outline. Entering it hides the layout,
// saves the window rectangle, and makes the window 10 pixels wider and taller than the desktop;
// for example, 1920x1080 becomes 1930x1090. area_ and the video control then cover the desktop
// rectangle at the bottom of the z order.
void CPlayerDlg::ToggleFullScreen() {
    fullScreen_ = !fullScreen_;
    if (!fullScreen_) {
        Move(savedRect_.left, savedRect_.top, savedRect_.right - savedRect_.left,
             savedRect_.bottom - savedRect_.top);
        SetOutline();
        return;
    }
    LayoutAll(false);
    savedRect_ = WindowRect();
    RECT desk{};
    ::GetWindowRect(::GetDesktopWindow(), &desk);
    Move(desk.left, desk.top, desk.right - desk.left + 10, desk.bottom - desk.top + 10);
    const int w = desk.right - desk.left, h = desk.bottom - desk.top;
    ::SetWindowPos(area_, HWND_BOTTOM, desk.left, desk.top, w, h, SWP_SHOWWINDOW);
    panes_->SetLayout(0, area_, 0);
    ::SetWindowPos(Item(IDC_VIDEO), HWND_BOTTOM, desk.left, desk.top, w, h, SWP_SHOWWINDOW);
    SetOutline();
}

}  // namespace plavista
