/*
 * Each Parse call looks for a start marker, drops any bytes before it, then walks the segments
 * from a position kept in scan_. It returns one picture, a count of bytes to drop, or -1 to wait
 * for more bytes. Open and Close reset the walk, and Rescan forgets it.
 */
#include "mjpeg_stream_parser.h"

#include "qx_player.h"

namespace plavex {
namespace {

constexpr uint8_t kSoi = 0xD8;
constexpr uint8_t kEoi = 0xD9;
constexpr uint8_t kSos = 0xDA;

bool IsStandalone(uint8_t marker) {
    // TEM and the restart markers carry no length field.
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// Offset of the first FF D8 at or after from; when none, the offset from
// which the bytes may still begin one (a trailing FF).
int32_t FindSoi(const uint8_t* data, int32_t length, bool* found) {
    for (int32_t i = 0; i + 1 < length; ++i) {
        if (data[i] == 0xFF && data[i + 1] == kSoi) {
            *found = true;
            return i;
        }
    }
    *found = false;
    // A trailing FF is kept, so a start marker split across two calls is still found.
    return (length > 0 && data[length - 1] == 0xFF) ? length - 1 : length;
}

}  // namespace

int32_t CMjpegStreamParser::Open() {
    scan_ = ScanState{};
    pictures_ = 0;
    return 0;
}

int32_t CMjpegStreamParser::Close() {
    scan_ = ScanState{};
    return 0;
}

// Entropy-coded data ends at an FF that is neither stuffing (FF 00) nor a
// restart marker.
CMjpegStreamParser::Step CMjpegStreamParser::WalkScanData(const uint8_t* data, int32_t length) {
    // Resumes where the last call stopped, so grown input is not rescanned.
    int32_t i = scan_.pos;
    for (; i + 1 < length; ++i) {
        if (data[i] != 0xFF) continue;
        const uint8_t next = data[i + 1];
        // Stuffing, restart markers and FF fill bytes stay inside the scan.
        if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == 0xFF) continue;
        scan_.pos = i;
        scan_.inScan = false;
        return Step::kDone;
    }
    scan_.pos = i;
    return Step::kNeedData;
}

CMjpegStreamParser::Step CMjpegStreamParser::Walk(const uint8_t* data, int32_t length,
                                                  int32_t* end) {
    for (;;) {
        if (scan_.inScan && WalkScanData(data, length) == Step::kNeedData) return Step::kNeedData;
        int32_t q = scan_.pos;
        if (q >= length) return Step::kNeedData;
        if (data[q] != 0xFF) {
            *end = q;
            return Step::kBroken;
        }
        while (q < length && data[q] == 0xFF) ++q;  // fill bytes
        if (q >= length) return Step::kNeedData;
        const uint8_t marker = data[q];
        if (marker == kEoi) {
            *end = q + 1;
            return Step::kDone;
        }
        // A new start marker, or FF 00 outside a scan, breaks the picture. end is the FF before
        // it, so the next call starts there.
        if (marker == kSoi || marker == 0x00) {
            *end = q - 1;
            return Step::kBroken;
        }
        if (IsStandalone(marker)) {
            scan_.pos = q + 1;
            continue;
        }
        if (q + 2 >= length) return Step::kNeedData;
        // The length counts its own two bytes; a marker at q = 10 with length 16 moves to 27.
        const int32_t segment = (data[q + 1] << 8) | data[q + 2];
        if (segment < 2) {
            *end = q + 1;
            return Step::kBroken;
        }
        const int32_t next = q + 1 + segment;
        if (next > length) return Step::kNeedData;
        scan_.pos = next;
        // Entropy-coded data follows only a start-of-scan header.
        scan_.inScan = marker == kSos;
    }
}

int32_t CMjpegStreamParser::Parse(const uint8_t* data, int32_t length, ParsedFrame* out,
                                  int32_t recording) {
    if (data == nullptr || length < 1 || out == nullptr) return QX_PLAYER_ERR_INVALID_ARG;
    *out = ParsedFrame{};
    bool found = false;
    const int32_t start = FindSoi(data, length, &found);
    // A start found past offset 0 drops everything before it.
    if (start > 0) {
        // Bytes before a start marker belong to no picture.
        scan_ = ScanState{};
        out->consumed = start;
        return 0;
    }
    if (!found) return -1;
    int32_t end = 0;
    const Step step = Walk(data, length, &end);
    if (step == Step::kNeedData) {
        // scan_ keeps its position, so the next call must present the same bytes from the start
        // marker, with more appended.
        if (length < kMaxPicture) return -1;
        scan_ = ScanState{};
        out->consumed = length;  // too large: dropped whole
        return 0;
    }
    scan_ = ScanState{};
    if (step == Step::kBroken || end > kMaxPicture) {
        // At least the two start-marker bytes are dropped, so the caller always advances.
        out->consumed = end > 2 ? end : 2;
        return 0;
    }
    out->consumed = end;
    out->frame = data;
    out->frameLength = end;
    // Every JPEG picture stands alone, so each one is marked as a key frame.
    out->keyFrame = 1;
    out->firstFlag = 1;
    ++pictures_;
    return 0;
}

}  // namespace plavex
