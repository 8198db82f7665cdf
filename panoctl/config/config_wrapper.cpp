/*
 * Finds the control's own folder, writes that folder into the master file kept there, and starts
 * the configuration layer on that master file. The wrapper's methods forward to the layer only
 * while its own start has succeeded. Its destructor ends that one start, so each wrapper holds at
 * most one user of the shared layer.
 */
#include "config/config_wrapper.h"

#include <memory>

#include "config/conf_access.h"
#include "config/ini_file.h"
#include "platform/file.h"

namespace panoctl {
namespace {

constexpr char kMasterFile[] = "config_cfgaccess.ini";
constexpr char kFolderItem[] = "moudule:path";

// The master file names the control's folder. It is written only when that
// changed, and replaced whole, so a crash or a second instance starting at
// the same time never leaves it empty.
void RecordFolder(const std::string& master, const std::string& folder) {
    IniDictionary* d = iniparser_load(master.c_str());
    if (d == nullptr) return;
    const char* old = inidict_get_string(d, kFolderItem, nullptr);
    // The file is written only when the folder item is missing or differs, so a normal start
    // leaves the master file untouched.
    if (old == nullptr || folder != old) {
        // inidict_set_existing changes only an item the file already holds, so a master file
        // without the folder item is never written here.
        if (inidict_set_existing(d, kFolderItem, folder.c_str()) == 0) IniSaveFile(d, master);
    }
    inidict_free(d);
}

}  // namespace

std::string GetModuleFolder() {
    std::string folder = plat::ModuleDirectory();
#ifdef _WIN32
    const char separator = '\\';
#else
    const char separator = '/';
#endif
    // A trailing separator is added so the master file name can be joined directly: "/opt/app"
    // gives "/opt/app/config_cfgaccess.ini".
    if (folder.empty() || folder.back() != separator) folder += separator;
    return folder;
}

ConfigWrapper::ConfigWrapper() {
    Start(GetModuleFolder());
}

ConfigWrapper::ConfigWrapper(const std::string& moduleFolder) {
    Start(moduleFolder);
}

ConfigWrapper::~ConfigWrapper() {
    if (loaded_) QX_CONFACCESS_DeInit();
}

void ConfigWrapper::Start(const std::string& moduleFolder) {
    // An empty or too-long folder leaves loaded_ false, so every forwarding call returns
    // kConfigNotLoaded and the destructor calls no DeInit.
    if (moduleFolder.empty() || moduleFolder.size() > kMaxModuleFolder) return;
    masterPath_ = moduleFolder + kMasterFile;
    RecordFolder(masterPath_, moduleFolder);
    // The folder is recorded before Init so that LoadModules reads the folder just written when it
    // builds the module paths.
    loaded_ = QX_CONFACCESS_Init(masterPath_.c_str()) == 0;
}

int32_t ConfigWrapper::Init(const std::string& masterPath) {
    // An already loaded wrapper does not start the layer again, which keeps it at one user and
    // matches the destructor's single DeInit.
    if (loaded_) return 0;
    const int32_t result = QX_CONFACCESS_Init(masterPath.c_str());
    loaded_ = result == 0;
    return result;
}

int32_t ConfigWrapper::SetString(const char* module, const char* item, const char* value) {
    return loaded_ ? QX_CONFACCESS_SetString(module, item, value) : kConfigNotLoaded;
}

int32_t ConfigWrapper::PutString(const char* module, const char* item, const char* value) {
    return loaded_ ? QX_CONFACCESS_PutString(module, item, value) : kConfigNotLoaded;
}

int32_t ConfigWrapper::ResetModule(const char* module) {
    return loaded_ ? QX_CONFACCESS_ResetModule(module) : kConfigNotLoaded;
}

int32_t ConfigWrapper::GetBool(const char* module, const char* item, int32_t fallback,
                               int32_t* out) {
    return loaded_ ? QX_CONFACCESS_GetBool(module, item, fallback, out) : 0;
}

int32_t ConfigWrapper::GetInt(const char* module, const char* item, int32_t fallback,
                              int32_t* out) {
    return loaded_ ? QX_CONFACCESS_GetInt(module, item, fallback, out) : kConfigNotLoaded;
}

int32_t ConfigWrapper::GetString(const char* module, const char* item, const char* fallback,
                                 char** out) {
    return loaded_ ? QX_CONFACCESS_GetString(module, item, fallback, out) : kConfigNotLoaded;
}

int32_t ConfigWrapper::SaveModule(const char* module) {
    return loaded_ ? QX_CONFACCESS_SaveModule(module) : kConfigNotLoaded;
}

}  // namespace panoctl
