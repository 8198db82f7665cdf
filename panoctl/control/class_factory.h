// Class objects of the module: one factory per creatable class.
#pragma once

#include "control/ole.h"

namespace panoctl {

// A new factory (one reference) for clsid, or null for a class the module
// does not serve.
IClassFactory* MakeClassFactory(REFCLSID clsid);

}  // namespace panoctl
