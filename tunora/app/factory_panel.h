// CFactoryPanel: turns a page type into a page object (not yet a window).
#pragma once

#include "tree_panel_dlg.h"

class CFactoryPanel {
public:
    virtual ~CFactoryPanel() = default;
    // Null for a type this program has no page for.
    virtual CTreePanelDlg* CreatePanel(int32_t type);
};
