#include "record_parameter_sets.h"

#include <cstring>

namespace plavex {
namespace {

constexpr int kNalSei = 6;
constexpr int kNalSps = 7;
constexpr int kNalPps = 8;
constexpr int kNalDelimiter = 9;
constexpr uint8_t kStartCode[4] = {0, 0, 0, 1};

// The next NAL unit at or after from: its first byte at *begin and its end
// (before the next start code and the zero bytes in front of it) at *end.
// False when only zero bytes lead up to no start code, or others come first.
bool NextUnit(const uint8_t* data, uint32_t length, uint32_t from, uint32_t* begin, uint32_t* end) {
    uint32_t i = from;
    while (i < length && data[i] == 0) ++i;
    if (i >= length || data[i] != 1 || i - from < 2) return false;
    *begin = i + 1;
    uint32_t next = *begin;
    while (next + 2 < length && !(data[next] == 0 && data[next + 1] == 0 && data[next + 2] == 1))
        ++next;
    if (next + 2 >= length) next = length;
    while (next > *begin && data[next - 1] == 0) --next;
    *end = next;
    return *end > *begin;
}

}  // namespace

void CRecordParameterSets::Note(const uint8_t* frame, uint32_t length) {
    if (frame == nullptr) return;
    if (length > kScanBytes) length = kScanBytes;
    uint8_t found[kMaxBytes];
    uint32_t fill = 0;
    bool sps = false, pps = false;
    uint32_t at = 0, begin = 0, end = 0;
    while (NextUnit(frame, length, at, &begin, &end)) {
        const int type = frame[begin] & 0x1F;
        if (type != kNalSps && type != kNalPps && type != kNalSei && type != kNalDelimiter) break;
        // A unit cut by the scan's end, or one past the room, is not kept.
        if (end == length && length == kScanBytes) break;
        if (type == kNalSps || type == kNalPps) {
            const uint32_t n = end - begin;
            if (fill + sizeof kStartCode + n > kMaxBytes) return;
            std::memcpy(found + fill, kStartCode, sizeof kStartCode);
            std::memcpy(found + fill + sizeof kStartCode, frame + begin, n);
            fill += uint32_t(sizeof kStartCode) + n;
            sps |= type == kNalSps;
            pps |= type == kNalPps;
        }
        at = end;
    }
    if (!sps || !pps) return;
    std::memcpy(bytes_, found, fill);
    length_ = fill;
}

bool CRecordParameterSets::StartsWithSps(const uint8_t* frame, uint32_t length) {
    uint32_t begin = 0, end = 0;
    if (frame == nullptr) return false;
    if (length > kScanBytes) length = kScanBytes;
    return NextUnit(frame, length, 0, &begin, &end) && (frame[begin] & 0x1F) == kNalSps;
}

}  // namespace plavex
