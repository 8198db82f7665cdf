// Where a live recording goes: under the folder of the given path,
// "Record\" + date + "\" + camera address + "\" + channel + "\", under the
// given file name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace strevo {

// The longest path a recording may have (the Windows path limit, with its
// terminator).
constexpr size_t kMaxRecordPath = 259;

struct RecordPlan {
    std::vector<std::string> folders;  // to create, outermost first
    std::string file;                  // the last folder + the file name
};

// False when the path would exceed kMaxRecordPath. The date folder is the
// 8 characters after the name's first 9 ("RecordAt_%y_%m_%d_...") only when
// they are digits and "_" (no ".." or separator can leave the folder); else
// there is no date folder.
bool PlanRecordPath(const std::string& path, const char* host, int32_t channel, RecordPlan* out);

}  // namespace strevo
