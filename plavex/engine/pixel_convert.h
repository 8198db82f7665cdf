// The renderer's pixel converters: planar YUV pictures into the packed YUV
// and RGB formats of video surfaces and bitmaps. Each converter exists as a
// portable member (_C) and an SSE2 member (_Simd) with the same bytes on
// every input. Every pixel of the picture is converted and nothing outside
// the destination rows is written: a destination row holds
// ConvertedRowBytes(format, width) bytes, rows are `pitch` bytes apart.
#pragma once

#include <cstdint>

namespace plavex {

// Arguments shared by every converter, in the order the renderer has them.
struct PlanarPicture {
    const uint8_t* y;
    int32_t yStride;
    const uint8_t* u;
    const uint8_t* v;
    int32_t uvStride;  // 4:2:0: one chroma row per two luma rows; 4:2:2: one per row
};

struct PixelTarget {
    uint8_t* dst;
    int32_t width;
    int32_t height;  // ConvertI420ToRgb24 only: negative reads the source bottom-up
    int32_t pitch;
};

using ConvertFn = void (*)(const PlanarPicture& in, const PixelTarget& out);

enum class PixelFormat { kYuy2, kUyvy, kRgb32, kRgb24, kRgb565, kRgb555 };

// Bytes of one destination row; a packed YUV row of odd width ends with a
// whole pair (its last pixel repeated).
int32_t ConvertedRowBytes(PixelFormat format, int32_t width);

// The converters' slot list: member, destination format, whether the
// source is 4:2:2 (else 4:2:0). The set's members and the check runner's
// entries are made from it.
#define QX_PIXEL_CONVERTERS(X)                   \
    X(i420ToYuy2, PixelFormat::kYuy2, false)     \
    X(i422ToYuy2, PixelFormat::kYuy2, true)      \
    X(i420ToUyvy, PixelFormat::kUyvy, false)     \
    X(i420ToRgb32, PixelFormat::kRgb32, false)   \
    X(i420ToRgb24, PixelFormat::kRgb24, false)   \
    X(i420ToRgb565, PixelFormat::kRgb565, false) \
    X(i420ToRgb555, PixelFormat::kRgb555, false)

// One set of converters (portable or SSE2): the renderer's small kernel
// table.
struct ConverterSet {
#define QX_PIXEL_CONVERTER_MEMBER(name, format, planar422) ConvertFn name;
    QX_PIXEL_CONVERTERS(QX_PIXEL_CONVERTER_MEMBER)
#undef QX_PIXEL_CONVERTER_MEMBER
};

// Fills a set like the decoder's kernel table: the portable members first,
// then the SSE2 members from that processor tier on.
void FillConverterSet(ConverterSet* set, int32_t processorLevel);
// Replaces the portable members with the SSE2 ones (where built).
void FillConvertersSimd(ConverterSet* set);

// The renderer's member object: a set filled for one processor level under
// the names the renderer calls.
class PixelConverter {
public:
    explicit PixelConverter(int32_t processorLevel) { FillConverterSet(&set_, processorLevel); }
    virtual ~PixelConverter() = default;

    void ConvertI420ToYuy2(const PlanarPicture& in, const PixelTarget& out) const {
        set_.i420ToYuy2(in, out);
    }
    void ConvertI422ToYuy2(const PlanarPicture& in, const PixelTarget& out) const {
        set_.i422ToYuy2(in, out);
    }
    void ConvertI420ToUyvy(const PlanarPicture& in, const PixelTarget& out) const {
        set_.i420ToUyvy(in, out);
    }
    void ConvertI420ToRgb32(const PlanarPicture& in, const PixelTarget& out) const {
        set_.i420ToRgb32(in, out);
    }
    void ConvertI420ToRgb24(const PlanarPicture& in, const PixelTarget& out) const {
        set_.i420ToRgb24(in, out);
    }
    void ConvertI420ToRgb565(const PlanarPicture& in, const PixelTarget& out) const {
        set_.i420ToRgb565(in, out);
    }
    void ConvertI420ToRgb555(const PlanarPicture& in, const PixelTarget& out) const {
        set_.i420ToRgb555(in, out);
    }

private:
    ConverterSet set_;
};

}  // namespace plavex
