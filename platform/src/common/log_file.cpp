/*
 * Keeps a log file under limit bytes: when next more bytes would pass it, the file is closed and
 * reopened in emptyMode.
 */
#include "platform/log_file.h"

namespace plat {

void KeepLogUnder(FILE** file, const std::string& nativePath, const char* emptyMode, uint64_t limit,
                  uint64_t next) {
    if (*file == nullptr || std::fseek(*file, 0, SEEK_END) != 0) return;
    const long size = std::ftell(*file);
    // Example: limit 1000, size 990, next 20 makes 1010, so it reopens; a failed fopen leaves
    // *file null.
    if (size < 0 || uint64_t(size) + next <= limit) return;
    std::fclose(*file);
    *file = std::fopen(nativePath.c_str(), emptyMode);
}

}  // namespace plat
