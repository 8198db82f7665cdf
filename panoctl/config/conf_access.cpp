/*
 * Keeps one process-wide layer of module configurations. Init loads the master INI, reads its
 * module list and loads each module's own INI into a dictionary; the master dictionary itself is
 * dropped once the list is built. Every reader and writer takes the layer's lock, finds the module
 * by name and works on its in-memory dictionary, and only SaveModule writes it back to its file.
 * Init and DeInit keep a user count, and the modules are freed only when the last user leaves.
 */
#include "config/conf_access.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "config/ini_file.h"

namespace panoctl {
namespace {

// Lets unique_ptr free a dictionary with the INI library's own call, so replacing or erasing a
// module frees its items.
struct DictionaryDeleter {
    void operator()(IniDictionary* d) const { inidict_free(d); }
};
using Dictionary = std::unique_ptr<IniDictionary, DictionaryDeleter>;

struct Module {
    std::string name;
    std::string path;
    Dictionary items;  // never NULL while the module is listed
};

struct Layer {
    std::mutex lock;
    // The number of Init calls not yet matched by DeInit; 0 means the layer is stopped.
    int32_t users = 0;
    std::string masterPath;
    std::vector<Module> modules;  // in the master file's order
};

Layer& TheLayer() {
    static Layer layer;
    return layer;
}

// Names match in their first 33 characters; the module listed last wins.
Module* FindModule(Layer& layer, const char* name) {
    // Searching from the back means that when two listed names share their first 33 characters,
    // the later module is the one returned.
    for (auto it = layer.modules.rbegin(); it != layer.modules.rend(); ++it) {
        if (std::strncmp(it->name.c_str(), name, 33) == 0) return &*it;
    }
    return nullptr;
}

std::string Text(const IniDictionary* d, const std::string& key, const char* fallback) {
    const char* v = inidict_get_string(d, key.c_str(), fallback);
    return v ? v : "";
}

// Folder, "\" and file name of module `name`; empty when it names no file or
// the path is too long to open.
std::string ModulePath(const IniDictionary* master, const std::string& name) {
    // Module files sit in the master's common folder unless the module's own path contains a
    // backslash, in which case that path is used instead. One trailing backslash is dropped so the
    // join below does not double it.
    std::string folder = Text(master, "moudule:path", "/etc/ipcamera");
    const std::string own = Text(master, name + ":path", "");
    if (own.find('\\') != std::string::npos) folder = own;
    if (folder.size() >= 2 && folder.back() == '\\') folder.pop_back();
    // A module with no cfg_filename entry has no file and is skipped by LoadModules.
    if (inidict_has_entry(master, (name + ":cfg_filename").c_str()) != 1) return {};
    const std::string path = folder + "\\" + Text(master, name + ":cfg_filename", "");
    return path.size() > kConfMaxPath ? std::string() : path;
}

void LoadModules(Layer& layer, const IniDictionary* master) {
    // Modules are read as module1..moduleN. The first missing number ends the list, while a module
    // whose path is empty or whose file fails to load is only skipped.
    const int32_t n = inidict_get_int(master, "moudule:module_num", 0);
    for (int32_t i = 1; i <= n; ++i) {
        const std::string key = "moudule:module" + std::to_string(i);
        if (inidict_has_entry(master, key.c_str()) != 1) break;
        const std::string name = Text(master, key, "");
        const std::string path = ModulePath(master, name);
        if (path.empty()) continue;
        Dictionary items(iniparser_load(path.c_str()));
        if (items) layer.modules.push_back({name, path, std::move(items)});
    }
}

bool HasLineBreak(const char* value) {
    return value != nullptr && std::strpbrk(value, "\r\n") != nullptr;
}

// "section:key" -> section and key (the key ends at the first blank).
bool SplitItem(const char* item, std::string* section, std::string* key) {
    // "Video: Bitrate x" splits into section "Video" and key "Bitrate": blanks before the key are
    // skipped, and the key ends at the next blank. A name with no colon names only the section.
    const char* colon = std::strchr(item, ':');
    const size_t length = colon ? size_t(colon - item) : std::strlen(item);
    if (length == 0 || length > 511) return false;
    section->assign(item, length);
    key->clear();
    if (colon == nullptr) return true;
    const char* k = colon + 1;
    while (*k != '\0' && std::isspace(static_cast<unsigned char>(*k))) ++k;
    while (*k != '\0' && !std::isspace(static_cast<unsigned char>(*k))) key->push_back(*k++);
    return key->size() <= 511;
}

int32_t AddItem(Module& m, const char* item, const char* value, bool replace) {
    std::string section, key;
    if (!SplitItem(item, &section, &key) || HasLineBreak(value)) return kConfErrBadArg;
    // Stored as the loader stores them, so that every lookup finds them.
    section = ini_lower(section);
    key = ini_lower(key);
    const std::string name = section + ":" + key;
    IniDictionary* d = m.items.get();
    // A missing section is created first. For a name without a key the call returns 1 when the
    // section already existed, or the add's result otherwise.
    const bool hadSection = inidict_has_entry(d, section.c_str()) == 1;
    int32_t added = 1;
    if (!hadSection) added = inidict_add_entry(d, section.c_str(), nullptr, value);
    if (key.empty()) return hadSection ? 1 : added;
    if (inidict_has_entry(d, name.c_str()) == 1) {
        // SetString never overwrites: an existing key gives 1 and keeps its value.
        if (!replace) return 1;
        return inidict_set_existing(d, name.c_str(), value);
    }
    return inidict_add_entry(d, section.c_str(), key.c_str(), value);
}

int32_t ReadString(Layer& layer, const char* module, const char* item, const char* fallback,
                   char** out) {
    if (module == nullptr || item == nullptr || out == nullptr) return kConfErrBadArg;
    Module* m = FindModule(layer, module);
    // A missing module still yields a copy of the fallback in *out, but the return is
    // kConfErrNoModule, so callers can tell a missing module from a missing item.
    const char* value = m ? inidict_get_string(m->items.get(), item, fallback) : fallback;
    *out = value ? strdup(value) : nullptr;
    // strdup failing is reported only when there was a value to copy; a NULL value with NULL *out
    // is a normal result.
    if (value != nullptr && *out == nullptr) return kConfErrNoMemory;
    return m ? 0 : kConfErrNoModule;
}

// The module's operations run under the layer's lock.
template <typename Operation>
int32_t WithModule(const char* name, Operation operation) {
    if (name == nullptr) return kConfErrBadArg;
    Layer& layer = TheLayer();
    std::lock_guard<std::mutex> hold(layer.lock);
    Module* m = FindModule(layer, name);
    return m ? operation(*m) : kConfErrNoModule;
}

}  // namespace

int32_t QX_CONFACCESS_Init(const char* pszCfgPath) {
    if (pszCfgPath == nullptr) return kConfErrBadArg;
    Layer& layer = TheLayer();
    std::lock_guard<std::mutex> hold(layer.lock);
    // A second Init on the same master path only counts one more user. A different path is refused
    // while the layer runs, so no caller gets modules it did not ask for.
    if (layer.users > 0) {
        if (layer.masterPath != pszCfgPath) return kConfErrStarted;
        ++layer.users;
        return 0;
    }
    Dictionary master(iniparser_load(pszCfgPath));
    if (!master) return kConfErrMasterLoad;
    LoadModules(layer, master.get());
    layer.masterPath = pszCfgPath;
    layer.users = 1;
    return 0;
}

int32_t QX_CONFACCESS_DeInit() {
    Layer& layer = TheLayer();
    std::lock_guard<std::mutex> hold(layer.lock);
    if (layer.users == 0) return kConfErrNotStarted;
    // The modules and the path are cleared only when the count drops to zero, and each dictionary
    // is freed by its deleter.
    if (--layer.users == 0) {
        layer.modules.clear();
        layer.masterPath.clear();
    }
    return 0;
}

int32_t QX_CONFACCESS_GetString(const char* pszModule, const char* pszConfItem,
                                const char* fallback, char** out) {
    Layer& layer = TheLayer();
    std::lock_guard<std::mutex> hold(layer.lock);
    return ReadString(layer, pszModule, pszConfItem, fallback, out);
}

int32_t QX_CONFACCESS_GetInt(const char* pszModule, const char* pszConfItem, int32_t fallback,
                             int32_t* out) {
    if (out == nullptr) return kConfErrBadArg;
    char* text = nullptr;
    // Reading with a NULL fallback tells a missing item apart from a present one. atoi then reads
    // leading digits, so "12abc" gives 12, and a missing item gives the fallback. The module error
    // is passed on either way.
    const int32_t result = QX_CONFACCESS_GetString(pszModule, pszConfItem, nullptr, &text);
    *out = text ? std::atoi(text) : fallback;
    std::free(text);
    return result;
}

int32_t QX_CONFACCESS_GetBool(const char* pszModule, const char* pszConfItem, int32_t fallback,
                              int32_t* pbValue) {
    if (pbValue == nullptr) return kConfErrBadArg;
    char* text = nullptr;
    const int32_t result = QX_CONFACCESS_GetString(pszModule, pszConfItem, nullptr, &text);
    // Only the first character decides: "true" or "Yes" gives 1, "no" or "0" gives 0, and empty or
    // anything else gives the fallback. The check for '\0' is needed because strchr also matches
    // the terminator.
    const char c = text ? text[0] : '\0';
    if (std::strchr("yY1tT", c) != nullptr && c != '\0') {
        *pbValue = 1;
    } else if (std::strchr("nN0fF", c) != nullptr && c != '\0') {
        *pbValue = 0;
    } else {
        *pbValue = fallback;
    }
    std::free(text);
    return result;
}

int32_t QX_CONFACCESS_SetString(const char* pszModule, const char* pszConfItem, const char* value) {
    if (pszConfItem == nullptr) return kConfErrBadArg;
    return WithModule(pszModule, [&](Module& m) { return AddItem(m, pszConfItem, value, false); });
}

int32_t QX_CONFACCESS_PutString(const char* pszModule, const char* pszConfItem, const char* value) {
    if (pszConfItem == nullptr) return kConfErrBadArg;
    return WithModule(pszModule, [&](Module& m) { return AddItem(m, pszConfItem, value, true); });
}

int32_t QX_CONFACCESS_ResetModule(const char* pszModule) {
    return WithModule(pszModule, [](Module& m) {
        // The new empty dictionary replaces the old one, which its deleter frees; if allocation
        // fails the old items stay.
        Dictionary empty(inidict_new(0));
        if (!empty) return kConfErrNoMemory;
        m.items = std::move(empty);
        return 0;
    });
}

int32_t QX_CONFACCESS_SaveModule(const char* pszModule) {
    return WithModule(pszModule, [](Module& m) {
        return IniSaveFile(m.items.get(), m.path) ? 0 : kConfErrWrite;
    });
}

}  // namespace panoctl
