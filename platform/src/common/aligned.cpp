#include "platform/aligned.h"

#include <cstdint>
#include <cstdlib>

namespace plat {

// The byte in front of the returned address holds its distance from the
// heap block (1..16), so AlignedFree finds the block without a table.
void* AlignedCalloc(size_t size) {
    if (size > SIZE_MAX - 16) return nullptr;
    auto* raw = static_cast<uint8_t*>(std::calloc(1, size + 16));
    if (raw == nullptr) return nullptr;
    const uintptr_t misalign = reinterpret_cast<uintptr_t>(raw) & 15;
    const size_t shift = misalign == 0 ? 16 : 16 - misalign;
    uint8_t* block = raw + shift;
    block[-1] = static_cast<uint8_t>(shift);
    return block;
}

void AlignedFree(void* block) {
    if (block == nullptr) return;
    auto* p = static_cast<uint8_t*>(block);
    std::free(p - p[-1]);
}

bool ScratchBuffer::Reserve(size_t size) {
    if (size <= size_ && bytes_ != nullptr) return true;
    if (size > SIZE_MAX - step_) {
        Release();
        return false;
    }
    const size_t rounded = size == 0 ? step_ : (size + step_ - 1) / step_ * step_;
    Release();
    bytes_ = static_cast<uint8_t*>(AlignedCalloc(rounded));
    if (bytes_ == nullptr) return false;
    size_ = rounded;
    return true;
}

void ScratchBuffer::Release() {
    AlignedFree(bytes_);
    bytes_ = nullptr;
    size_ = 0;
}

}  // namespace plat
