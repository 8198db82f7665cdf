/*
 * Writes and removes the registry entries that let COM create the control and its property page,
 * registers the type library embedded in the module, and marks the control with the
 * safe-for-scripting and safe-for-initialising categories. RegisterServer registers the type
 * library, then the classes, then the categories, stopping at the first failure with a distinct
 * error. UnregisterServer unmarks the categories first, then removes the type library and every
 * class. A type-library failure stops it, each class is attempted even after one fails, and a
 * class error is reported before a category error.
 */
#include "control/registration.h"

#include <string>

#include "control/com_module.h"
#include "control/control_classes.h"
#include "control/registry_keys.h"

namespace panoctl {
namespace {

// The safety categories are well known; defined here so that nothing
// depends on which import library happens to carry them.
const CATID kSafeForScripting = {
    0x7dd95801, 0x9882, 0x11cf, {0x9f, 0xa9, 0x00, 0xaa, 0x00, 0x6c, 0x42, 0xc4}};
const CATID kSafeForInitializing = {
    0x7dd95802, 0x9882, 0x11cf, {0x9f, 0xa9, 0x00, 0xaa, 0x00, 0x6c, 0x42, 0xc4}};

// A missing resource gives an empty string; longer text is cut to 255 characters.
std::string LoadText(UINT id) {
    char text[256] = {};
    ::LoadStringA(ModuleInstance(), id, text, sizeof(text));
    return text;
}

std::string ModulePathA() {
    char path[MAX_PATH * 2] = {};
    DWORD n = ::GetModuleFileNameA(ModuleInstance(), path, sizeof(path));
    // A length that fills the buffer may mean truncation, so the path is then returned empty.
    return std::string(path, n < sizeof(path) ? n : 0);
}

struct ClassEntry {
    const CLSID* clsid;
    const char* progId;
    UINT typeNameString;
    bool control;
};

// Only the control entry also gets the ActiveX keys from RegisterControlKeys.
const ClassEntry kClasses[] = {
    {&CLSID_Panoctl, kControlProgId, kControlTypeNameString, true},
    {&CLSID_PanoviewPropPage, kPageProgId, kPageTypeNameString, false},
};

bool RegisterControlKeys(const std::string& key, const std::string& path) {
    // Chained with && so the first failed write stops the rest; keys already written stay.
    return SetClassesValue(key + "\\Control", nullptr, "") &&
           SetClassesValue(key + "\\ToolboxBitmap32", nullptr,
                           path + ", " + std::to_string(kToolboxBitmap)) &&
           SetClassesValue(key + "\\MiscStatus", nullptr, "0") &&
           SetClassesValue(key + "\\MiscStatus\\1", nullptr, std::to_string(kControlMiscStatus)) &&
           SetClassesValue(key + "\\TypeLib", nullptr, GuidText(LIBID_PANOVIEWLib)) &&
           SetClassesValue(key + "\\Version", nullptr, "1.0");
}

bool RegisterClassEntry(const ClassEntry& entry) {
    const std::string key = "CLSID\\" + GuidText(*entry.clsid);
    const std::string typeName = LoadText(entry.typeNameString);
    const std::string path = ModulePathA();
    bool ok =
        SetClassesValue(key, nullptr, typeName) &&
        SetClassesValue(key + "\\InprocServer32", nullptr, path) &&
        SetClassesValue(key + "\\InprocServer32", "ThreadingModel", "Apartment") &&
        SetClassesValue(key + "\\ProgID", nullptr, entry.progId) &&
        SetClassesValue(entry.progId, nullptr, typeName) &&
        SetClassesValue(std::string(entry.progId) + "\\CLSID", nullptr, GuidText(*entry.clsid));
    return ok && (!entry.control || RegisterControlKeys(key, path));
}

bool UnregisterClassEntry(const ClassEntry& entry) {
    // Computed before the CLSID deletion and combined after it, so a failure here still lets the
    // CLSID tree be deleted.
    bool progId = DeleteClassesTree(entry.progId);
    return DeleteClassesTree("CLSID\\" + GuidText(*entry.clsid)) && progId;
}

HRESULT RegisterTypeLibrary() {
    ITypeLib* library = nullptr;
    // REGKIND_REGISTER registers the library as it loads it; only the result matters, so the
    // library is released at once.
    HRESULT hr = ::LoadTypeLibEx(ModulePathW().c_str(), REGKIND_REGISTER, &library);
    if (library != nullptr) library->Release();
    return hr;
}

HRESULT UnregisterTypeLibrary() {
#ifdef _WIN64
    const SYSKIND kind = SYS_WIN64;
#else
    const SYSKIND kind = SYS_WIN32;
#endif
    HRESULT hr = ::UnRegisterTypeLib(LIBID_PANOVIEWLib, 1, 0, LOCALE_NEUTRAL, kind);
    // An error reaching the library's registry entries counts as success.
    return hr == TYPE_E_REGISTRYACCESS ? S_OK : hr;
}

// The standard component-categories manager, with COM started for the
// call (regsvr32 may not have done it).
class CategoryManager {
public:
    CategoryManager() {
        // Any success of CoInitialize, S_FALSE included when COM already runs on the thread, is
        // balanced by CoUninitialize in the destructor.
        initialised_ = SUCCEEDED(::CoInitialize(nullptr));
        result_ = ::CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_ICatRegister, reinterpret_cast<void**>(&manager_));
    }
    ~CategoryManager() {
        if (manager_ != nullptr) manager_->Release();
        if (initialised_) ::CoUninitialize();
    }
    HRESULT Create(REFCATID catid, const wchar_t* description) {
        // Without a manager, every call reports the creation error instead.
        if (manager_ == nullptr) return result_;
        CATEGORYINFO info{};
        info.catid = catid;
        info.lcid = 1033;
        ::lstrcpynW(info.szDescription, description, 128);  // at most 127 characters and the end
        return manager_->RegisterCategories(1, &info);
    }
    HRESULT Mark(REFCATID catid, bool implemented) {
        if (manager_ == nullptr) return result_;
        CATID ids[1] = {catid};
        CLSID clsid = CLSID_Panoctl;
        return implemented ? manager_->RegisterClassImplCategories(clsid, 1, ids)
                           : manager_->UnRegisterClassImplCategories(clsid, 1, ids);
    }

private:
    bool initialised_ = false;
    HRESULT result_ = E_FAIL;
    ICatRegister* manager_ = nullptr;
};

HRESULT RegisterCategories() {
    CategoryManager categories;
    HRESULT hr = categories.Create(kSafeForInitializing,
                                   L"Controls safely initializable from persistent data!");
    if (SUCCEEDED(hr)) hr = categories.Mark(kSafeForInitializing, true);
    if (SUCCEEDED(hr)) hr = categories.Create(kSafeForScripting, L"Controls safely scriptable!");
    if (SUCCEEDED(hr)) hr = categories.Mark(kSafeForScripting, true);
    // Success codes other than S_OK from the manager are reported as S_OK.
    return SUCCEEDED(hr) ? S_OK : hr;
}

}  // namespace

HRESULT RegisterServer() {
    if (FAILED(RegisterTypeLibrary())) return kRegErrTypeLib;
    for (const ClassEntry& entry : kClasses)
        if (!RegisterClassEntry(entry)) return kRegErrClass;
    return RegisterCategories();
}

HRESULT UnregisterServer() {
    HRESULT categories;
    {
        CategoryManager manager;
        // The category result is held back and returned only when the type library and classes
        // were removed.
        categories = manager.Mark(kSafeForInitializing, false);
        if (SUCCEEDED(categories)) categories = manager.Mark(kSafeForScripting, false);
    }
    if (FAILED(UnregisterTypeLibrary())) return kRegErrTypeLib;
    bool classes = true;
    // The call comes before the && so every class is attempted even after one fails.
    for (const ClassEntry& entry : kClasses) classes = UnregisterClassEntry(entry) && classes;
    if (!classes) return kRegErrClass;
    return categories;
}

}  // namespace panoctl

STDAPI DllRegisterServer() {
    return panoctl::RegisterServer();
}
STDAPI DllUnregisterServer() {
    return panoctl::UnregisterServer();
}
