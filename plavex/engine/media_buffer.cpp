/*
 * Allocates zeroed, aligned storage; a failed allocation leaves storage null and capacity 0.
 */
#include "media_buffer.h"

#include "platform/aligned.h"

namespace plavex {

CMediaBuffer::CMediaBuffer(uint32_t capacity) {
    storage_ = static_cast<uint8_t*>(plat::AlignedCalloc(capacity));
    capacity_ = storage_ != nullptr ? capacity : 0;
    frame.data = storage_;
}

CMediaBuffer::~CMediaBuffer() {
    plat::AlignedFree(storage_);
}

void CMediaBuffer::Reset() {
    // The data pointer returns to the buffer's own storage, which is null for buffers without one.
    frame = MediaFrameRecord{};
    frame.data = storage_;
}

void CVideoFrameBuffer::Reset() {
    picture = QX_PLAYER_FrameInfo{};
    CMediaBuffer::Reset();
}

void CVideoFrameBuffer::Copy(const CVideoFrameBuffer& other) {
    CMediaBuffer::Copy(other);
    picture = other.picture;
}

}  // namespace plavex
