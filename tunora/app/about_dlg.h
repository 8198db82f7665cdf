// CAboutDlg: the About box of the system menu.
#pragma once

#include "winframe/dialog.h"

class CAboutDlg : public wf::Dialog {
public:
    CAboutDlg();
};
