#include "factory_panel.h"

#include "top_dlg.h"

CTreePanelDlg* CFactoryPanel::CreatePanel(int32_t type) {
    const char* name = tunora::PanelName(type);
    if (name == nullptr) return nullptr;
    CTreePanelDlg* page = nullptr;
    switch (type) {
        case qxTREEPANEL_TOP:
            page = new CTopDlg();
            break;
        default:  // pages still to come
            return nullptr;
    }
    page->SetPanelType(static_cast<qxTREEPANEL_E>(type));
    page->SetPageName(name);
    return page;
}
