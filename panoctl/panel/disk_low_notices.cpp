/*
 * Reports each slot's low-disk notice as due only once until it is rearmed, keeping one atomic bit
 * per slot. Slots outside 0..31 are always due.
 */
#include "panel/disk_low_notices.h"

namespace panoctl {
namespace {

bool InRange(int32_t slot) {
    return slot >= 0 && slot < 32;
}

}  // namespace

bool DiskLowNotices::Due(int32_t slot) {
    if (!InRange(slot)) return true;
    const uint32_t bit = uint32_t(1) << slot;
    // fetch_or sets the bit and returns its old value in one step, so threads racing on one slot
    // see it due only once.
    return (shown_.fetch_or(bit) & bit) == 0;
}

void DiskLowNotices::Rearm(int32_t slot) {
    if (InRange(slot)) shown_.fetch_and(~(uint32_t(1) << slot));
}

}  // namespace panoctl
