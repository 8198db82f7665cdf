/*
 * Reads result blocks as a little-endian count word followed by fixed-size records. The records
 * read are bounded both by the count limits and by the bytes actually given. ParseTargets and
 * ParseFaces produce plain records. BuildTargetItems and BuildFaceItems turn those into overlay
 * items with their own green hollow style, and Bind sets the items' Extra pointers once the set
 * sits at its final address.
 */
#include "detect/detection_parse.h"

#include <algorithm>
#include <cstring>

#include "detect/region_items.h"

namespace panoctl {
namespace {

// Bytes are assembled low byte first, so the result does not depend on host byte order or on the
// record's alignment.
int32_t Int32At(const uint8_t* at) {
    return int32_t(uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 |
                   uint32_t(at[3]) << 24);
}

// Sign-extends, so bytes FF FF read as -1, while Uint16At reads them as 65535.
int16_t Int16At(const uint8_t* at) {
    return int16_t(uint16_t(at[0] | at[1] << 8));
}

uint16_t Uint16At(const uint8_t* at) {
    return uint16_t(at[0] | at[1] << 8);
}

// The records of a block whose count is 1..most, limited to those the block
// holds whole; 0 when the count is out of range.
int32_t RecordsHeld(const uint8_t* data, size_t length, int32_t most, size_t recordBytes) {
    const int32_t count = ResultCount(data, length);
    if (count < 1 || count > most) return 0;
    // length is at least 4 here, because shorter blocks gave count 0 above. A count of 10 with 4 +
    // 3*256 bytes reads only 3 target records.
    const size_t whole = (length - 4) / recordBytes;
    return int32_t(std::min<size_t>(size_t(count), whole));
}

int32_t Clamp(int64_t v, int32_t low, int32_t high) {
    return int32_t(std::clamp<int64_t>(v, low, high));
}

}  // namespace

int32_t ResultCount(const uint8_t* data, size_t length) {
    if (data == nullptr || length < 4) return 0;
    return Int32At(data);
}

std::vector<TargetRecord> ParseTargets(const uint8_t* data, size_t length) {
    const int32_t held = RecordsHeld(data, length, kMaxTargets, kTargetRecordBytes);
    std::vector<TargetRecord> targets(size_t(held), TargetRecord{});
    for (int32_t i = 0; i < held; ++i) {
        const uint8_t* r = data + 4 + size_t(i) * kTargetRecordBytes;
        TargetRecord& t = targets[size_t(i)];
        // Each 256-byte target record holds its box as four 16-bit words from offset 20, the point
        // count at 36, and x,y word pairs from 40.
        for (int k = 0; k < 4; ++k) t.box[k] = Int16At(r + 20 + 2 * k);
        // The clamp keeps the loop inside both the 40-entry array and the record: the last pair
        // read ends at byte 40 + 4*40 = 200 of 256.
        t.pointCount = std::clamp(Int32At(r + 36), 0, kMaxTargetPoints);
        for (int32_t p = 0; p < t.pointCount; ++p) {
            t.points[p][0] = Uint16At(r + 40 + 4 * p);
            t.points[p][1] = Uint16At(r + 42 + 4 * p);
        }
    }
    return targets;
}

FaceBox FaceBoxOf(int32_t x, int32_t y, int32_t s) {
    // Worked example with x=100, y=100, s=50: w=60, h=54 and half=(114*3/4)/2=42. That gives left
    // 58, right 142, top 46 (h above) and bottom 160 (w below).
    const int64_t w = int64_t(s) * 120 / 100;
    const int64_t h = w * 90 / 100;
    const int64_t half = (w + h) * 3 / 4 / 2;
    FaceBox box{};
    box.left = Clamp(int64_t(x) - half, 0, kFaceGridWidth - 1);
    box.right = Clamp(int64_t(x) + half, 0, kFaceGridWidth - 1);
    box.top = Clamp(int64_t(y) - h, 0, kFaceGridHeight - 1);
    box.bottom = Clamp(int64_t(y) + w, 0, kFaceGridHeight - 1);
    // A box narrower or shorter than one unit after clamping becomes all zeros with valid false.
    // For example, x=-500 with s=10 clamps both left and right to 0.
    box.valid = box.right - box.left >= 1 && box.bottom - box.top >= 1;
    if (!box.valid) box = FaceBox{};
    return box;
}

std::vector<FaceBox> ParseFaces(const uint8_t* data, size_t length) {
    const int32_t held = RecordsHeld(data, length, kMaxFaces, kFaceRecordBytes);
    std::vector<FaceBox> faces(size_t(held), FaceBox{});
    for (int32_t i = 0; i < held; ++i) {
        const uint8_t* r = data + 4 + size_t(i) * kFaceRecordBytes;
        // Reads x, y and size at offsets 16, 20 and 24 of each 48-byte face record.
        faces[size_t(i)] = FaceBoxOf(Int32At(r + 16), Int32At(r + 20), Int32At(r + 24));
    }
    return faces;
}

QX_STRKIT_TargetItem* TargetItems::Bind() {
    // Call this after the last change to the vector or the struct. A resize, copy or move would
    // leave Extra naming another object's style.
    for (QX_STRKIT_TargetItem& item : items) item.Extra = &style;
    return items.data();
}

QX_STRKIT_FaceItem* FaceItems::Bind() {
    for (QX_STRKIT_FaceItem& item : items) item.Extra = &style;
    return items.data();
}

TargetItems BuildTargetItems(const std::vector<TargetRecord>& targets) {
    TargetItems out;
    out.style = HollowStyle(kGreenPen);
    out.items.resize(targets.size());
    for (size_t i = 0; i < targets.size(); ++i) {
        QX_STRKIT_TargetItem& item = out.items[i];
        // The memset clears every field not set below. Kept receives the raw point count in its
        // first four bytes, followed by the point pairs.
        std::memset(&item, 0, sizeof item);
        const TargetRecord& t = targets[i];
        SetRect(item, t.box[0], t.box[1], t.box[2], t.box[3]);
        std::memcpy(item.Kept, &t.pointCount, 4);
        std::memcpy(item.Kept + 4, t.points, sizeof t.points);
        item.Valid = 1;
        item.Kind = 2;
    }
    return out;
}

FaceItems BuildFaceItems(const std::vector<FaceBox>& faces) {
    FaceItems out;
    out.style = HollowStyle(kGreenPen);
    out.items.resize(faces.size());
    for (size_t i = 0; i < faces.size(); ++i) {
        QX_STRKIT_FaceItem& item = out.items[i];
        std::memset(&item, 0, sizeof item);
        // An invalid face stays an all-zero item with Valid 0, so item i always matches face i.
        if (!faces[i].valid) continue;
        SetRect(item, faces[i].left, faces[i].top, faces[i].right, faces[i].bottom);
        item.Valid = 1;
        item.Kind = 2;
    }
    return out;
}

}  // namespace panoctl
