// Path text shared by both backends: mapping the system's Windows paths onto
// the host, and splitting and joining names.
#include <cctype>
#include <cstdlib>

#include "platform/file.h"

namespace plat {
namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';

// "X:" followed by the end or a separator.
bool HasDriveRoot(const std::string& path) {
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) &&
           path[1] == ':' && (path.size() == 2 || IsSeparator(path[2]));
}

// The host folder that stands in for a drive: $QX_DRIVE_<X>, else
// /tmp/qx-drive-<x>.
std::string DriveRoot(char letter) {
    char upper = char(std::toupper(static_cast<unsigned char>(letter)));
    std::string variable = std::string("QX_DRIVE_") + upper;
    const char* value = std::getenv(variable.c_str());
    std::string root = (value != nullptr && *value != '\0')
                           ? value
                           : "/tmp/qx-drive-" + std::string(1, char(std::tolower(upper)));
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}
#endif

}  // namespace

std::string NativePath(const std::string& path) {
#ifdef _WIN32
    return path;
#else
    std::string rest = HasDriveRoot(path) ? path.substr(2) : path;
    for (char& c : rest)
        if (c == '\\') c = '/';
    return HasDriveRoot(path) ? DriveRoot(path[0]) + rest : rest;
#endif
}

std::string DirName(const std::string& path) {
    size_t last = path.find_last_of("\\/");
    if (last == std::string::npos) return ".";
    // Keep the separator of a root ("/x" -> "/", "C:\x" -> "C:\").
    size_t rootEnd = (path.size() >= 2 && path[1] == ':') ? 2 : 0;
    if (last == rootEnd) return path.substr(0, last + 1);
    return path.substr(0, last);
}

std::string JoinPath(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    if (IsSeparator(directory.back())) return directory + name;
    return directory + kSeparator + name;
}

}  // namespace plat
