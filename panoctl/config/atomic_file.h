// Settings files are replaced whole: the new bytes go to a temporary file in
// the same folder, which then takes the old file's place in one step. A
// crash or a failed write leaves the old file as it was.
#pragma once

#include <string>

namespace panoctl {

// path is a system path (see plat::NativePath). False when the bytes could
// not be written or could not take the file's place.
bool WriteFileReplacing(const std::string& path, const std::string& bytes);

// Tests: called after the temporary file is complete and before it replaces
// the target (a test may end the process there). NULL: none.
using ReplaceHookFn = void (*)(const std::string& temporary, const std::string& target);
void SetReplaceHookForTest(ReplaceHookFn hook);

}  // namespace panoctl
