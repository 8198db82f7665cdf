// The drawer's own copy of the block behind an item's Extra pointer: a text
// block for text items, a style for shapes, nothing for bitmaps and free
// slots. Its size follows the item's current kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "qx_strkit.h"

namespace strevo::overlay {

constexpr int32_t kKindEllipse = 1;
constexpr int32_t kKindRectangle = 2;
constexpr int32_t kKindLine = 3;
constexpr int32_t kKindBitmap = 4;
constexpr int32_t kKindText = 5;
constexpr int32_t kKindFree = 7;

// Bytes of Extra an item of that kind carries.
size_t ExtraSizeFor(int32_t kind);

class ExtraCopy {
public:
    // Copies the caller's block for an item of that kind. A kind without a
    // block, or a NULL source, leaves no copy: such items are skipped when
    // drawn. The buffer is made anew whenever the size changes, so a slot
    // that goes from shape to text never writes past a style-sized block.
    void Assign(const void* source, int32_t kind);
    void Clear();
    void* Data() const { return data_.get(); }
    size_t Size() const { return size_; }
    const QX_STRKIT_OsdText* Text() const;
    const QX_STRKIT_DrawStyle* Style() const;

private:
    std::unique_ptr<unsigned char[]> data_;
    size_t size_ = 0;
};

}  // namespace strevo::overlay
