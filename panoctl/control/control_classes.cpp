/*
 * Maps the class ids this module serves to their creator functions, null for any other, and
 * removes the control's window class from the module instance on unload.
 */
#include "control/control_classes.h"

#include "control/com_module.h"
#include "control/panoview_ctrl.h"

namespace panoctl {

const CLSID CLSID_PanoviewPropPage = {
    0x31df1f6a, 0x9db6, 0x49ef, {0x9c, 0x80, 0xa6, 0xc9, 0x80, 0x16, 0x28, 0x7f}};

CreateInstanceFn FindClassCreator(REFCLSID clsid) {
    if (clsid == CLSID_Panoctl) return &CreatePanoviewCtrl;
    if (clsid == CLSID_PanoviewPropPage) return &CreatePanoviewPropPage;
    return nullptr;
}

void UnregisterControlClasses() {
    ::UnregisterClassA(kControlWindowClass, ModuleInstance());
}

}  // namespace panoctl
