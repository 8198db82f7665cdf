// The control's way to its settings: the master file "config_cfgaccess.ini"
// in the control's own folder, the access layer started once per wrapper,
// and every access refused while the layer is not loaded.
#pragma once

#include <cstdint>
#include <string>

namespace panoctl {

constexpr int32_t kConfigNotLoaded = int32_t(0xA1878031);
// The longest module folder the control works with; a longer one is not cut
// (that would name another folder), the settings are then not loaded.
constexpr size_t kMaxModuleFolder = 128;

class ConfigWrapper {
public:
    // The folder of the control's module file, with its trailing backslash.
    ConfigWrapper();
    // Settings of the given folder (written with its trailing separator).
    explicit ConfigWrapper(const std::string& moduleFolder);
    virtual ~ConfigWrapper();
    ConfigWrapper(const ConfigWrapper&) = delete;
    ConfigWrapper& operator=(const ConfigWrapper&) = delete;

    int32_t Init(const std::string& masterPath);
    int32_t Release() { return 0; }
    bool Loaded() const { return loaded_; }
    // The master file, or empty when the folder is refused.
    const std::string& MasterPath() const { return masterPath_; }

    int32_t SetString(const char* module, const char* item, const char* value);
    int32_t PutString(const char* module, const char* item, const char* value);
    int32_t ResetModule(const char* module);
    int32_t GetBool(const char* module, const char* item, int32_t fallback, int32_t* out);
    int32_t GetInt(const char* module, const char* item, int32_t fallback, int32_t* out);
    int32_t GetString(const char* module, const char* item, const char* fallback, char** out);
    int32_t SaveModule(const char* module);

private:
    void Start(const std::string& moduleFolder);

    bool loaded_ = false;
    std::string masterPath_;
};

// The folder of the module that holds this code, with a trailing separator.
std::string GetModuleFolder();

}  // namespace panoctl
