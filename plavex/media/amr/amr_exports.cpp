// The exported AMR-NB interface: caller-cleans, undecorated.
#include <new>

#include "media/amr_codec.h"
#include "qx_amr.h"

namespace {

constexpr int Code(uint32_t code) {
    return static_cast<int>(code);
}

}  // namespace

extern "C" {

// The handle is cleared first, so a failed allocation and a codec that cannot be created both
// leave it null and return AMR_E_NO_MEMORY.
int QX_CDECL AMR_Decode_Init(AmrDecoderHandle* handle) {
    if (handle == nullptr) return Code(AMR_E_NULL_HANDLE);
    *handle = nullptr;
    try {
        *handle = amr::Decoder::Create().release();
    } catch (const std::bad_alloc&) {
    }
    return *handle != nullptr ? 0 : Code(AMR_E_NO_MEMORY);
}

int QX_CDECL AMR_Decode_Frame(AmrDecoderHandle handle, const uint8_t* frame, int16_t* samples,
                              int format) {
    if (handle == nullptr) return Code(AMR_E_NULL_HANDLE);
    if (frame == nullptr) return Code(AMR_E_NULL_INPUT);
    if (samples == nullptr) return Code(AMR_E_NULL_OUTPUT);
    if (format < AMR_FORMAT_STORAGE || format > AMR_FORMAT_IF2) return Code(AMR_E_FORMAT);
    // This entry point has no length: the caller has checked that the
    // announced frame length is present.
    const int length = amr::FrameBytes(format, amr::FrameType(format, frame[0]));
    // A frame type with no known length is passed as 1 byte, which is all Decode then asks for.
    // Decode's unsigned result codes are returned as int.
    return Code(static_cast<amr::Decoder*>(handle)->Decode(
        frame, length > 0 ? static_cast<size_t>(length) : 1u, samples, format));
}

int QX_CDECL AMR_Decode_Exit(AmrDecoderHandle* handle) {
    // A null pointer or an already cleared handle returns 0 and does nothing. The handle is
    // nulled, so a repeated call also does nothing.
    if (handle == nullptr || *handle == nullptr) return 0;
    delete static_cast<amr::Decoder*>(*handle);
    *handle = nullptr;
    return 0;
}

int QX_CDECL AMR_Get_Length(int format, uint8_t firstByte) {
    const int type = amr::FrameType(format, firstByte);
    const int length = amr::FrameBytes(format, type);
    // Returns the bytes after the first one: 31 for a storage frame of type 7, and 0 for no-data.
    // Unknown types and formats give AMR_E_FORMAT.
    return length > 0 ? length - 1 : Code(AMR_E_FORMAT);
}

int QX_CDECL AMR_Encode_Init(AmrEncoderHandle* handle, int16_t dtx) {
    if (handle == nullptr) return Code(AMR_E_NULL_HANDLE);
    *handle = nullptr;
    try {
        *handle = amr::Encoder::Create(dtx != 0).release();
    } catch (const std::bad_alloc&) {
    }
    return *handle != nullptr ? 0 : Code(AMR_E_NO_MEMORY);
}

int QX_CDECL AMR_Encode_Frame(AmrEncoderHandle handle, const int16_t* samples, uint8_t* out,
                              int mode, int format) {
    if (handle == nullptr) return Code(AMR_E_NULL_HANDLE);
    if (samples == nullptr) return Code(AMR_E_NULL_INPUT);
    if (out == nullptr) return Code(AMR_E_NULL_OUTPUT);
    if (mode < 0 || mode > 8) return Code(AMR_E_MODE);
    if (format < AMR_FORMAT_STORAGE || format > AMR_FORMAT_IF2) return Code(AMR_E_FORMAT);
    // The result is the frame's length in bytes, or an AMR_E code from Encode converted to int.
    return static_cast<amr::Encoder*>(handle)->Encode(samples, out, mode, format);
}

int QX_CDECL AMR_Encode_Exit(AmrEncoderHandle* handle) {
    if (handle == nullptr || *handle == nullptr) return 0;
    delete static_cast<amr::Encoder*>(*handle);
    *handle = nullptr;
    return 0;
}

}  // extern "C"
