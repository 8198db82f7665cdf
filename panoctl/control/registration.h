// The registry entries of the control and its property page: class keys,
// ProgIDs, the type library and the two safety categories.
#pragma once

#include "control/ole.h"

namespace panoctl {

// SELFREG_E_TYPELIB and SELFREG_E_CLASS.
constexpr HRESULT kRegErrTypeLib = HRESULT(0x80040200);
constexpr HRESULT kRegErrClass = HRESULT(0x80040201);

HRESULT RegisterServer();
HRESULT UnregisterServer();

}  // namespace panoctl
