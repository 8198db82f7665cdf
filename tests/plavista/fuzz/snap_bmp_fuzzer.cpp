// Any bytes read as a snapshot either are refused or describe pixel rows
// that lie wholly inside them.
#include <cstdint>
#include <cstdlib>

#include "plavista/snap_bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plavista::SnapPicture p;
    if (!plavista::ReadSnapPicture(data, size, &p)) return 0;
    if (p.pixelOffset + p.stride * static_cast<size_t>(p.height) > size) std::abort();
    // Touch the last pixel byte: the sanitizer sees any overrun.
    volatile uint8_t last = data[p.pixelOffset + p.stride * (p.height - 1) + p.width * 3 - 1];
    (void)last;
    return 0;
}
