// The exported field deinterlacer: argument checks, then the deinterlacer
// behind the handle.
#include <cstring>

#include "deinterlacer.h"

namespace {

// QX_GetVersion copies this string together with its terminator.
const char kVersion[] = "1.1.0.6";

}  // namespace

extern "C" {

int QX_CDECL QX_InitDeinterlace(DeinterlaceContext** handle) {
    // Only the handle pointer is checked here; the creation itself reports -1.
    if (handle == nullptr) return -3;
    return plavex::OpenDeinterlacer(handle);
}

int QX_CDECL QX_Deinterlace(DeinterlaceContext* c, uint8_t* outY, uint8_t* outU, uint8_t* outV,
                            const uint8_t* inY, const uint8_t* inU, const uint8_t* inV, int width,
                            int fieldHeight, int inYStride, int inUVStride, int outYStride,
                            int outUVStride, int mode) {
    if (inY == nullptr || inU == nullptr || inV == nullptr || outY == nullptr || outU == nullptr ||
        outV == nullptr) {
        return -3;
    }
    // The handle is looked up among the live deinterlacers, and Deinterlace runs on the context it
    // names.
    return plavex::Deinterlacers().Call(
        c, plavex::Deinterlace, plavex::FramePlanes{outY, outU, outV},
        plavex::FieldPlanes{inY, inU, inV},
        plavex::FieldGeometry{width, fieldHeight, inYStride, inUVStride, outYStride, outUVStride},
        mode);
}

int QX_CDECL QX_ReleaseDeinterlace(DeinterlaceContext* c) {
    // The registry reports a NULL or unknown handle.
    return plavex::Deinterlacers().Release(c);
}

int QX_CDECL QX_GetVersion(char** buffer) {
    // Only the pointers are checked. The buffer must hold the whole string and its terminator.
    if (buffer == nullptr || *buffer == nullptr) return -3;
    std::memcpy(*buffer, kVersion, sizeof(kVersion));
    return 0;
}

}  // extern "C"
