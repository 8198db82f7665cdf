#include "context/aligned_frame_buffer.h"

#include <cstdlib>

namespace strevo {

AlignedFrameBuffer::AlignedFrameBuffer(uint32_t capacity) : capacity_(capacity) {
    (void)unset_;
    if (capacity <= UINT32_MAX - 16) {
        auto* block = static_cast<uint8_t*>(calloc(size_t(capacity) + 16, 1));
        if (block != nullptr) {
            // The next 16-byte boundary strictly above the block start; the
            // distance (1..16) sits in the byte before the data.
            uintptr_t distance = 16 - (reinterpret_cast<uintptr_t>(block) & 15);
            data_ = block + distance;
            data_[-1] = uint8_t(distance);
        }
    }
    Reset();
}

AlignedFrameBuffer::~AlignedFrameBuffer() {
    if (data_ != nullptr) free(data_ - data_[-1]);
}

void AlignedFrameBuffer::Reset() {
    if (data_ == nullptr) return;
    for (uintptr_t& word : words_) word = 0;
    words_[kCursorWord] = reinterpret_cast<uintptr_t>(data_);
}

}  // namespace strevo
