// The free-space query: which folder to ask about is path text alone, shared
// by both backends; the asking is one host call in each.
#include <cctype>
#include <vector>

#include "common/file_native.h"
#include "platform/file.h"
#include "platform/file_stream.h"

namespace plat {
namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

bool HasDriveLetter(const std::string& path) {
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// The names of path from at on, empty ones (doubled separators) left out.
std::vector<std::string> NamesFrom(const std::string& path, size_t at) {
    std::vector<std::string> names;
    while (at < path.size()) {
        size_t end = at;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        if (end > at) names.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return names;
}

// A path's root as the query takes it ("C:\", "\\server\share\", "/"; empty
// for a relative path), and where the names below it begin.
struct Root {
    std::string text;
    size_t namesAt = 0;
};

Root RootOf(const std::string& path, char separator) {
    if (HasDriveLetter(path)) return {path.substr(0, 2) + separator, 2};
    const bool share = path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
    if (!share) {
        if (!path.empty() && IsSeparator(path[0])) return {std::string(1, separator), 1};
        return {};
    }
    // A share's root is its server's and its own name, and ends in the
    // backslash the query needs there.
    Root root{std::string(2, separator), 2};
    for (int part = 0; part < 2 && root.namesAt < path.size(); ++part) {
        size_t end = root.namesAt;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        root.text += path.substr(root.namesAt, end - root.namesAt) + separator;
        root.namesAt = end + 1;
    }
    return root;
}

}  // namespace

std::string FreeSpaceFolder(const std::string& path,
                            const std::function<bool(const std::string&)>& isFolder) {
    const bool windows = HasDriveLetter(path) || path.find('\\') != std::string::npos;
    const char separator = windows ? '\\' : '/';
    const Root root = RootOf(path, separator);
    // The deepest first: path itself (when it is a folder), then its parents.
    for (std::vector<std::string> names = NamesFrom(path, root.namesAt); !names.empty();
         names.pop_back()) {
        std::string folder = root.text;
        for (const std::string& name : names) folder += name + separator;
        if (isFolder(folder)) return folder;
    }
    return root.text.empty() ? std::string(".") + separator : root.text;
}

bool QueryFreeDiskBytes(const std::string& path, uint64_t* bytes) {
    if (bytes == nullptr) return false;
    return file_native::FreeBytesAvailable(FreeSpaceFolder(path, DirectoryExists), bytes);
}

}  // namespace plat
