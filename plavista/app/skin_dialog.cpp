/*
 * Gives the player's secondary dialogs their skinned look: a background bitmap sized and centred
 * on the owner, a rounded window outline, a bitmap close button and a grey title. SetSkinKind
 * loads the bitmap and sets width_ and height_, and SetupCloseButton and LayoutEdges place
 * controls against those, so InitSkin runs SetSkinKind first. Message handling paints the bitmap,
 * turns clicks in the top strip into window drags and keeps Escape from reaching the dialog.
 * SkinTextButton gives pages and dialogs one shared text-button look.
 */
#include "skin_dialog.h"

#include "dialog_prompts.h"
#include "language.h"
#include "plavista/resource.h"

namespace plavista {
namespace {

// Height in pixels of the band at the top of the client area where a left click starts a window
// drag.
constexpr int kDragStrip = 30;

// Centres over the owner only when it is visible and not minimised, otherwise over the desktop
// work area. For example, an owner spanning x 100..900 and a width of 428 give x = 100 + (800 -
// 428) / 2 = 286. The window's size is set in the same call.
void CentreOn(HWND hwnd, HWND owner, int width, int height) {
    RECT around{};
    if (owner != nullptr && ::IsWindowVisible(owner) && !::IsIconic(owner))
        ::GetWindowRect(owner, &around);
    else
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &around, 0);
    const int x = around.left + (around.right - around.left - width) / 2;
    const int y = around.top + (around.bottom - around.top - height) / 2;
    ::SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// Subclasses the control only on first use, so calling it again for the same button just re-skins,
// moves and re-captions it.
void SkinTextButton(CSkinButton& button, UINT id, HWND parent, int x, int y, const char* key) {
    if (button.Handle() == nullptr) button.SubclassDlgItem(id, parent);
    button.SetSkin(IDB_PAGE_BUTTON, IDB_PAGE_BUTTON_DOWN, IDB_PAGE_BUTTON_OVER, 0, 0,
                   IDB_PAGE_BUTTON_MASK, 0, 0, 0);
    button.Move(x, y, 65, 21);
    button.SetText(GetLangText(key).c_str());
}

INT_PTR CSkinDialog::RunModal() {
    return RunModalDialog(*this, parent_);
}

BOOL CSkinDialog::InitSkin(int kind) {
    SetSkinKind(kind);
    SetupCloseButton();
    return TRUE;
}

void CSkinDialog::SetSkinKind(int kind) {
    background_.Reset();
    // Kind 1 and kind 2 map to their fixed background resources. Any other kind is used directly
    // as the bitmap's resource id.
    const UINT id = kind == 1 ? IDB_SNAPSHOT_BACK : kind == 2 ? IDB_SETTINGS_BACK : UINT(kind);
    background_.LoadResource(id);
    const RECT now = WindowRect();
    // Starts from the current window size, so a kind whose bitmap did not load keeps the
    // template's size.
    int w = now.right - now.left, h = now.bottom - now.top;
    if (kind == 1) {
        w = 432, h = 421;
    } else if (kind == 2) {
        w = 428, h = 216;
    } else if (background_) {
        const SIZE s = background_.Size();
        // A bitmap that reports a zero or negative size leaves the window at its own size.
        if (s.cx > 0 && s.cy > 0) w = s.cx, h = s.cy;
    }
    width_ = w;
    height_ = h;
    CentreOn(hwnd_, parent_, w, h);
    // The region is one pixel larger each way because CreateRoundRectRgn leaves out its right and
    // bottom edges. The 7 x 7 ellipse rounds the corners.
    HRGN round = ::CreateRoundRectRgn(0, 0, w + 1, h + 1, 7, 7);
    if (::SetWindowRgn(hwnd_, round, TRUE) == 0) ::DeleteObject(round);  // else the system owns it
}

// Places the close button 38 pixels in from the right edge of width_, so it needs SetSkinKind to
// have run first.
void CSkinDialog::SetupCloseButton() {
    // The template's IDOK control serves as the close button. It is subclassed once, and only if
    // the template has one.
    if (close_.Handle() == nullptr && Item(IDOK) != nullptr) close_.SubclassDlgItem(IDOK, hwnd_);
    close_.SetSkin(IDB_DIALOG_CLOSE, IDB_DIALOG_CLOSE_DOWN, IDB_DIALOG_CLOSE_OVER, 0, 0,
                   IDB_DIALOG_CLOSE_MASK, 0, 0, 0);
    ::MoveWindow(Item(IDOK), width_ - 38, 5, 30, 26, TRUE);
    Invalidate();
}

// The title label is fixed at (10, 10) with a size of 100 x 15. Its font and colour come from
// OnCtlColor.
void CSkinDialog::SetDialogTitle(const std::string& text) {
    HWND title = Item(IDC_TITLE);
    ::SetWindowTextA(title, text.c_str());
    ::MoveWindow(title, 10, 10, 100, 15, TRUE);
}

// Sizes the edge controls to the skin. Kind 1 gets a single 35-pixel top band; kind 2 gets four
// bands. For example, at 428 x 216 the north band runs x 12..415 and the east band runs x
// 415..428. Other kinds move nothing.
void CSkinDialog::LayoutEdges(int kind) {
    const int w = width_, h = height_;
    if (kind == 1) {
        ::MoveWindow(Item(IDC_SKIN_EDGE_TOP), 0, 0, w, 35, TRUE);
    } else if (kind == 2) {
        ::MoveWindow(Item(IDC_SKIN_EDGE_WEST), 0, 0, 12, h, TRUE);
        ::MoveWindow(Item(IDC_SKIN_EDGE_NORTH), 12, 0, w - 25, 43, TRUE);
        ::MoveWindow(Item(IDC_SKIN_EDGE_SOUTH), 12, h - 18, w - 25, 18, TRUE);
        ::MoveWindow(Item(IDC_SKIN_EDGE_EAST), w - 13, 0, 13, h, TRUE);
    }
}

bool CSkinDialog::PreTranslateMessage(MSG* msg) {
    // Escape keys only: a mouse message whose wParam happens to be 27 is
    // none of them.
    const bool key = msg->message == WM_KEYDOWN || msg->message == WM_KEYUP ||
                     msg->message == WM_CHAR || msg->message == WM_SYSKEYDOWN;
    // Returning true swallows the key, so Escape never reaches the dialog's default handling and
    // cannot close it.
    if (key && msg->wParam == VK_ESCAPE) return true;
    return wf::Dialog::PreTranslateMessage(msg);
}

// Copies the bitmap 1:1 from its top-left corner over the client area, without scaling.
void CSkinDialog::PaintBackground() {
    wf::PaintDc paint(hwnd_);
    const RECT c = ClientRect();
    if (!background_) {
        // A dialog whose skin is missing still shows as a plain dark window.
        paint.FillSolidRect(c, RGB(58, 58, 58));
        return;
    }
    wf::CompatibleDc source(paint);
    wf::SelectGuard keep(source, background_);
    wf::MemoryDc off(paint, c);
    off.BitBlt(0, 0, c.right, c.bottom, source, 0, 0);
}

bool CSkinDialog::OnCtlColor(wf::Message& m) {
    auto dc = reinterpret_cast<HDC>(m.wParam);
    ::SetBkMode(dc, TRANSPARENT);
    // Only the title label gets Arial at size 16. The font is created on first use and kept in
    // titleFont_ for later paints.
    if (reinterpret_cast<HWND>(m.lParam) == Item(IDC_TITLE)) {
        if (!titleFont_) titleFont_ = wf::Font::Create("Arial", 16);
        ::SelectObject(dc, titleFont_);
        ::SetTextColor(dc, RGB(0x99, 0x99, 0x99));
    }
    // Every control this handles gets a hollow brush, so the skin shows behind its text.
    m.result = reinterpret_cast<LRESULT>(wf::HollowBrush());
    return true;
}

bool CSkinDialog::OnMessage(wf::Message& m) {
    switch (m.id) {
        case WM_LBUTTONDOWN:
            // The y coordinate is read as signed 16 bits. A click within the top strip is reposted
            // as a caption click, so the system drags the window. Returning false also lets the
            // click go on to normal handling.
            if (static_cast<short>(HIWORD(m.lParam)) < kDragStrip)
                Post(WM_NCLBUTTONDOWN, HTCAPTION, m.lParam);
            return false;
        case WM_PAINT:
            PaintBackground();
            return true;
        case WM_ERASEBKGND:
            // The paint covers the window; erasing first only flickers.
            m.result = TRUE;
            return true;
        case WM_SIZE:
            // Repaints the whole skin after the size changes.
            Invalidate();
            return false;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
            return OnCtlColor(m);
        default:
            return wf::Dialog::OnMessage(m);
    }
}

}  // namespace plavista
