// Dialogs from resource templates, modal or modeless. A modal dialog runs the
// layer's own message loop so that the PreTranslateMessage chain sees every
// message, as it does under the application's loop.
#pragma once

#include "winframe/window.h"

namespace wf {

class Dialog : public Window {
public:
    explicit Dialog(UINT templateId) : templateId_(templateId) {}

    UINT TemplateId() const { return templateId_; }
    // Modeless: the window is made from the template and bound to this object.
    bool CreateModeless(HWND parent) { return CreateFromTemplate(templateId_, parent); }
    bool CreateFromTemplate(UINT templateId, HWND parent);
    // Modal: disables the owner, runs until EndDialog, destroys the window and
    // returns EndDialog's result (-1 when the window could not be made).
    INT_PTR DoModal(HWND owner);
    void EndDialog(INT_PTR result);
    bool IsModalRunning() const { return modal_ && !endRequested_; }

    // Keyboard navigation between the controls of a top-level dialog.
    bool PreTranslateMessage(MSG* msg) override;

protected:
    bool OnMessage(Message& m) override;
    // WM_INITDIALOG; the result tells the system whether to set the focus.
    virtual bool OnInitDialog() { return true; }
    // IDOK and IDCANCEL end a modal dialog.
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT id, WPARAM wParam, LPARAM lParam);

    UINT templateId_;
    bool modal_ = false;
    bool endRequested_ = false;
    INT_PTR result_ = 0;
};

}  // namespace wf
