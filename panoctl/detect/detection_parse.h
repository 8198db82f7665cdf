// The camera's analysis results as they arrive in events 17 (targets) and
// 18 (faces), turned into overlay items per event: nothing is kept between
// events, so the sixteen channels' raising threads share no store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "qx_strkit.h"

namespace panoctl {

constexpr int32_t kMaxTargets = 64;
constexpr int32_t kMaxTargetPoints = 40;
constexpr int32_t kMaxFaces = 50;
constexpr size_t kTargetRecordBytes = 256;
constexpr size_t kFaceRecordBytes = 48;
// The blocks the streaming library hands with each event: a count word and
// the largest number of records.
constexpr size_t kTargetBlockBytes = 4 + kMaxTargets * kTargetRecordBytes;
constexpr size_t kFaceBlockBytes = 4 + kMaxFaces * kFaceRecordBytes;
constexpr int32_t kPanelErrCount = int32_t(0xA1888010);
constexpr int32_t kFaceGridWidth = 352;
constexpr int32_t kFaceGridHeight = 288;

struct TargetRecord {
    int32_t box[4];  // left, top, right, bottom
    int32_t pointCount;
    uint16_t points[kMaxTargetPoints][2];
};

struct FaceBox {
    int32_t left, top, right, bottom;
    bool valid;
};

// The count word of a result block (0 when the block is too short for it).
int32_t ResultCount(const uint8_t* data, size_t length);
// The targets of an event-17 block; empty unless its count is 1..64. Only
// the records the block holds whole are read.
std::vector<TargetRecord> ParseTargets(const uint8_t* data, size_t length);
// The face box of a face centred at (x, y) of size s on the 352 x 288 grid,
// in 64-bit arithmetic so that no camera value can overflow it.
FaceBox FaceBoxOf(int32_t x, int32_t y, int32_t s);
// The faces of an event-18 block; empty unless its count is 1..50.
std::vector<FaceBox> ParseFaces(const uint8_t* data, size_t length);

// Items of list 5 and 7 with the style their Extra pointers name; Bind()
// points them at this copy's style.
struct TargetItems {
    std::vector<QX_STRKIT_TargetItem> items;
    QX_STRKIT_DrawStyle style{};
    QX_STRKIT_TargetItem* Bind();
};
struct FaceItems {
    std::vector<QX_STRKIT_FaceItem> items;
    QX_STRKIT_DrawStyle style{};
    QX_STRKIT_FaceItem* Bind();
};

TargetItems BuildTargetItems(const std::vector<TargetRecord>& targets);
// One item per face record of the event (an invalid box stays zero).
FaceItems BuildFaceItems(const std::vector<FaceBox>& faces);

}  // namespace panoctl
