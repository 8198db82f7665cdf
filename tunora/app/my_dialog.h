// CMyDialog: a captionless dialog with a painted title band that can be
// dragged by its top (base of the connection settings dialog).
#pragma once

#include "winframe/dialog.h"
#include "winframe/gdi.h"

class CMyDialog : public wf::Dialog {
public:
    explicit CMyDialog(UINT templateId) : wf::Dialog(templateId) {}

protected:
    bool OnMessage(wf::Message& m) override;

private:
    void Paint();
};

// Both painted dialogs: a press on the top band drags the window.
bool DragByTopBand(HWND hwnd, const wf::Message& m);
