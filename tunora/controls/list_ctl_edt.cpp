/*
 * Edits list-view cells in place. A click is hit-tested to a row and column, and BeginEdit places
 * a CEditItem over that cell. On leaving, the editor sends the list's parent an LVN_ENDLABELEDIT
 * notification. The list handles it reflected back, and EndEdit copies the text in and posts
 * WM_CELL_EDITED. Once open, the editor owns itself and goes with its window.
 */
#include "list_ctl_edt.h"

#include "winframe/gdi.h"

CEditItem::CEditItem(int32_t item, int32_t subItem, std::string initialText)
    : item_(item), subItem_(subItem), initialText_(std::move(initialText)) {}

bool CEditItem::Open(HWND list, const RECT& cell, DWORD alignment) {
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | alignment;
    if (!CreateControl("EDIT", initialText_.c_str(), style, 0, cell, list, kId)) return false;
    // Auto-delete is set only after creation succeeds, so a failed Open leaves the object to the
    // caller, which deletes it.
    SetAutoDelete(true);
    Send(WM_SETFONT, static_cast<WPARAM>(::SendMessageA(list, WM_GETFONT, 0, 0)), FALSE);
    ::SetFocus(Handle());
    const auto end = static_cast<LPARAM>(initialText_.size());
    // An empty selection at the end of the text puts the caret after the existing value.
    Send(EM_SETSEL, static_cast<WPARAM>(end), end);
    return true;
}

// The dialog would take these keys for itself.
bool CEditItem::PreTranslateMessage(MSG* msg) {
    if (msg->message != WM_KEYDOWN || msg->hwnd != Handle()) return false;
    const bool control = ::GetKeyState(VK_CONTROL) < 0;
    // Return, Escape, Delete and any key with Control held go straight to the editor.
    if (msg->wParam != VK_RETURN && msg->wParam != VK_ESCAPE && msg->wParam != VK_DELETE &&
        !control) {
        return false;
    }
    ::TranslateMessage(msg);
    ::DispatchMessageA(msg);
    return true;
}

void CEditItem::Widen() {
    const std::string text = Text();
    HWND list = Parent();
    wf::ClientDc dc(Handle());
    wf::SelectGuard font(dc, reinterpret_cast<HGDIOBJ>(::SendMessageA(list, WM_GETFONT, 0, 0)));
    const SIZE extent = dc.TextExtent(text.c_str());
    RECT mine = WindowRect();
    ::MapWindowPoints(nullptr, list, reinterpret_cast<POINT*>(&mine), 2);
    RECT listClient{};
    ::GetClientRect(list, &listClient);
    // The editor only grows: it widens to the text width plus 5 pixels and stops at the list's
    // right edge. An 80-pixel text in a 60-pixel editor makes it 85 wide if the list has room.
    if (mine.right - mine.left >= extent.cx + 5) return;
    const LONG right = std::min<LONG>(mine.left + extent.cx + 5, listClient.right);
    Move(mine.left, mine.top, right - mine.left, mine.bottom - mine.top);
}

// The list's parent hears of the end as of a label edit; then the editor
// goes, and with it this object: nothing may follow.
void CEditItem::Finish() {
    if (finished_) return;  // the focus can go again while the window goes
    finished_ = true;
    const std::string text = Text();
    HWND list = Parent();
    NMLVDISPINFOA info{};
    info.hdr.hwndFrom = list;
    info.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(list));
    info.hdr.code = LVN_ENDLABELEDITA;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = item_;
    info.item.iSubItem = subItem_;
    // A cancelled edit reports no text, which EndEdit takes as no change.
    info.item.pszText = cancelled_ ? nullptr : const_cast<char*>(text.c_str());
    info.item.cchTextMax = static_cast<int>(text.size());
    ::SendMessageA(::GetParent(list), WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
    DestroyWindow();
}

bool CEditItem::OnMessage(wf::Message& m) {
    switch (m.id) {
        case WM_CHAR:
            if (m.wParam == VK_ESCAPE || m.wParam == VK_RETURN) {
                // Both keys only move the focus back to the list; the WM_KILLFOCUS that follows
                // does the finishing.
                cancelled_ = m.wParam == VK_ESCAPE;
                ::SetFocus(Parent());
                return true;
            }
            m.result = Default(m);
            Widen();
            return true;
        case WM_GETDLGCODE:
            m.result = DLGC_WANTALLKEYS;
            return true;
        case WM_KILLFOCUS:
            // The edit's own focus handling runs before Finish destroys the window.
            Default(m);
            Finish();
            return true;
        default:
            return wf::Edit::OnMessage(m);
    }
}

void CListCtlEdt::SetColumns(int32_t count) {
    if (count <= 0) return;
    const RECT client = ClientRect();
    // A 400-pixel client with 3 columns gives 133 pixels each, and the pixel left over is unused.
    const auto width = static_cast<int16_t>((client.right - client.left) / count);
    for (int32_t i = 0; i < count; ++i) InsertColumn(i, "", width, LVCFMT_LEFT);
}

bool CListCtlEdt::BeginEdit(int32_t row, int32_t column) {
    if (::GetFocus() != Handle()) ::SetFocus(Handle());
    if (Send(LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE) == 0) return false;
    RECT cell{};
    // LVM_GETSUBITEMRECT takes the column in top and the kind of rectangle in left.
    cell.top = column;
    cell.left = LVIR_BOUNDS;
    if (Send(LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell)) == 0) {
        return false;
    }
    const RECT client = ClientRect();
    if (cell.left < 0 || cell.left > client.right) {
        // A cell left of or beyond the visible area is scrolled into view by its x offset and then
        // placed at x 0.
        Send(LVM_SCROLL, static_cast<WPARAM>(cell.left), 0);
        cell.right -= cell.left;
        cell.left = 0;
    }
    LVCOLUMNA col{};
    col.mask = LVCF_FMT | LVCF_WIDTH;
    Send(LVM_GETCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&col));
    // The width comes from the column itself, since the bounds of column 0 span the whole row; the
    // editor never reaches past the client area.
    cell.right = std::min<LONG>(cell.left + col.cx, client.right);
    DWORD alignment = ES_LEFT;
    if ((col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT) alignment = ES_RIGHT;
    if ((col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER) alignment = ES_CENTER;
    auto* editor = new CEditItem(row, column, ItemText(row, column));
    if (!editor->Open(Handle(), cell, alignment)) {
        delete editor;
        return false;
    }
    return true;
}

void CListCtlEdt::EndEdit(const NMLVDISPINFOA& info) {
    // An iItem of -1 or a null text (a cancelled edit) leaves the list unchanged and posts
    // nothing.
    if (info.item.iItem == -1 || info.item.pszText == nullptr) return;
    SetItemText(info.item.iItem, info.item.iSubItem, info.item.pszText);
    ::PostMessageA(Parent(), WM_CELL_EDITED, static_cast<WPARAM>(info.item.iItem),
                   static_cast<LPARAM>(info.item.iSubItem));
    if (info.item.iSubItem != 0) {
        // Setting the first cell again redraws the whole row.
        const std::string first = ItemText(info.item.iItem, 0).substr(0, 15);
        SetItemText(info.item.iItem, 0, first.c_str());
    }
}

bool CListCtlEdt::OnReflected(wf::Message& m) {
    if (m.id != WM_NOTIFY) return false;
    const auto* header = reinterpret_cast<const NMHDR*>(m.lParam);
    if (header->code == NM_CLICK) {
        const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(m.lParam);
        LVHITTESTINFO hit{};
        hit.pt = click->ptAction;
        // The hit test fills iItem and iSubItem from the click point.
        Send(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        BeginEdit(hit.iItem, hit.iSubItem);
        m.result = 0;
        return true;
    }
    if (header->code == LVN_ENDLABELEDITA) {
        EndEdit(*reinterpret_cast<const NMLVDISPINFOA*>(m.lParam));
        m.result = 0;
        return true;
    }
    return false;
}
