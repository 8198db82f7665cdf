// Logs that stay under a size limit. A log file is emptied before the write
// that could take it past its limit: however often something writes to it,
// it never grows beyond the limit, and it keeps the latest lines.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace plat {

// Empties the log open as *file (at nativePath) when `next` more bytes could
// take it past limit: it is closed and opened again with emptyMode ("w+",
// "wb"). *file is null afterwards when it could not be opened again, which
// leaves the log off.
void KeepLogUnder(FILE** file, const std::string& nativePath, const char* emptyMode, uint64_t limit,
                  uint64_t next);

}  // namespace plat
