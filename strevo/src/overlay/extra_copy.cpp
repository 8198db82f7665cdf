/*
 * Keeps a private copy of an overlay item's Extra block, sized by kind. Assign reuses the buffer
 * when the size is unchanged and makes a new one otherwise. Text and Style return the block only
 * when its size matches their type.
 */
#include "overlay/extra_copy.h"

#include <cstring>

namespace strevo::overlay {

size_t ExtraSizeFor(int32_t kind) {
    if (kind == kKindText) return sizeof(QX_STRKIT_OsdText);
    if (kind == kKindBitmap || kind == kKindFree) return 0;
    // Every other kind, including ellipse, rectangle, line and unknown kinds, carries a style
    // block.
    return sizeof(QX_STRKIT_DrawStyle);
}

void ExtraCopy::Assign(const void* source, int32_t kind) {
    const size_t size = ExtraSizeFor(kind);
    if (source == nullptr || size == 0) {
        Clear();
        return;
    }
    // Same-size blocks reuse the existing buffer and are only overwritten.
    if (size != size_) {
        data_.reset(new unsigned char[size]);
        size_ = size;
    }
    std::memcpy(data_.get(), source, size);
}

void ExtraCopy::Clear() {
    data_.reset();
    size_ = 0;
}

const QX_STRKIT_OsdText* ExtraCopy::Text() const {
    if (size_ != sizeof(QX_STRKIT_OsdText)) return nullptr;
    return reinterpret_cast<const QX_STRKIT_OsdText*>(data_.get());
}

const QX_STRKIT_DrawStyle* ExtraCopy::Style() const {
    if (size_ != sizeof(QX_STRKIT_DrawStyle)) return nullptr;
    return reinterpret_cast<const QX_STRKIT_DrawStyle*>(data_.get());
}

}  // namespace strevo::overlay
