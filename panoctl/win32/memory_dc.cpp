#include "memory_dc.h"

namespace panoctl {

MemoryDC::MemoryDC(HDC target, const RECT& rect, bool copyBackground) : target_(target) {
    if (::GetDeviceCaps(target, TECHNOLOGY) == DT_RASPRINTER) return;
    // Without the background the picture starts black, as a new bitmap does.
    offscreen_ =
        std::make_unique<wf::MemoryDc>(target, rect, copyBackground ? CLR_INVALID : RGB(0, 0, 0));
}

MemoryDC::~MemoryDC() = default;

}  // namespace panoctl
