// Drawing items of one detection event or one set-up read, together with the
// outline styles their Extra pointers name. A value of this type owns
// everything the items point to; Bind() points the items at this copy's
// styles just before they are handed to the overlay.
#pragma once

#include <array>
#include <cstdint>

#include "qx_strkit.h"

namespace panoctl {

constexpr uint32_t kGreenPen = 0x00FF00;
constexpr uint32_t kRedPen = 0x0000FF;
constexpr int32_t kMaxRegions = 4;

struct RegionItems {
    std::array<QX_STRKIT_DrawItem, kMaxRegions> items{};
    std::array<QX_STRKIT_DrawStyle, kMaxRegions> styles{};
    int32_t count = 0;
    int32_t list = QX_STRKIT_DRAW_REGIONS;

    // The items with Extra naming this object's styles.
    QX_STRKIT_DrawItem* Bind() {
        for (int32_t i = 0; i < kMaxRegions; ++i) items[size_t(i)].Extra = &styles[size_t(i)];
        return items.data();
    }
};

// Any item or record with Left, Top, Right, Bottom words.
template <class Item>
void SetRect(Item& item, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    item.Left = left;
    item.Top = top;
    item.Right = right;
    item.Bottom = bottom;
}

// A hollow outline of that colour.
inline QX_STRKIT_DrawStyle HollowStyle(uint32_t pen) {
    return QX_STRKIT_DrawStyle{pen, 0, 1, 0};
}

}  // namespace panoctl
