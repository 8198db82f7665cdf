// The classes this module serves and what each one registers.
#pragma once

#include "control/ole.h"

namespace panoctl {

using CreateInstanceFn = HRESULT (*)(REFIID iid, void** out);

// {31DF1F6A-9DB6-49EF-9C80-A6C98016287F}
extern const CLSID CLSID_PanoviewPropPage;

constexpr char kControlProgId[] = "PANOVIEW.PanoviewCtrl.1";
constexpr char kPageProgId[] = "PANOVIEW.PanoviewPropPage.1";
constexpr UINT kControlTypeNameString = 1;
constexpr UINT kPageTypeNameString = 2;
constexpr UINT kPageCaptionString = 200;
constexpr UINT kPageTemplate = 200;
constexpr UINT kToolboxBitmap = 1;
constexpr UINT kBackgroundBitmap = 205;
constexpr UINT kAboutTemplate = 1;
// Activate when visible, set client site first, inside-out, cannot link
// inside, recompose on resize.
constexpr DWORD kControlMiscStatus = 0x20191;

CreateInstanceFn FindClassCreator(REFCLSID clsid);
HRESULT CreatePanoviewCtrl(REFIID iid, void** out);
HRESULT CreatePanoviewPropPage(REFIID iid, void** out);

// Window classes the module registered; gone before the module unloads.
void UnregisterControlClasses();

}  // namespace panoctl
