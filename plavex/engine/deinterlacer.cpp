// The field deinterlacer behind the exported handle: stores the first field
// of a pair and, on the second, writes the frame with motion-adaptive
// interpolated lines.
#include "deinterlacer.h"

#include <cstring>

#include "deinterlace_line.h"
#include "platform/aligned.h"
#include "platform/cpu_level.h"

// State for each handle: four luma fields rotating through one block, the chroma of the last
// stored first field, and still-counters for each sample.
struct DeinterlaceContext {
    uint8_t* history[4];  // luma fields, newest first
    // One allocation that holds all four history planes; history points into it.
    uint8_t* block;
    // Chroma written by mode 1 and read back by mode 2.
    uint8_t* u;
    uint8_t* v;
    // Still-counters at one byte per sample, with width as their line stride.
    uint8_t* motion;
    plavex::DeinterlaceKernels kernels;  // filled once, when the context is made
};

namespace {

// Fixed capacity: every plane is allocated at these maxima, and WithinLimits keeps the inputs
// inside them.
constexpr uint32_t kMaxYStride = 784;
constexpr uint32_t kMaxFieldHeight = 288;
constexpr uint32_t kMaxUvStride = 392;
constexpr uint32_t kPlaneBytes = kMaxYStride * kMaxFieldHeight;        // 225,792
constexpr uint32_t kChromaBytes = kMaxUvStride * kMaxFieldHeight / 2;  // 56,448
constexpr uint32_t kFirstPlane = 16;
// The line kernels may read one sample past the last line of the last plane.
constexpr uint32_t kBlockBytes = kFirstPlane + 4 * kPlaneBytes + 16;
// The history and chroma start mid-grey after calloc, while the motion counters stay zero.
constexpr uint8_t kGrey = 0x80;

// Width 128..720 and field height 4..288. Input strides are capped because each field is copied
// whole, at its input stride, into a plane sized kMaxYStride x kMaxFieldHeight. Output strides
// only have a minimum.
bool WithinLimits(int width, int fh, int inY, int inUV, int outY, int outUV) {
    return width >= 128 && width <= 720 && fh >= 4 && fh <= static_cast<int>(kMaxFieldHeight) &&
           inY >= width && inY <= static_cast<int>(kMaxYStride) && inUV >= width / 2 &&
           inUV <= static_cast<int>(kMaxUvStride) && outY >= width && outUV >= width / 2;
}

void WriteFrameLuma(const DeinterlaceContext* c, uint8_t* outY, int width, int fh, int stride,
                    int outStride) {
    // Deinterlace rotates only after this returns. history[1] is the field stored by the previous
    // call, and history[0] is the current second field.
    const uint8_t* first = c->history[1];
    auto copyLine = [&](int outLine, int fieldLine) {
        std::memcpy(outY + outLine * outStride, first + fieldLine * stride, width);
    };
    copyLine(0, 0);
    copyLine(1, 0);
    for (int r = 1; r <= fh - 2; ++r) {
        copyLine(2 * r, r);
        plavex::DeinterlaceLine args{};
        for (int k = 0; k < 4; ++k) {
            args.line[k] = c->history[k] + r * stride;
            args.below[k] = c->history[k] + (r + 1) * stride;
        }
        args.motion = c->motion + r * width;
        args.out = outY + (2 * r + 1) * outStride;
        args.width = width;
        // The kernel was chosen once, when the context was made.
        c->kernels.line(args);
        // The line ends come from the first field unchanged.
        std::memcpy(args.out, args.line[1], 2);
        std::memcpy(args.out + width - 2, args.line[1] + width - 2, 2);
    }
    copyLine(2 * fh - 2, fh - 1);
    copyLine(2 * fh - 1, fh - 1);
}

void WriteFrameChroma(const uint8_t* field, int inStride, uint8_t* out, int outStride, int width,
                      int fh) {
    // Chroma comes only from the stored first field, with each line doubled: fh / 2 field lines
    // become fh frame lines.
    for (int k = 0; k < fh / 2; ++k) {
        const uint8_t* src = field + k * inStride;
        std::memcpy(out + 2 * k * outStride, src, static_cast<size_t>(width / 2));
        std::memcpy(out + (2 * k + 1) * outStride, src, static_cast<size_t>(width / 2));
    }
}

// MakeContext also calls this on a partly built context, so some of these blocks may be NULL.
int32_t FreeContext(DeinterlaceContext* c) {
    plat::AlignedFree(c->block);
    plat::AlignedFree(c->u);
    plat::AlignedFree(c->v);
    plat::AlignedFree(c->motion);
    plat::AlignedFree(c);
    return 0;
}

// A context with its blocks filled for the first field, or NULL.
DeinterlaceContext* MakeContext(int32_t level) {
    auto* c = static_cast<DeinterlaceContext*>(plat::AlignedCalloc(sizeof(DeinterlaceContext)));
    if (c == nullptr) return nullptr;
    c->block = static_cast<uint8_t*>(plat::AlignedCalloc(kBlockBytes));
    c->u = static_cast<uint8_t*>(plat::AlignedCalloc(kChromaBytes));
    c->v = static_cast<uint8_t*>(plat::AlignedCalloc(kChromaBytes));
    c->motion = static_cast<uint8_t*>(plat::AlignedCalloc(kPlaneBytes));
    if (c->block == nullptr || c->u == nullptr || c->v == nullptr || c->motion == nullptr) {
        FreeContext(c);
        return nullptr;
    }
    // The planes lie back to back, so only the pointers move when fields age.
    for (int k = 0; k < 4; ++k) c->history[k] = c->block + kFirstPlane + k * kPlaneBytes;
    plavex::FillDeinterlaceKernels(&c->kernels, level);
    std::memset(c->block, kGrey, kBlockBytes);
    std::memset(c->u, kGrey, kChromaBytes);
    std::memset(c->v, kGrey, kChromaBytes);
    return c;
}

}  // namespace

namespace plavex {

plat::ExportedHandles<DeinterlaceContext>& Deinterlacers() {
    // Created on first use and never deleted.
    static auto* live = new plat::ExportedHandles<DeinterlaceContext>(FreeContext, {-3, -1, -1});
    return *live;
}

int32_t OpenDeinterlacer(DeinterlaceContext** handle) {
    *handle = nullptr;
    const int32_t level = plat::ProcessorLevel();
    // Processors below the SSE tier are refused, even though the SSE2 kernel itself is optional.
    if (!plat::SseTier(level)) return -1;
    DeinterlaceContext* c = MakeContext(level);
    if (c == nullptr || !Deinterlacers().Add(c)) return -1;
    *handle = c;
    return 0;
}

int32_t Deinterlace(DeinterlaceContext& c, const FramePlanes& out, const FieldPlanes& in,
                    const FieldGeometry& g, int32_t mode) {
    if (!WithinLimits(g.width, g.fieldHeight, g.inYStride, g.inUVStride, g.outYStride,
                      g.outUVStride)) {
        return -2;
    }
    // The size check runs first, so a bad mode with bad sizes gives -2.
    if (mode != 1 && mode != 2) return -4;
    const int fh = g.fieldHeight;
    // The whole field is copied at its input stride, padding included, so the history planes use
    // inYStride as their line stride.
    std::memcpy(c.history[0], in.y, static_cast<size_t>(g.inYStride) * fh);
    // Mode 1 stores the first field of a pair and writes nothing out. Mode 2 takes the second
    // field and writes the whole frame.
    if (mode == 1) {
        const size_t chroma = static_cast<size_t>(fh / 2) * g.inUVStride;
        std::memcpy(c.u, in.u, chroma);
        std::memcpy(c.v, in.v, chroma);
    } else {
        WriteFrameChroma(c.u, g.inUVStride, out.u, g.outUVStride, g.width, fh);
        WriteFrameChroma(c.v, g.inUVStride, out.v, g.outUVStride, g.width, fh);
        WriteFrameLuma(&c, out.y, g.width, fh, g.inYStride, g.outYStride);
    }
    // Rotating after every call ages each field by one; the buffer that held the oldest field
    // receives the next one.
    uint8_t* oldest = c.history[3];
    c.history[3] = c.history[2];
    c.history[2] = c.history[1];
    c.history[1] = c.history[0];
    c.history[0] = oldest;
    return 0;
}

}  // namespace plavex
