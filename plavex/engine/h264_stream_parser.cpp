/*
 * Splits a caller's buffer, which only grows between calls, into units. ScanUnit slides a
 * four-byte window over the bytes and ends a unit where a slice's first_mb_in_slice does not rise,
 * or where a parameter set or delimiter follows earlier content. It keeps its position in scan_
 * while more data is needed. Parse resets scan_ after each unit, so the caller must drop consumed
 * bytes before the next call. Parameter units are stored. IDR units are copied behind the stored
 * sets into assembly_, and any other unit is handed as a pointer into the caller's data.
 */
#include "h264_stream_parser.h"

#include <cstring>

#include "h264_nal_types.h"
#include "platform/aligned.h"
#include "qx_player.h"

namespace plavex {
namespace {

// A byte 2 that is not zero means a three-byte start code with the header at 3; otherwise the
// header follows a four-byte code at 4. It gives -1 when the header lies past length.
int UnitNalType(const uint8_t* unit, int32_t length) {
    const int32_t at = (length > 2 && unit[2] != 0) ? 3 : 4;
    return at < length ? (unit[at] & 0x1F) : -1;
}

}  // namespace

// Counts the leading zeros, then reads zeros + 1 bits from the first one and subtracts 1. For
// example, 1 gives 0, 011 gives 3 - 1 = 2, and 00100 gives 4 - 1 = 3.
bool ReadFirstMbInSlice(const uint8_t* data, int32_t available, uint32_t* value) {
    const int64_t bits = available > 4 ? 32 : static_cast<int64_t>(available) * 8;
    auto bit = [data](int k) { return (data[k >> 3] >> (7 - (k & 7))) & 1u; };
    int zeros = 0;
    while (zeros < bits && bit(zeros) == 0) ++zeros;
    // Sixteen zeros need 33 bits. The value 0 is never above the last first_mb, so ScanUnit takes
    // it as the start of a new picture.
    if (zeros >= 16) {
        // No code fits 32 bits; a broken header starts a new picture.
        *value = 0;
        return true;
    }
    if (zeros >= bits || 2 * zeros + 1 > bits) return false;
    uint32_t code = 0;
    for (int k = zeros; k < 2 * zeros + 1; ++k) code = (code << 1) | bit(k);
    *value = code - 1u;
    return true;
}

CH264StreamParser::~CH264StreamParser() {
    Close();
}

int32_t CH264StreamParser::Close() {
    assembly_.Release();
    sps_.length = ppsA_.length = ppsB_.length = sei_.length = 0;
    ppsCount_ = 0;
    scan_ = ScanState{};
    return 0;
}

// End of the first unit in data, or -1 when the data ends first. The scan
// resumes where the previous call stopped, since the caller only appends.
int32_t CH264StreamParser::ScanUnit(const uint8_t* data, int32_t length) {
    // Fewer than five bytes cannot hold a start code, a header and a slice byte.
    if (length < 5) return -1;
    // A buffer shorter than the saved position no longer extends the scanned one, so the scan
    // starts over.
    if (scan_.pos > length) scan_ = ScanState{};
    for (int32_t i = scan_.pos; i < length; ++i) {
        // The mask keeps the three start-code bytes and the five type bits of the header. For
        // example, 0x105 is 00 00 01 followed by an IDR header of any nal_ref_idc, and data[i] is
        // the first slice-header byte.
        const uint32_t v = scan_.window & 0xFFFFFF1Fu;
        if (v == 0x101 || v == 0x105) {
            uint32_t firstMb = 0;
            if (!ReadFirstMbInSlice(data + i, length - i, &firstMb)) {
                // The window is not shifted for i, so the resumed scan tests the same header
                // again.
                scan_.pos = i;
                return -1;
            }
            // i - 4 is the first byte of this unit's three-byte start code, so the new picture
            // begins there.
            if (scan_.seen && firstMb <= scan_.lastFirstMb) return i - 4;
            scan_.lastFirstMb = firstMb;
            scan_.seen = true;
        } else if (v == 0x107 || v == 0x108 || v == 0x109) {
            if (scan_.seen) return i - 4;
            scan_.seen = true;
        }
        scan_.window = (scan_.window << 8) | data[i];
        // Cuts a unit that has reached kMaxUnit bytes without a boundary. The flag reaches the
        // caller through Parse.
        if (i == kMaxUnit + 3) {
            scan_.cut = true;
            return kMaxUnit;
        }
    }
    scan_.pos = length;
    return -1;
}

void CH264StreamParser::StoreNal(int type, const uint8_t* nal, uint32_t length) {
    // A unit that does not fit with its four-byte start code is ignored, so the earlier copy
    // stays. The PPS slots alternate, which keeps the two latest.
    if (length + sizeof(kStartCode) > kMaxStoredNal) return;
    Store* slot = nullptr;
    if (type == kNalSps) slot = &sps_;
    if (type == kNalSei) slot = &sei_;
    if (type == kNalPps) slot = (ppsCount_++ % 2 == 0) ? &ppsA_ : &ppsB_;
    if (slot == nullptr) return;
    std::memcpy(slot->bytes, kStartCode, sizeof(kStartCode));
    std::memcpy(slot->bytes + sizeof(kStartCode), nal, length);
    slot->length = length + sizeof(kStartCode);
}

// A parameter-set unit may carry further NAL units (an SEI after a PPS);
// each is stored on its own so that none hides another.
void CH264StreamParser::StoreParameterNals(const uint8_t* unit, int32_t length) {
    int32_t at = FindStartCode(unit, length, 0);
    while (at < length) {
        const int32_t begin = at + 3;
        const int32_t next = FindStartCode(unit, length, begin);
        int32_t end = next;
        while (end > begin && unit[end - 1] == 0) --end;
        if (end > begin) StoreNal(unit[begin] & 0x1F, unit + begin, end - begin);
        at = next;
    }
}

void CH264StreamParser::HandIdr(const uint8_t* unit, int32_t length, ParsedFrame* out) {
    // The unit is handed alone if the assembled size exceeds kAssemblyBytes or cannot be reserved.
    // Otherwise the order is SPS, both PPS, SEI, then the IDR, and empty slots add nothing. The
    // next IDR overwrites the buffer.
    out->frame = unit;
    out->frameLength = length;
    out->keyFrame = 1;
    const Store* sets[] = {&sps_, &ppsA_, &ppsB_, &sei_};
    uint32_t total = static_cast<uint32_t>(length);
    for (const Store* s : sets) total += s->length;
    if (total > kAssemblyBytes || !assembly_.Reserve(total)) return;
    uint32_t fill = 0;
    for (const Store* s : sets) {
        std::memcpy(assembly_.Data() + fill, s->bytes, s->length);
        fill += s->length;
    }
    std::memcpy(assembly_.Data() + fill, unit, static_cast<size_t>(length));
    out->frame = assembly_.Data();
    out->frameLength = static_cast<int32_t>(total);
}

int32_t CH264StreamParser::Parse(const uint8_t* data, int32_t length, ParsedFrame* out,
                                 int32_t recording) {
    // An empty call returns -1 because ScanUnit needs at least five bytes; -1 always means more
    // data is needed.
    if (length < 0 || out == nullptr || (data == nullptr && length > 0)) {
        return QX_PLAYER_ERR_INVALID_ARG;
    }
    *out = ParsedFrame{};
    const int32_t end = ScanUnit(data, length);
    if (end < 0) return -1;
    out->cut = scan_.cut;
    scan_ = ScanState{};
    // The caller advances by consumed; parameter units set no frame and hand nothing.
    out->consumed = end;
    const int type = UnitNalType(data, end);
    if (type == kNalIdr) {
        HandIdr(data, end, out);
    } else if (type == kNalSei || type == kNalSps || type == kNalPps) {
        StoreParameterNals(data, end);
    } else {
        out->frame = data;
        out->frameLength = end;
    }
    return 0;
}

}  // namespace plavex
