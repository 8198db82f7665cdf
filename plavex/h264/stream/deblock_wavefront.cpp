/*
 * Orders the deferred deblocking pass over one picture. Per row it keeps how many macroblocks are
 * filtered (done_) and whether a worker holds the row's next chunk (busy_). Allocate comes first,
 * then Start before each pass with no worker in it, then workers repeat Claim, filter and Publish
 * until Finished.
 */
#include "deblock_wavefront.h"

#include <new>

namespace h264 {

bool DeblockWavefront::Allocate(uint32_t rows) {
    done_.reset(new (std::nothrow) std::atomic<uint32_t>[rows]);
    busy_.reset(new (std::nothrow) std::atomic<bool>[rows]);
    // If either allocation fails, rows_ stays 0 and Start refuses every picture.
    rows_ = done_ && busy_ ? rows : 0;
    return rows_ == rows;
}

bool DeblockWavefront::Start(uint32_t widthMbs, uint32_t heightMbs) {
    if (heightMbs > rows_ || widthMbs == 0 || heightMbs == 0) return false;
    width_ = widthMbs;
    height_ = heightMbs;
    for (uint32_t y = 0; y < heightMbs; ++y) {
        done_[y].store(0, std::memory_order_relaxed);
        busy_[y].store(false, std::memory_order_relaxed);
    }
    progress_.fetch_add(1);
    return true;
}

bool DeblockWavefront::Claim(uint32_t* lowRow, DeblockChunk* chunk, Reconstructed reconstructed,
                             const void* arg) {
    while (*lowRow < height_ && done_[*lowRow].load(std::memory_order_acquire) >= width_) ++*lowRow;
    for (uint32_t y = *lowRow; y < height_; ++y) {
        if (busy_[y].load(std::memory_order_relaxed)) continue;
        bool idle = false;
        // Only the worker whose exchange turns busy_ from false to true takes the row.
        if (!busy_[y].compare_exchange_strong(idle, true)) continue;
        const uint32_t done = done_[y].load(std::memory_order_acquire);
        const uint32_t end = done + kDeblockChunk < width_ ? done + kDeblockChunk : width_;
        // The row above must reach past the chunk's above-right macroblock. For example, with
        // width 10 and done 0, end is 8 and needed is 9. With done 8, end is 10 and needed is
        // clamped to 10.
        const uint32_t needed = end + 1 < width_ ? end + 1 : width_;
        const bool ready =
            done < width_ && (y == 0 || done_[y - 1].load(std::memory_order_acquire) >= needed);
        if (ready && reconstructed(arg, {y, done, end})) {
            *chunk = {y, done, end};
            return true;
        }
        busy_[y].store(false, std::memory_order_release);
        // A row not begun waits on the row above, and so does every row
        // below it.
        if (done == 0) return false;
    }
    return false;
}

void DeblockWavefront::Publish(const DeblockChunk& chunk) {
    // done_ is stored with release, so a worker that acquires it sees the filtered samples.
    done_[chunk.row].store(chunk.to, std::memory_order_release);
    busy_[chunk.row].store(false, std::memory_order_release);
    progress_.fetch_add(1);
}

bool DeblockWavefront::Finished() const {
    // Every row waits on the row above, so once the last row is complete, all rows are.
    return height_ == 0 || done_[height_ - 1].load(std::memory_order_acquire) >= width_;
}

}  // namespace h264
