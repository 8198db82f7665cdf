#include "record_parameter_sets.h"

#include <cstring>

#include "h264_nal_types.h"

namespace plavex {
namespace {

// The next NAL unit at or after from: its first byte at *begin and its end
// (before the next start code and the zero bytes in front of it) at *end.
// False when only zero bytes lead up to no start code, or others come first.
bool NextUnit(const uint8_t* data, uint32_t length, uint32_t from, uint32_t* begin, uint32_t* end) {
    uint32_t i = from;
    while (i < length && data[i] == 0) ++i;
    if (i >= length || data[i] != 1 || i - from < 2) return false;
    *begin = i + 1;
    uint32_t next = uint32_t(FindStartCode(data, int32_t(length), int32_t(*begin)));
    while (next > *begin && data[next - 1] == 0) --next;
    *end = next;
    return *end > *begin;
}

// Appends one unit behind a 4-byte start code; false when it has no room.
bool AppendUnit(uint8_t* to, uint32_t* fill, const uint8_t* unit, uint32_t n) {
    if (*fill + sizeof kStartCode + n > CRecordParameterSets::kMaxBytes) return false;
    std::memcpy(to + *fill, kStartCode, sizeof kStartCode);
    std::memcpy(to + *fill + sizeof kStartCode, unit, n);
    *fill += uint32_t(sizeof kStartCode) + n;
    return true;
}

}  // namespace

// The SPS units go first whatever order the frame has them in: a decoder
// reads a PPS only once the SPS it names is known.
void CRecordParameterSets::Note(const uint8_t* frame, uint32_t length) {
    if (frame == nullptr) return;
    if (length > kScanBytes) length = kScanBytes;
    uint8_t sps[kMaxBytes], pps[kMaxBytes];
    uint32_t spsFill = 0, ppsFill = 0;
    uint32_t at = 0, begin = 0, end = 0;
    while (NextUnit(frame, length, at, &begin, &end)) {
        const int type = frame[begin] & 0x1F;
        if (type != kNalSps && type != kNalPps && type != kNalSei && type != kNalDelimiter) break;
        // A unit cut by the scan's end is not kept.
        if (end == length && length == kScanBytes) break;
        if (type == kNalSps && !AppendUnit(sps, &spsFill, frame + begin, end - begin)) return;
        if (type == kNalPps && !AppendUnit(pps, &ppsFill, frame + begin, end - begin)) return;
        at = end;
    }
    if (spsFill == 0 || ppsFill == 0 || spsFill + ppsFill > kMaxBytes) return;
    std::memcpy(bytes_, sps, spsFill);
    std::memcpy(bytes_ + spsFill, pps, ppsFill);
    length_ = spsFill + ppsFill;
}

bool CRecordParameterSets::StartsWithSps(const uint8_t* frame, uint32_t length) {
    uint32_t begin = 0, end = 0;
    if (frame == nullptr) return false;
    if (length > kScanBytes) length = kScanBytes;
    return NextUnit(frame, length, 0, &begin, &end) && (frame[begin] & 0x1F) == kNalSps;
}

}  // namespace plavex
