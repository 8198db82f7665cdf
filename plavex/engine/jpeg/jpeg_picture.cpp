// The player's entry: planar 4:2:0 planes repacked into the core's packed
// luma and V/U-interleaved chroma.
#include <cstdlib>
#include <cstring>

#include "jpeg_encoder.h"

namespace qxjpeg {
namespace {

class WorkBuffer {
public:
    // The release function is kept with the block so the destructor frees it the same way it was
    // allocated.
    WorkBuffer(size_t bytes, JpegAllocFn allocate, JpegFreeFn release)
        : release_(release), data_(static_cast<uint8_t*>(allocate(bytes))) {}
    ~WorkBuffer() {
        // A failed allocation is never released.
        if (data_ != nullptr) release_(data_);
    }
    WorkBuffer(const WorkBuffer&) = delete;
    WorkBuffer& operator=(const WorkBuffer&) = delete;
    uint8_t* get() const { return data_; }

private:
    JpegFreeFn release_;
    uint8_t* data_;
};

}  // namespace

int32_t JpegEncodePicture(const JpegPlanes& in, const JpegOutput& out, int32_t quality,
                          JpegAllocFn allocate, JpegFreeFn release) {
    if (in.y == nullptr || in.u == nullptr || in.v == nullptr || in.width < 1 || in.height < 1 ||
        in.width > 65535 || in.height > 65535 || in.yStride < in.width ||
        in.uvStride < (in.width + 1) / 2) {
        return kJpegBadArgs;
    }
    // Unless both functions are given, both fall back to malloc/free, so a block is never freed by
    // a function that did not allocate it.
    if (allocate == nullptr || release == nullptr) {
        allocate = &std::malloc;
        release = &std::free;
    }
    const int32_t cw = (in.width + 1) / 2, ch = (in.height + 1) / 2;
    // Width 5, height 3 gives a 15-byte luma buffer and 3 * 2 * 2 = 12 bytes of chroma.
    WorkBuffer luma(static_cast<size_t>(in.width) * in.height, allocate, release);
    WorkBuffer chroma(static_cast<size_t>(cw) * 2 * ch, allocate, release);
    // Fails before any output byte is written.
    if (luma.get() == nullptr || chroma.get() == nullptr) return kJpegNoMemory;
    for (int32_t r = 0; r < in.height; ++r) {
        // Drops the row padding: the core expects rows exactly width apart.
        std::memcpy(luma.get() + static_cast<size_t>(r) * in.width,
                    in.y + static_cast<intptr_t>(r) * in.yStride, in.width);
    }
    for (int32_t r = 0; r < ch; ++r) {
        uint8_t* d = chroma.get() + static_cast<size_t>(r) * cw * 2;
        const uint8_t* u = in.u + static_cast<intptr_t>(r) * in.uvStride;
        const uint8_t* v = in.v + static_cast<intptr_t>(r) * in.uvStride;
        for (int32_t x = 0; x < cw; ++x) {
            // V first, then U, as the core reads them.
            d[2 * x] = v[x];
            d[2 * x + 1] = u[x];
        }
    }
    JpegTables tables;
    // The tables live on this call's stack, so concurrent encodes share nothing.
    JpegSetQuality(quality, &tables);
    return JpegEncodeFrame(tables, in.width, in.height, luma.get(), chroma.get(), out);
}

}  // namespace qxjpeg
