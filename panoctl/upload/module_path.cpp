#include <string_view>
#include <vector>

#include "platform/file.h"
#include "platform/text.h"
#include "upload/algo_sender.h"

namespace panoctl {
namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

bool IsDriveLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool HasDrive(std::string_view path) {
    return path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':';
}

// The digits the system takes as a port's number: 0-9, and the superscripts
// one to three, either as the ANSI code page's single byte or as UTF-8.
bool IsPortNumber(std::string_view digit) {
    const auto superscript = [](char c) { return c == '\xB9' || c == '\xB2' || c == '\xB3'; };
    if (digit.size() == 1) return (digit[0] >= '0' && digit[0] <= '9') || superscript(digit[0]);
    return digit.size() == 2 && digit[0] == '\xC2' && superscript(digit[1]);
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
    if (name.compare(0, 3, "com") == 0 || name.compare(0, 3, "lpt") == 0)
        return IsPortNumber(std::string_view(name).substr(3));
    return false;
}

// A colon anywhere but after a drive letter names a stream of a file, or a
// device ("COM1:").
bool HasStrayColon(std::string_view path) {
    const size_t colon = path.find(':', HasDrive(path) ? 2 : 0);
    return colon != std::string_view::npos;
}

// Applies text's components to the resolved ones: "." stays, ".." goes up
// (never above the root), empty ones (doubled separators) vanish.
void AddComponents(std::string_view text, std::vector<std::string_view>* parts) {
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !IsSeparator(text[i])) continue;
        const std::string_view name = text.substr(start, i - start);
        start = i + 1;
        if (name.empty() || name == ".") continue;
        if (name != "..") {
            parts->push_back(name);
        } else if (!parts->empty()) {
            parts->pop_back();
        }
    }
}

// A name the system would change (trailing dots or spaces) rather than open
// as written.
bool IsAltered(std::string_view name) {
    return name.back() == '.' || name.back() == ' ';
}

}  // namespace

bool IsRefusedModulePath(const std::string& path) {
    if (path.empty()) return false;
    if (plat::HasControls(path) || HasStrayColon(path)) return true;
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

std::string ResolveModulePath(const std::string& path, const std::string& currentFolder) {
    std::string_view rest = path;
    std::string_view base;
    if (HasDrive(rest) && rest.size() > 2 && IsSeparator(rest[2])) {
        base = rest.substr(0, 2);
    } else if (HasDrive(rest)) {
        // "X:name": in the current folder when it is on that drive, else
        // at the drive's root.
        const bool here = HasDrive(currentFolder) &&
                          plat::SameText(rest.substr(0, 1), currentFolder.substr(0, 1));
        base = here ? std::string_view(currentFolder) : rest.substr(0, 2);
    } else if (!rest.empty() && !IsSeparator(rest[0])) {
        base = currentFolder;  // relative to the current folder
    }
    if (!HasDrive(base)) return {};
    if (HasDrive(rest)) rest.remove_prefix(2);
    std::vector<std::string_view> parts;
    AddComponents(base.substr(2), &parts);
    AddComponents(rest, &parts);
    std::string resolved(base.substr(0, 2));
    for (std::string_view part : parts) {
        if (IsAltered(part)) return {};
        (resolved += '\\') += part;
    }
    if (parts.empty()) resolved += '\\';
    return resolved.size() < kModulePathMax ? resolved : std::string();
}

std::string LongModulePath(const std::string& resolved) {
    const std::string longName = plat::LongPathName(resolved);
    const bool plain =
        !IsRefusedModulePath(longName) && ResolveModulePath(longName, std::string()) == longName;
    return plain ? longName : resolved;
}

}  // namespace panoctl
