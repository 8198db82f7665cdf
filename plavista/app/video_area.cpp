/*
 * Connects the player's single video pane, and the window around it, to the main window.
 * CPaneManager creates one CVideoPane that fills the parent's client area less a 3-pixel margin,
 * and it tracks the active pane index. The pane reports clicks and double-clicks by posting
 * messages to its parent, and it hands dropped files to the top-level window. CVideoAreaWnd shows
 * the main window's context menu, makes its items owner-drawn and paints them with language
 * captions, then routes the menu's commands to CPlayerDlg.
 */
#include "video_area.h"

#include <string>

#include "language.h"
#include "plavista/resource.h"
#include "player_dlg.h"
#include "videoarea/menu_hook.h"

namespace plavista {
namespace {

// Returns null when the area's parent is not a CPlayerDlg; every caller then does nothing.
CPlayerDlg* MainWindowOf(HWND area) {
    return dynamic_cast<CPlayerDlg*>(wf::Window::FromHandle(::GetParent(area)));
}

// The context menu's items are owner-drawn and keep no text of their own:
// their captions come from the language texts by command.
std::string MenuCaption(UINT id) {
    // Any other id gets an empty caption, so no text is drawn for it.
    switch (id) {
        case ID_MENU_OPEN:
            return GetLangText("IDS_TIP_OPEN");
        case ID_MENU_SETTINGS:
            return GetLangText("IDS_TIP_SYSTEM");
        case ID_MENU_FULLSCREEN:
            return GetLangText("IDS_MENU_FULLSCREEN");
        case ID_MENU_LANGUAGE:
            return GetLangText("IDS_TIP_LANGUAGE");
        default:
            return std::string();
    }
}

bool IsEscapeKey(const MSG& msg) {
    // Matches Escape in key-down, key-up and character messages only.
    return (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_CHAR) &&
           msg.wParam == VK_ESCAPE;
}

}  // namespace

CVideoPane::CVideoPane(int index, HWND parent, CPaneManager* manager)
    : videoarea::CVideoPaneBase("PlavistaVideoPane", index, parent, manager) {}

// Puts the pane at the bottom of the z-order and shows it, converting right and bottom into a
// width and height. The rectangle is cached for GetPaneRect. Always returns 0.
int CVideoPane::MovePane(int left, int top, int right, int bottom) {
    ::SetWindowPos(hwnd_, HWND_BOTTOM, left, top, right - left, bottom - top, SWP_SHOWWINDOW);
    rect_ = RECT{left, top, right, bottom};
    return 0;
}

int CVideoPane::GetPaneRect(RECT* out) const {
    // Gives the rectangle last set by MovePane, not the window's current position. A null out is
    // ignored.
    if (out != nullptr) *out = rect_;
    return 0;
}

bool CVideoPane::PreTranslateMessage(MSG* msg) {
    // Returning true swallows Escape, so it never reaches the pane.
    return IsEscapeKey(*msg);
}

void CVideoPane::OnButtonDown() {
    // Without a manager nothing happens. WM_PANE_SELECTED is posted only when SelectThis returns
    // something other than this pane's index_.
    if (Selector() == nullptr) return;
    if (SelectThis() != index_) ::PostMessageA(parent_, WM_PANE_SELECTED, 0, 0);
}

void CVideoPane::OnPaneLButtonDown(int32_t, UINT, int32_t, int32_t) {
    OnButtonDown();
}

void CVideoPane::OnPaneRButtonDown(int32_t, UINT, int32_t, int32_t) {
    OnButtonDown();
}

// Posts WM_PANE_DBLCLK to the parent; a CVideoAreaWnd parent turns it into a full-screen toggle.
void CVideoPane::OnPaneLButtonDblClk(int32_t, UINT, int32_t, int32_t) {
    ::PostMessageA(parent_, WM_PANE_DBLCLK, 0, 0);
}

void CVideoPane::OnPanePaint(int32_t) {
    // Passing -1 to SelectPane leaves the active index as it is.
    if (Selector() != nullptr) Selector()->SelectPane(-1);
}

bool CVideoPane::OnMessage(wf::Message& m) {
    // All other messages go to the base class. A drop is forwarded synchronously, with the same
    // wParam, to the root window, and the root window's reply becomes this message's result.
    if (m.id != WM_DROPFILES) return videoarea::CVideoPaneBase::OnMessage(m);
    // Dropped on the picture: the main window opens it and finishes the
    // drop.
    m.result = ::SendMessageA(::GetAncestor(hwnd_, GA_ROOT), WM_DROPFILES, m.wParam, 0);
    return true;
}

CPaneManager::~CPaneManager() {
    // The manager owns the pane it created in SetLayout.
    delete pane_;
    pane_ = nullptr;
}

int CPaneManager::SetLayout(int kind, HWND parent) {
    // Only layout kind 0 is supported; any other kind, or a null parent, returns -1 before
    // anything changes.
    if (kind != 0 || parent == nullptr) return -1;
    parent_ = parent;
    RECT c{};
    ::GetClientRect(parent, &c);
    // The pane is created once and reused by later calls.
    if (pane_ == nullptr) pane_ = new CVideoPane(0, parent, this);
    if (pane_->Handle() == nullptr) return -1;
    // For example, a 640 x 480 client area gives a pane from (3, 3) to (637, 477), that is 634 x
    // 474.
    pane_->MovePane(c.left + 3, c.top + 3, c.right - 3, c.bottom - 3);
    count_ = 1;
    kind_ = 0;
    return 0;
}

int CPaneManager::SelectPane(int index) {
    // Fails until SetLayout has set a parent.
    if (parent_ == nullptr) return -1;
    // The update to active_ is made under the drawing_ mutex. An index of -1 keeps the current
    // active pane.
    std::lock_guard<std::mutex> lock(drawing_);
    if (index != -1) active_ = index;
    return 0;
}

int CPaneManager::GetActivePane(int* out) const {
    if (out == nullptr) return -1;
    *out = active_;
    return 0;
}

int CPaneManager::GetPaneWindow(int index, HWND* out) const {
    // Only index 0 exists, and only after a pane has been created.
    if (out == nullptr || index != 0 || pane_ == nullptr) return -1;
    *out = pane_->Handle();
    return 0;
}

bool CPaneManager::PreTranslateMessage(MSG* msg) {
    // Returns false when there is no pane yet.
    return pane_ != nullptr && pane_->PreTranslateMessage(msg);
}

CVideoAreaWnd::CVideoAreaWnd() {
    // The menu hook stays installed for the life of this window object and is removed by its
    // destructor.
    videoarea::InstallMenuHook();
}

CVideoAreaWnd::~CVideoAreaWnd() {
    videoarea::RemoveMenuHook();
}

// The main window builds the menu. It is shown at the screen point from WM_CONTEXTMENU, its
// commands come to this window, and it is destroyed once TrackPopupMenu returns.
void CVideoAreaWnd::ShowContextMenu(int x, int y) {
    CPlayerDlg* main = MainWindowOf(hwnd_);
    if (main == nullptr) return;
    HMENU menu = nullptr;
    main->AppendContextMenuItems(&menu);
    if (menu == nullptr) return;
    ::TrackPopupMenu(menu, TPM_RIGHTBUTTON, x, y, 0, hwnd_, nullptr);
    ::UpdateWindow(hwnd_);
    ::DestroyMenu(menu);
}

// Changes each item in place to owner-drawn and stores its id as the item data, so drawing needs
// only MenuCaption(itemID).
void CVideoAreaWnd::MakeOwnerDrawn(HMENU menu) {
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const UINT id = ::GetMenuItemID(menu, i);
        ::ModifyMenuA(menu, static_cast<UINT>(i), MF_BYPOSITION | MF_OWNERDRAW, id,
                      reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(id)));
    }
}

// Creates and deletes both brushes on every draw. The highlight, inset by the border width, is
// drawn only when this draw is a selection change and the item is selected; otherwise the item is
// drawn plain. The text starts 10, 5 from the item's corner.
void CVideoAreaWnd::DrawMenuItem(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    ::SetBkMode(dc, TRANSPARENT);
    HBRUSH plain = ::CreateSolidBrush(0x1B1B1B);
    HBRUSH highlight = ::CreateSolidBrush(0x6A5E1C);
    RECT r = item.rcItem;
    RECT inner = r;
    const int border = ::GetSystemMetrics(SM_CXBORDER) + 1;
    ::InflateRect(&inner, -border, -border);
    const std::string caption = MenuCaption(item.itemID);
    ::FillRect(dc, &r, plain);
    if ((item.itemAction & ODA_SELECT) && (item.itemState & ODS_SELECTED)) {
        ::FillRect(dc, &inner, highlight);
        ::SetTextColor(dc, 0xCCCCCC);
    } else {
        ::SetTextColor(dc, 0x999999);
    }
    ::TextOutA(dc, r.left + 10, r.top + 5, caption.c_str(), static_cast<int>(caption.size()));
    ::DeleteObject(plain);
    ::DeleteObject(highlight);
}

bool CVideoAreaWnd::OnMessage(wf::Message& m) {
    switch (m.id) {
        case WM_CONTEXTMENU:
            // The short casts keep negative screen coordinates on monitors left of or above the
            // primary screen.
            ShowContextMenu(static_cast<short>(LOWORD(m.lParam)),
                            static_cast<short>(HIWORD(m.lParam)));
            m.result = 0;
            return true;
        case WM_INITMENU:
            MakeOwnerDrawn(reinterpret_cast<HMENU>(m.wParam));
            // Returns false so that default handling still runs after the items are converted.
            return false;
        case WM_MEASUREITEM: {
            auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(m.lParam);
            if (measure->CtlType != ODT_MENU) return false;
            // An item with id 0 is measured 1 pixel high and all others 20; every item is 62 wide.
            measure->itemHeight = measure->itemID == 0 ? 1 : 20;
            measure->itemWidth = 62;
            m.result = TRUE;
            return true;
        }
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(m.lParam);
            if (item->CtlType != ODT_MENU) return false;
            DrawMenuItem(*item);
            m.result = TRUE;
            return true;
        }
        case WM_PANE_DBLCLK:
            // A pane's double-click toggles full screen on the main window, if there is one.
            if (CPlayerDlg* main = MainWindowOf(hwnd_)) main->ToggleFullScreen();
            m.result = 0;
            return true;
        default:
            return wf::Window::OnMessage(m);
    }
}

bool CVideoAreaWnd::OnCommand(UINT id, UINT code, HWND control) {
    // Menu commands are routed to the main window; without a CPlayerDlg parent every command is
    // left unhandled.
    CPlayerDlg* main = MainWindowOf(hwnd_);
    if (main == nullptr) return false;
    switch (id) {
        case ID_MENU_OPEN:
            main->BrowseAndOpen();
            return true;
        case ID_MENU_SETTINGS:
            main->OpenSettingsDialog();
            return true;
        case ID_MENU_LANGUAGE:
            main->ToggleLanguage();
            return true;
        case ID_MENU_FULLSCREEN:
            main->ToggleFullScreen();
            return true;
        default:
            return false;
    }
}

}  // namespace plavista
