// A zeroed buffer whose data start on a 16-byte boundary, with ten
// descriptor words for the frame it holds (the fifth is the data cursor).
// The talk session keeps a pool of them.
#pragma once

#include <cstdint>

namespace strevo {

class AlignedFrameBuffer {
public:
    static constexpr int kDescriptorWords = 10;
    static constexpr int kCursorWord = 4;

    // Data is NULL when the block cannot be allocated, or when capacity + 16
    // does not fit the 32-bit size the buffer keeps.
    explicit AlignedFrameBuffer(uint32_t capacity);
    virtual ~AlignedFrameBuffer();
    AlignedFrameBuffer(const AlignedFrameBuffer&) = delete;
    AlignedFrameBuffer& operator=(const AlignedFrameBuffer&) = delete;

    // Clears the descriptor words and points the cursor at Data (a buffer
    // without data keeps its cursor).
    void Reset();

    uint8_t* Data() const { return data_; }
    uint32_t Capacity() const { return capacity_; }
    uintptr_t Word(int index) const { return words_[index]; }
    void SetWord(int index, uintptr_t value) { words_[index] = value; }
    // The cursor is kept as a descriptor word, an integer like the others.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    uint8_t* Cursor() const { return reinterpret_cast<uint8_t*>(words_[kCursorWord]); }

private:
    uint32_t unset_;  // never read; construction leaves it as it is
    uintptr_t words_[kDescriptorWords] = {};
    uint32_t capacity_ = 0;
    uint8_t* data_ = nullptr;
};

}  // namespace strevo
