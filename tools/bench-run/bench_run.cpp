#include "bench_run.h"

#include <cstdio>

namespace benchrun {

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* data) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t chunk[1 << 16];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        data->insert(data->end(), chunk, chunk + n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

void PrintPictureRate(int pictures, double seconds) {
    std::printf("%d pictures, %.4f s, %.2f pictures/s\n", pictures, seconds,
                seconds > 0 ? pictures / seconds : 0.0);
}

}  // namespace benchrun
