/*
 * Starts the common controls, runs the main dialog modally, then ends the program.
 */
#include "tunora_app.h"

#include "tunora_dlg.h"

bool CTunoraApp::InitInstance() {
    INITCOMMONCONTROLSEX controls{sizeof(controls), 0xFF};
    ::InitCommonControlsEx(&controls);
    CTunoraDlg dialog;
    dialog.DoModal(nullptr);
    return false;
}
