/*
 * Implements the shared reporting: reading the input whole with an error line naming the tool, and
 * printing the picture rate.
 */
#include "bench_run.h"

#include <cstdio>

#include "platform/file.h"

namespace benchrun {

bool ReadInput(const char* tool, const std::string& path, std::vector<uint8_t>* bytes) {
    if (plat::ReadWholeFile(path, bytes)) return true;
    std::fprintf(stderr, "%s: cannot read %s\n", tool, path.c_str());
    return false;
}

void PrintPictureRate(int pictures, double seconds) {
    std::printf("%d pictures, %.4f s, %.2f pictures/s\n", pictures, seconds,
                seconds > 0 ? pictures / seconds : 0.0);
}

}  // namespace benchrun
