/*
 * Writes a settings file by building it as a temporary file and then swapping it into the target's
 * place.
 */
#include "config/atomic_file.h"

#include <atomic>

#include "platform/file.h"

namespace panoctl {
namespace {

std::atomic<ReplaceHookFn> g_replaceHook{nullptr};

}  // namespace

void SetReplaceHookForTest(ReplaceHookFn hook) {
    g_replaceHook = hook;
}

bool WriteFileReplacing(const std::string& path, const std::string& bytes) {
    const std::string target = plat::NativePath(path);
    // The temporary is made beside the target so the replace is one step. On any failure it is
    // removed and the target keeps its old bytes.
    const std::string temporary = plat::MakeTempFileIn(plat::DirName(target), ".new-");
    if (temporary.empty()) return false;
    if (!plat::WriteWholeFile(temporary, bytes.data(), bytes.size())) {
        plat::RemoveFile(temporary);
        return false;
    }
    // The hook is loaded atomically because a test may set it from another thread.
    if (ReplaceHookFn hook = g_replaceHook.load()) hook(temporary, target);
    if (!plat::ReplaceFile(temporary, target)) {
        plat::RemoveFile(temporary);
        return false;
    }
    return true;
}

}  // namespace panoctl
