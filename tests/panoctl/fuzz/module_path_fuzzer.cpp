// Any module path a page gives: a path that is not refused resolves to a
// full path with a drive, single backslashes, no "." or ".." left and no
// name the system would change; resolving that again gives it back, and
// the long form the user is shown is as plain a path.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "upload/algo_sender.h"

namespace {

void Check(bool holds) {
    if (!holds) std::abort();
}

void CheckResolved(const std::string& resolved) {
    Check(resolved.size() >= 3 && resolved.size() < panoctl::kModulePathMax);
    Check(resolved[1] == ':' && resolved[2] == '\\');
    Check(resolved.find('/') == std::string::npos);
    size_t start = 3;
    for (size_t i = 3; i <= resolved.size(); ++i) {
        if (i < resolved.size() && resolved[i] != '\\') continue;
        const std::string_view name = std::string_view(resolved).substr(start, i - start);
        Check(!name.empty() || resolved.size() == 3);
        Check(name.empty() || (name.back() != '.' && name.back() != ' '));
        start = i + 1;
    }
    Check(panoctl::ResolveModulePath(resolved, "") == resolved);
    // The name the user is shown is as plain a path.
    const std::string shown = panoctl::LongModulePath(resolved);
    Check(!panoctl::IsRefusedModulePath(shown) && panoctl::ResolveModulePath(shown, "") == shown);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path(reinterpret_cast<const char*>(data), size);
    if (panoctl::IsRefusedModulePath(path)) return 0;
    const std::string resolved = panoctl::ResolveModulePath(path, "D:\\Work\\Cam");
    if (!resolved.empty()) CheckResolved(resolved);
    return 0;
}
