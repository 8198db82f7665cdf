/*
 * Turns a numeric page type into a new page object for the tree panel. NewPage chooses the class,
 * and CreatePanel first requires that tunora::PanelName knows the type. It then stamps the page
 * with its type and display name before handing it back, still without a window.
 */
#include "factory_panel.h"

#include "auto_iris_dlg.h"
#include "color_dlg.h"
#include "defect_pixel_dlg.h"
#include "demosaic_dlg.h"
#include "exposure_dlg.h"
#include "file_config_dlg.h"
#include "gamma_dlg.h"
#include "nr_dlg.h"
#include "shading_dlg.h"
#include "sharpen_dlg.h"
#include "statistics_dlg.h"
#include "top_dlg.h"
#include "wdr_dlg.h"
#include "white_balance_dlg.h"

namespace {

// Allocates one page of the matching class with new, or returns null for a type not listed.
// Nothing here deletes the page, so the caller owns it.
CTreePanelDlg* NewPage(int32_t type) {
    switch (type) {
        case qxTREEPANEL_TOP:
            return new CTopDlg();
        case qxTREEPANEL_DEFECT_PIXEL:
            return new CDefectPixelDlg();
        case qxTREEPANEL_SHADING:
            return new CShadingDlg();
        case qxTREEPANEL_3DNR:
            return new C3DNRDlg();
        case qxTREEPANEL_SHARPEN:
            return new CSharpenDlg();
        case qxTREEPANEL_WDR:
            return new CWDRDlg();
        case qxTREEPANEL_DEMOSAIC:
            return new CDemosaicDlg();
        case qxTREEPANEL_AUTO_IRIS:
            return new CAutoIrisDlg();
        case qxTREEPANEL_WHITE_BALANCE:
            return new CWhiteBalanceDlg();
        case qxTREEPANEL_COLOR:
            return new CColorDlg();
        case qxTREEPANEL_GAMMA:
            return new CGammaDlg();
        case qxTREEPANEL_EXPOSURE:
            return new CExposureDlg();
        case qxTREEPANEL_STATISTICS:
            return new CStaticsticsDlg();
        case qxTREEPANEL_CONFIG_FILE:
            return new CFileConfigDlg();
        default:
            return nullptr;
    }
}

}  // namespace

// The name check comes first, so a type without a name gets no page even if NewPage has a case for
// it. A named type that NewPage lacks also yields null. Type and name are set before the page is
// returned, so it carries both before any window is made.
CTreePanelDlg* CFactoryPanel::CreatePanel(int32_t type) {
    const char* name = tunora::PanelName(type);
    if (name == nullptr) return nullptr;
    CTreePanelDlg* page = NewPage(type);
    if (page == nullptr) return nullptr;
    page->SetPanelType(static_cast<qxTREEPANEL_E>(type));
    page->SetPageName(name);
    return page;
}
