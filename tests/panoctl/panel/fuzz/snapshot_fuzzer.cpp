// Any bytes the streaming library could hand over as a snapshot: a picture
// the check accepts has every pixel row inside those bytes.
#include <cstdint>
#include <cstdlib>

#include "panel/panel_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    panoctl::SnapshotPicture p;
    if (!panoctl::ReadSnapshotPicture(data, size, &p)) return 0;
    const size_t end = p.pixelOffset + p.stride * size_t(p.height);
    if (end > size || p.stride < size_t(p.width) * 3) std::abort();
    volatile uint8_t last = data[end - 1];
    (void)last;
    return 0;
}
