/*
 * Takes one snapshot of the picture the display shows next. Three zero-filled plane buffers of
 * fixed size are lent to the display through a SnapshotRequest. The display copies its picture
 * into them and fills in the strides and size. The planes are then encoded as BMP or JPEG into the
 * caller's buffer. The plane buffers live only for one call, and Plane's destructor frees them on
 * every return path.
 */
#include "snapshot.h"

#include "bmp_writer.h"
#include "jpeg_encoder.h"
#include "platform/aligned.h"
#include "snapshot_handoff.h"

namespace plavex {
namespace {

struct Plane {
    // AlignedCalloc may fail and leave data null; Take checks all three planes before lending
    // them.
    explicit Plane(size_t bytes) : data(static_cast<uint8_t*>(plat::AlignedCalloc(bytes))) {}
    ~Plane() { plat::AlignedFree(data); }
    // Copying is deleted so that no two Planes free the same buffer.
    Plane(const Plane&) = delete;
    Plane& operator=(const Plane&) = delete;
    uint8_t* data;
};

// Maps the encoder's codes to the player's. Running out of memory is reported as
// QX_PLAYER_ERR_NULL_PTR, and any other code as QX_PLAYER_ERR_INVALID_ARG.
int32_t FromJpeg(int32_t result) {
    switch (result) {
        case qxjpeg::kJpegOk:
            return 0;
        case qxjpeg::kJpegNoRoom:
            return QX_PLAYER_ERR_NO_ROOM;
        case qxjpeg::kJpegNoMemory:
            return QX_PLAYER_ERR_NULL_PTR;
        default:
            return QX_PLAYER_ERR_INVALID_ARG;
    }
}

}  // namespace

int32_t CSnapshot::Take(int32_t kind, uint8_t* out, int32_t* outLength, int32_t quality) {
    if (kind != 0 && kind != 1) return QX_PLAYER_ERR_INVALID_ARG;
    if (quality < 1 || quality > 100) return QX_PLAYER_ERR_INVALID_ARG;
    if (out == nullptr || outLength == nullptr || display_ == nullptr) {
        return QX_PLAYER_ERR_NULL_PTR;
    }
    Plane y(kYBytes), u(kUvBytes), v(kUvBytes);
    if (y.data == nullptr || u.data == nullptr || v.data == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    // Only the buffers and their capacities are set here; strides, width, height and status stay 0
    // for the display to fill.
    SnapshotRequest request{y.data, 0, u.data, v.data, 0, 0, 0, kYBytes, kUvBytes, 0};
    const int32_t shown = display_->Snapshot(&request);
    // A failed display snapshot returns its own code; nothing is written to out and *outLength is
    // left as it was.
    if (shown != 0) return shown;
    // The capacity is read before the encoder overwrites *outLength with the file's length.
    const int32_t capacity = *outLength;
    if (kind == 1) {
        return FromJpeg(qxjpeg::JpegEncodePicture({request.y, request.yStride, request.u, request.v,
                                                   request.uvStride, request.width, request.height},
                                                  {out, capacity, outLength}, quality));
    }
    return BmpEncodePicture({request.y, request.yStride, request.u, request.v, request.uvStride},
                            request.width, request.height, out, capacity, outLength);
}

}  // namespace plavex
