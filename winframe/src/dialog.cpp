#include "winframe/dialog.h"

#include "winframe/app.h"

namespace wf {
namespace {

// The dialog object whose window the system is building on this thread.
thread_local Dialog* tPendingDialog = nullptr;

}  // namespace

INT_PTR CALLBACK Dialog::DialogProc(HWND hwnd, UINT id, WPARAM wParam, LPARAM lParam) {
    if (Window::FromHandle(hwnd) != nullptr || tPendingDialog == nullptr) return FALSE;
    // The first message of a new dialog: from here on the layer's procedure
    // sees everything first and the dialog manager is its default.
    Dialog* dialog = tPendingDialog;
    tPendingDialog = nullptr;
    auto previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LayerWindowProc)));
    dialog->Bind(hwnd, previous);
    dialog->ownsWindow_ = true;
    if (id == WM_INITDIALOG) return dialog->WindowProc(id, wParam, lParam);
    return FALSE;
}

bool Dialog::CreateFromTemplate(UINT templateId, HWND parent) {
    tPendingDialog = this;
    HWND hwnd = ::CreateDialogParamA(ResourceInstance(), MAKEINTRESOURCEA(templateId), parent,
                                     &Dialog::DialogProc, 0);
    tPendingDialog = nullptr;
    return hwnd != nullptr;
}

INT_PTR Dialog::DoModal(HWND owner) {
    bool ownerWasEnabled = owner != nullptr && ::IsWindowEnabled(owner);
    if (ownerWasEnabled) ::EnableWindow(owner, FALSE);
    modal_ = true;
    endRequested_ = false;
    result_ = -1;
    if (!CreateModeless(owner)) {
        modal_ = false;
        if (ownerWasEnabled) ::EnableWindow(owner, TRUE);
        return -1;
    }
    if (!endRequested_) ::ShowWindow(hwnd_, SW_SHOW);
    MSG msg;
    while (!endRequested_ && hwnd_ != nullptr) {
        BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) {  // WM_QUIT belongs to the loop outside
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got < 0) break;
        PumpOne(&msg);
    }
    if (ownerWasEnabled) ::EnableWindow(owner, TRUE);
    if (owner != nullptr && hwnd_ != nullptr && ::GetActiveWindow() == hwnd_) {
        ::SetActiveWindow(owner);
    }
    modal_ = false;
    if (hwnd_ != nullptr) ::DestroyWindow(hwnd_);
    return result_;
}

void Dialog::EndDialog(INT_PTR result) {
    result_ = result;
    if (!modal_) {
        ::DestroyWindow(hwnd_);
        return;
    }
    endRequested_ = true;
    ::ShowWindow(hwnd_, SW_HIDE);
    ::PostMessageA(hwnd_, WM_NULL, 0, 0);  // wakes the modal loop
}

bool Dialog::PreTranslateMessage(MSG* msg) {
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return false;
    if ((Style() & WS_CHILD) != 0) return false;  // the top-level dialog navigates
    return ::IsDialogMessageA(hwnd_, msg) != 0;
}

bool Dialog::OnMessage(Message& m) {
    if (m.id == WM_INITDIALOG) {
        m.result = OnInitDialog() ? TRUE : FALSE;
        return true;
    }
    if (Window::OnMessage(m)) return true;
    if (m.id != WM_COMMAND) return false;
    // Buttons, Enter and Escape (the dialog manager) and WM_CLOSE all end up
    // here as IDOK or IDCANCEL when no handler took them.
    if (LOWORD(m.wParam) == IDOK) {
        OnOK();
        return true;
    }
    if (LOWORD(m.wParam) == IDCANCEL) {
        OnCancel();
        return true;
    }
    return false;
}

}  // namespace wf
