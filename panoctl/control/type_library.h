// The type library embedded in the control's module.
#pragma once

#include "control/ole.h"

namespace panoctl {

// Type information of one interface or class of the embedded library.
HRESULT LoadModuleTypeInfo(REFGUID guid, ITypeInfo** info);

}  // namespace panoctl
