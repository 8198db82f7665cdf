/*
 * Turns a template static into a link: SS_NOTIFY makes it report clicks, which reach the parent as
 * WM_LINK_CLICKED.
 */
#include "hyperlink.h"

bool CHyperLink::SubclassDlgItem(UINT id, HWND parent) {
    HWND control = ::GetDlgItem(parent, static_cast<int>(id));
    if (control == nullptr) return false;
    ::SetWindowLongPtrA(control, GWL_STYLE, ::GetWindowLongPtrA(control, GWL_STYLE) | SS_NOTIFY);
    cursor_ = ::LoadCursor(nullptr, IDC_HAND);
    return Subclass(control);
}

bool CHyperLink::OnMessage(wf::Message& m) {
    // Every other message keeps the static's handling; only the cursor is replaced, and the result
    // TRUE marks it as set.
    if (m.id != WM_SETCURSOR) return wf::Static::OnMessage(m);
    ::SetCursor(cursor_);
    m.result = TRUE;
    return true;
}

bool CHyperLink::OnReflected(wf::Message& m) {
    if (m.id != WM_COMMAND || HIWORD(m.wParam) != STN_CLICKED) return false;
    ::SendMessageA(Parent(), WM_LINK_CLICKED, ControlId(), 0);
    Invalidate(true);
    return true;
}
