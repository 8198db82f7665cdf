// The field deinterlacers behind the exported DeinterlaceContext handles.
#pragma once

#include <cstdint>

#include "platform/export_call.h"
#include "qx_deinterlace.h"

namespace plavex {

// The live deinterlacers of the library. Results: -3 for a NULL or unknown
// handle, -1 for a failed allocation (what creation reports) and for any
// other fault inside.
plat::ExportedHandles<DeinterlaceContext>& Deinterlacers();

// A new deinterlacer, registered: 0, or -1 with *handle NULL (no SSE, no
// memory).
int32_t OpenDeinterlacer(DeinterlaceContext** handle);

struct FramePlanes {
    uint8_t* y;
    uint8_t* u;
    uint8_t* v;
};
struct FieldPlanes {
    const uint8_t* y;
    const uint8_t* u;
    const uint8_t* v;
};
struct FieldGeometry {
    int width;
    int fieldHeight;
    int inYStride;
    int inUVStride;
    int outYStride;
    int outUVStride;
};

// One field into the history; with mode 2 also the frame out. 0, -2 for a
// broken limit, -4 for a bad mode.
int32_t Deinterlace(DeinterlaceContext& context, const FramePlanes& out, const FieldPlanes& in,
                    const FieldGeometry& geometry, int32_t mode);

}  // namespace plavex
