// Zeroed 16-byte aligned blocks (the SIMD kernels and media buffers rely on
// the alignment), and a scratch block that grows with what it must hold.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

// size zeroed bytes at a 16-byte aligned address, or NULL.
void* AlignedCalloc(size_t size);
// Frees a block from AlignedCalloc; NULL does nothing.
void AlignedFree(void* block);
// Lets the system back the untouched pages of a large block with large
// pages where it offers them (Linux transparent huge pages), so that the
// first touch of, say, a picture pool costs a few page faults instead of
// thousands. Only a hint: elsewhere it does nothing.
void AdviseLargePages(void* block, size_t size);

// Room for the largest item seen so far (a frame read from a file, a key
// frame assembled with its parameter sets), made with the first and grown in
// whole steps: the bytes held are not kept when it grows, since each item is
// written whole. Aligned and zeroed when made.
class ScratchBuffer {
public:
    explicit ScratchBuffer(size_t step = 65536) : step_(step) {}
    ~ScratchBuffer() { Release(); }
    ScratchBuffer(const ScratchBuffer&) = delete;
    ScratchBuffer& operator=(const ScratchBuffer&) = delete;

    // Room for at least `size` bytes (at least one step, so an empty item
    // still has an address); false when memory runs out, the buffer then
    // empty.
    bool Reserve(size_t size);
    void Release();
    uint8_t* Data() const { return bytes_; }
    size_t Size() const { return size_; }

private:
    size_t step_;
    uint8_t* bytes_ = nullptr;
    size_t size_ = 0;
};

}  // namespace plat
