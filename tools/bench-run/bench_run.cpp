#include "bench_run.h"

#include <cstdio>

namespace benchrun {

void PrintPictureRate(int pictures, double seconds) {
    std::printf("%d pictures, %.4f s, %.2f pictures/s\n", pictures, seconds,
                seconds > 0 ? pictures / seconds : 0.0);
}

}  // namespace benchrun
