// The settings dialog and its tab control.
#include "settings_dlg.h"

#include <commctrl.h>

#include "language.h"

namespace plavista {

CSettingsDlg::CSettingsDlg(HWND parent) : CSkinDialog(IDD_SETTINGS, parent) {}

// Tabs are inserted before CreatePages adds their pages. TCM_INSERTITEMA copies the caption, so
// the local string only has to live through Send.
bool CSettingsDlg::OnInitDialog() {
    InitSkin(2);
    LayoutEdges(2);
    tab_.SubclassDlgItem(IDC_SETTINGS_TAB, hwnd_);
    // Same order as pages_ in CreatePages: path, watermark, display.
    const char* keys[] = {"IDS_TAB_PATH", "IDS_TAB_WATERMARK", "IDS_TAB_VIDEOSET"};
    for (int i = 0; i < 3; ++i) {
        std::string caption = GetLangText(keys[i]);
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = caption.data();
        tab_.Send(TCM_INSERTITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
    tab_.SetDrawMode(2);
    ::MoveWindow(Item(IDC_SETTINGS_INFO), 21, 210, 406, 18, TRUE);
    tab_.Move(11, 43, 406, 159);
    tab_.CreatePages();
    SetDialogTitle(GetLangText("IDS_BTN_SYSTEM"));
    return true;
}

// Only the info label gets transparent text and a hollow brush; everything else goes to the base
// dialog.
bool CSettingsDlg::OnMessage(wf::Message& m) {
    if (m.id == WM_CTLCOLORSTATIC && reinterpret_cast<HWND>(m.lParam) == Item(IDC_SETTINGS_INFO)) {
        ::SetBkMode(reinterpret_cast<HDC>(m.wParam), TRANSPARENT);
        ::SetTextColor(reinterpret_cast<HDC>(m.wParam), 0x3333FF);
        m.result = reinterpret_cast<LRESULT>(wf::HollowBrush());
        return true;
    }
    return CSkinDialog::OnMessage(m);
}

CSettingsTab::~CSettingsTab() {
    for (auto& page : pages_) {
        try {
            page.reset();
        } catch (...) {
            // A page that fails to go must not keep the others alive.
        }
    }
}

// All three pages are created modeless as children of the tab control. LayoutPages then shows only
// page 0.
void CSettingsTab::CreatePages() {
    pages_[0] = std::make_unique<CPathPage>();
    pages_[1] = std::make_unique<CWatermarkPage>();
    pages_[2] = std::make_unique<CDisplayPage>();
    for (auto& page : pages_) page->CreateModeless(hwnd_);
    shown_ = 0;
    LayoutPages();
    SetTabBkColor(0x525252);
}

// Every page gets the same rectangle below the tab row. It runs from tab 0's left edge to one
// pixel inside the client's right edge, and from one pixel below the tabs to two pixels above the
// bottom. Only shown_ is visible.
void CSettingsTab::LayoutPages() {
    RECT r{};
    TabCtrl_GetItemRect(hwnd_, 0, &r);
    const RECT c = ClientRect();
    for (int i = 0; i < 3; ++i) {
        ::SetWindowPos(*pages_[i], HWND_TOP, r.left, r.bottom + 1, c.right - r.left - 1,
                       c.bottom - r.bottom - 2, i == shown_ ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    }
}

// The default handling runs first, so the control has already moved its focus when
// TabCtrl_GetCurFocus is read. A page is switched only for a valid index that differs from the
// shown page. Every button-down is reported as handled.
bool CSettingsTab::OnMessage(wf::Message& m) {
    if (m.id != WM_LBUTTONDOWN) return CSkinTabCtrl::OnMessage(m);
    m.result = Default(m);
    const int focused = TabCtrl_GetCurFocus(hwnd_);
    if (focused >= 0 && focused < 3 && focused != shown_ && pages_[focused]) {
        pages_[shown_]->Show(SW_HIDE);
        shown_ = focused;
        pages_[shown_]->Show(SW_SHOW);
        ::SetFocus(*pages_[shown_]);
    }
    return true;
}

// Unselected tabs are drawn 2 pixels higher and 1 pixel lower, and every tab is shifted 3 pixels
// right. The face is stretched from y 0, not r.top. The caption is read back into a 100-character
// buffer, at most 99 characters plus the terminator.
void CSettingsTab::DrawItem(DRAWITEMSTRUCT* item) {
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    RECT r = item->rcItem;
    if (!selected) {
        r.bottom += 1;
        r.top -= 2;
    }
    r.left += 3;
    wf::Bitmap face;
    face.LoadResource(selected ? IDB_TAB_SELECTED : IDB_TAB);
    if (face) {
        const SIZE s = face.Size();
        wf::CompatibleDc source(item->hDC);
        wf::SelectGuard keep(source, face);
        const int mode = ::SetStretchBltMode(item->hDC, HALFTONE);
        ::StretchBlt(item->hDC, r.left, 0, r.right - r.left, r.bottom - r.top, source, 0, 0, s.cx,
                     s.cy, SRCCOPY);
        ::SetStretchBltMode(item->hDC, mode);
    }
    char caption[100] = {};
    TCITEMA tab{};
    tab.mask = TCIF_TEXT;
    tab.pszText = caption;
    tab.cchTextMax = 99;
    Send(TCM_GETITEMA, item->itemID, reinterpret_cast<LPARAM>(&tab));
    RECT text = r;
    text.left += 3;
    text.right -= 3;
    text.top += 5;
    ::SetBkMode(item->hDC, TRANSPARENT);
    ::SetTextColor(item->hDC, selected ? 0xFFCC32 : 0x999999);
    ::DrawTextA(item->hDC, caption, -1, &text, DT_CENTER | DT_VCENTER | DT_NOPREFIX);
}

void CSettingsTab::DrawMainBorder(DRAWITEMSTRUCT* item) {
    wf::Dc(item->hDC).FillSolidRect(item->rcItem, RGB(0, 0, 0));
}

// A selected tab keeps its bottom row unfilled.
void CSettingsTab::DrawItemBorder(DRAWITEMSTRUCT* item) {
    RECT r = item->rcItem;
    if ((item->itemState & ODS_SELECTED) != 0) r.bottom -= 1;
    wf::Dc(item->hDC).FillSolidRect(r, BackgroundColour());
}

}  // namespace plavista
