#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/text.h"
#include "upload/algo_sender.h"

namespace panoctl {
namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// A component naming a device whatever its extension, and with trailing
// dots or spaces the system strips.
bool IsDeviceName(std::string name) {
    name = plat::LowerText(name.substr(0, name.find('.')));
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
    static const char* const kDevices[] = {"con",    "prn",     "aux",   "nul",
                                           "conin$", "conout$", "clock$"};
    for (const char* d : kDevices)
        if (name == d) return true;
    if (name.size() == 4 && (name.compare(0, 3, "com") == 0 || name.compare(0, 3, "lpt") == 0))
        return name[3] >= '0' && name[3] <= '9';
    return false;
}

// Names compare as the system compares them: without case on Windows.
bool SameNameChar(char a, char b) {
    if (IsSeparator(a) && IsSeparator(b)) return true;
#ifdef _WIN32
    return plat::SameText(std::string_view(&a, 1), std::string_view(&b, 1));
#else
    return a == b;
#endif
}

}  // namespace

bool IsInModuleFolder(const std::string& path, const std::string& folder) {
    if (folder.empty() || !IsSeparator(folder.back()) || path.size() <= folder.size()) return false;
    for (size_t i = 0; i < folder.size(); ++i)
        if (!SameNameChar(path[i], folder[i])) return false;
    const std::string name = path.substr(folder.size());
    if (name.find_first_of("\\/") != std::string::npos) return false;
    // "." and ".." and names the system would cut to them ("..", ". ").
    return name.find_first_not_of(". ") != std::string::npos;
}

bool IsRefusedModulePath(const std::string& path) {
    if (path.empty()) return false;
    if (path[0] == '\\') return true;
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return true;
    size_t start = 0;
    // A drive letter's colon ends a component too ("C:CON").
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !IsSeparator(path[i]) && path[i] != ':') continue;
        if (IsDeviceName(path.substr(start, i - start))) return true;
        start = i + 1;
    }
    return false;
}

}  // namespace panoctl
