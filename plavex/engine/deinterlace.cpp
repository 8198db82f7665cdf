// The exported field deinterlacer: stores the first field of a pair and, on
// the second, writes the frame with motion-adaptive interpolated lines.
#include <cstring>

#include "deinterlace_line.h"
#include "platform/aligned.h"
#include "qx_deinterlace.h"

struct DeinterlaceContext {
    uint8_t* history[4];  // luma fields, newest first
    uint8_t* block;
    uint8_t* u;
    uint8_t* v;
    uint8_t* motion;
};

namespace {

constexpr uint32_t kMaxYStride = 784;
constexpr uint32_t kMaxFieldHeight = 288;
constexpr uint32_t kMaxUvStride = 392;
constexpr uint32_t kPlaneBytes = kMaxYStride * kMaxFieldHeight;        // 225,792
constexpr uint32_t kChromaBytes = kMaxUvStride * kMaxFieldHeight / 2;  // 56,448
constexpr uint32_t kFirstPlane = 16;
// The line kernels may read one sample past the last line of the last plane.
constexpr uint32_t kBlockBytes = kFirstPlane + 4 * kPlaneBytes + 16;
constexpr uint8_t kGrey = 0x80;
const char kVersion[] = "1.1.0.6";

bool WithinLimits(int width, int fh, int inY, int inUV, int outY, int outUV) {
    return width >= 128 && width <= 720 && fh >= 4 && fh <= static_cast<int>(kMaxFieldHeight) &&
           inY >= width && inY <= static_cast<int>(kMaxYStride) && inUV >= width / 2 &&
           inUV <= static_cast<int>(kMaxUvStride) && outY >= width && outUV >= width / 2;
}

void WriteFrameLuma(DeinterlaceContext* c, uint8_t* outY, int width, int fh, int stride,
                    int outStride) {
    const uint8_t* first = c->history[1];
    auto copyLine = [&](int outLine, int fieldLine) {
        std::memcpy(outY + outLine * outStride, first + fieldLine * stride, width);
    };
    copyLine(0, 0);
    copyLine(1, 0);
    const plavex::DeinterlaceLineFn kernel = plavex::SelectDeinterlaceLine();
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
        kernel(args);
        // The line ends come from the first field unchanged.
        std::memcpy(args.out, args.line[1], 2);
        std::memcpy(args.out + width - 2, args.line[1] + width - 2, 2);
    }
    copyLine(2 * fh - 2, fh - 1);
    copyLine(2 * fh - 1, fh - 1);
}

void WriteFrameChroma(const uint8_t* field, int inStride, uint8_t* out, int outStride, int width,
                      int fh) {
    for (int k = 0; k < fh / 2; ++k) {
        const uint8_t* src = field + k * inStride;
        std::memcpy(out + 2 * k * outStride, src, static_cast<size_t>(width / 2));
        std::memcpy(out + (2 * k + 1) * outStride, src, static_cast<size_t>(width / 2));
    }
}

}  // namespace

extern "C" {

int QX_CDECL QX_InitDeinterlace(DeinterlaceContext** handle) {
    if (handle == nullptr) return -3;
    *handle = nullptr;
    if (!plavex::DeinterlaceSupported()) return -1;
    auto* c = static_cast<DeinterlaceContext*>(plat::AlignedCalloc(sizeof(DeinterlaceContext)));
    if (c == nullptr) return -1;
    c->block = static_cast<uint8_t*>(plat::AlignedCalloc(kBlockBytes));
    c->u = static_cast<uint8_t*>(plat::AlignedCalloc(kChromaBytes));
    c->v = static_cast<uint8_t*>(plat::AlignedCalloc(kChromaBytes));
    c->motion = static_cast<uint8_t*>(plat::AlignedCalloc(kPlaneBytes));
    if (c->block == nullptr || c->u == nullptr || c->v == nullptr || c->motion == nullptr) {
        QX_ReleaseDeinterlace(c);
        return -1;
    }
    for (int k = 0; k < 4; ++k) c->history[k] = c->block + kFirstPlane + k * kPlaneBytes;
    std::memset(c->block, kGrey, kBlockBytes);
    std::memset(c->u, kGrey, kChromaBytes);
    std::memset(c->v, kGrey, kChromaBytes);
    *handle = c;
    return 0;
}

int QX_CDECL QX_Deinterlace(DeinterlaceContext* c, uint8_t* outY, uint8_t* outU, uint8_t* outV,
                            const uint8_t* inY, const uint8_t* inU, const uint8_t* inV, int width,
                            int fieldHeight, int inYStride, int inUVStride, int outYStride,
                            int outUVStride, int mode) {
    if (c == nullptr || inY == nullptr || inU == nullptr || inV == nullptr || outY == nullptr ||
        outU == nullptr || outV == nullptr) {
        return -3;
    }
    if (!WithinLimits(width, fieldHeight, inYStride, inUVStride, outYStride, outUVStride)) {
        return -2;
    }
    if (mode != 1 && mode != 2) return -4;
    std::memcpy(c->history[0], inY, static_cast<size_t>(inYStride) * fieldHeight);
    if (mode == 1) {
        const size_t chroma = static_cast<size_t>(fieldHeight / 2) * inUVStride;
        std::memcpy(c->u, inU, chroma);
        std::memcpy(c->v, inV, chroma);
    } else {
        WriteFrameChroma(c->u, inUVStride, outU, outUVStride, width, fieldHeight);
        WriteFrameChroma(c->v, inUVStride, outV, outUVStride, width, fieldHeight);
        WriteFrameLuma(c, outY, width, fieldHeight, inYStride, outYStride);
    }
    uint8_t* oldest = c->history[3];
    c->history[3] = c->history[2];
    c->history[2] = c->history[1];
    c->history[1] = c->history[0];
    c->history[0] = oldest;
    return 0;
}

int QX_CDECL QX_ReleaseDeinterlace(DeinterlaceContext* c) {
    if (c == nullptr) return -3;
    plat::AlignedFree(c->block);
    plat::AlignedFree(c->u);
    plat::AlignedFree(c->v);
    plat::AlignedFree(c->motion);
    plat::AlignedFree(c);
    return 0;
}

int QX_CDECL QX_GetVersion(char** buffer) {
    if (buffer == nullptr || *buffer == nullptr) return -3;
    std::memcpy(*buffer, kVersion, sizeof(kVersion));
    return 0;
}

}  // extern "C"
