// Which prediction lists a macroblock's partitions use, as the boundary
// strength code asks it before taking its list-0 shortcuts.
#pragma once

#include <cstdint>
#include <cstring>

#include "mb_records.h"

namespace h264 {

// Every partition uses list 0 and none uses list 1 (the macroblocks of P
// slices).
inline bool ListZeroOnly(const MbMotionRecord* r) {
    uint32_t l0, l1;
    std::memcpy(&l0, r->refIdxL0, 4);
    std::memcpy(&l1, r->refIdxL1, 4);
    const uint32_t notL0 = ~l0;  // a zero byte where an index is 255
    const bool l0Everywhere = ((notL0 - 0x01010101u) & ~notL0 & 0x80808080u) == 0;
    return l0Everywhere && l1 == 0xFFFFFFFFu;
}

}  // namespace h264
