/*
 * Loads the type library from the module's own file without registering it, and returns the type
 * information of one GUID.
 */
#include "control/type_library.h"

#include "control/com_module.h"

namespace panoctl {

HRESULT LoadModuleTypeInfo(REFGUID guid, ITypeInfo** info) {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    ITypeLib* library = nullptr;
    HRESULT hr = ::LoadTypeLibEx(ModulePathW().c_str(), REGKIND_NONE, &library);
    if (FAILED(hr)) return hr;
    hr = library->GetTypeInfoOfGuid(guid, info);
    library->Release();
    return hr;
}

}  // namespace panoctl
