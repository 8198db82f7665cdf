// The order of the deferred deblocking pass: a macroblock is filtered after
// its left neighbour and after the row above reached the macroblock above
// and right of it (whose left edge changes the samples above this one).
// Rows go in chunks of a few macroblocks that any worker may take, so a
// worker the system stops for a while holds up one chunk, not every row
// after its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace h264 {

constexpr uint32_t kDeblockChunk = 8;

struct DeblockChunk {
    uint32_t row, from, to;  // macroblocks from..to-1 of the row
};

class DeblockWavefront {
public:
    // Room for pictures of up to `rows` macroblock rows; false when it fails.
    bool Allocate(uint32_t rows);
    // A new pass over a picture (no worker is in the pass); false when the
    // picture has more rows than allocated.
    bool Start(uint32_t widthMbs, uint32_t heightMbs);
    // Whether the chunk's own macroblocks are in the picture yet (the pass
    // may run while slices are still reconstructing).
    using Reconstructed = bool (*)(const void* arg, const DeblockChunk& chunk);
    // Takes a chunk whose dependencies are filtered and whose macroblocks
    // are reconstructed; false when none is ready now. `lowRow` is the
    // caller's hint of the first unfinished row.
    bool Claim(uint32_t* lowRow, DeblockChunk* chunk, Reconstructed reconstructed, const void* arg);
    // The chunk is filtered: its row moves on and the progress count grows.
    void Publish(const DeblockChunk& chunk);
    bool Finished() const;
    // Grows with every published chunk.
    uint32_t Progress() const { return progress_.load(); }

private:
    std::unique_ptr<std::atomic<uint32_t>[]> done_;  // macroblocks filtered per row
    std::unique_ptr<std::atomic<bool>[]> busy_;      // a worker holds the row's next chunk
    std::atomic<uint32_t> progress_{0};
    uint32_t rows_ = 0, width_ = 0, height_ = 0;
};

}  // namespace h264
