/*
 * Keeps the module handle set by DllMain and a count of users, and answers the COM entry points
 * from them: DllGetClassObject hands out factories, DllCanUnloadNow agrees only at a count of
 * zero.
 */
#include "control/com_module.h"

#include <atomic>

#include "control/class_factory.h"
#include "control/control_classes.h"
#include "winframe/app.h"

namespace panoctl {
namespace {

HINSTANCE gInstance = nullptr;
std::atomic<long> gUsers{0};

}  // namespace

HINSTANCE ModuleInstance() {
    return gInstance;
}

std::wstring ModulePathW() {
    wchar_t path[MAX_PATH * 2] = {};
    DWORD n = ::GetModuleFileNameW(gInstance, path, MAX_PATH * 2);
    // A result that fills the buffer may be cut short, so it yields an empty path.
    return std::wstring(path, n < MAX_PATH * 2 ? n : 0);
}

std::string ModuleFolder() {
    char path[MAX_PATH * 2] = {};
    DWORD n = ::GetModuleFileNameA(gInstance, path, MAX_PATH * 2);
    if (n == 0 || n >= MAX_PATH * 2) return {};
    std::string folder(path, n);
    // Keeps everything up to the last backslash: C:\app\ctl.ocx gives C:\app\; with no backslash
    // npos + 1 is 0 and the result is empty.
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

void ModuleAddRef() {
    ++gUsers;
}
void ModuleRelease() {
    --gUsers;
}
long ModuleUsers() {
    return gUsers.load();
}

}  // namespace panoctl

using namespace panoctl;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        gInstance = instance;
        ::DisableThreadLibraryCalls(instance);
        wf::SetResourceInstance(instance);
    } else if (reason == DLL_PROCESS_DETACH) {
        // Our window procedures leave with the code: no class may outlive it.
        UnregisterControlClasses();
    }
    return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    IClassFactory* factory = MakeClassFactory(clsid);
    if (factory == nullptr) return CLASS_E_CLASSNOTAVAILABLE;
    // The factory's own reference is dropped after the query, leaving only the one taken for the
    // caller, or none when the query fails.
    HRESULT hr = factory->QueryInterface(iid, out);
    factory->Release();
    return hr;
}

STDAPI DllCanUnloadNow() {
    return ModuleUsers() == 0 ? S_OK : S_FALSE;
}
