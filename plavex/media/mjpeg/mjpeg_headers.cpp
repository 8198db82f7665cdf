// Marker segment parsers: frame header (SOF0), scan header (SOS), the
// quantisation (DQT) and Huffman (DHT) tables.
#include <cstring>

#include "mjpeg_context.h"

namespace mjpeg {
namespace {

// Parses the SOF0, SOS, DQT and DHT bodies the marker walk passes in, checking each layout before
// writing decoder state. ParseFrame sets the sampling format, MCU grid and strides. ParseScan
// relies on that frame, binds components to tables and fixes the MCUs per restart interval.
// BuildHuffTable makes canonical-code tables with an 8-bit lookahead.
uint32_t Be16(const uint8_t* p) {
    return (uint32_t{p[0]} << 8) | p[1];
}

// Sampling byte of the first component -> format, MCU size in luma pixels.
struct Layout {
    uint8_t samplingByte;
    Sampling format;
    uint32_t mcuWidth, mcuHeight;
};
// Matched on the first component's sampling byte, high nibble horizontal and low nibble vertical
// factor: 0x22 needs 16 x 16 luma pixels per MCU.
constexpr Layout kLayouts[] = {{0x22, kSampling420, 16, 16},
                               {0x21, kSampling422, 16, 8},
                               {0x11, kSampling444, 8, 8},
                               {0x12, kSampling440, 8, 16}};

bool CheckFrame(const MjpegDecoder& d, const uint8_t* b, uint32_t length, const Layout** layout) {
    // Only 8-bit precision; the body is height, width, component count, then three bytes per
    // component, exactly 3n + 6 bytes.
    if (length < 6 || b[0] != 8) return false;
    const uint32_t height = Be16(b + 1), width = Be16(b + 3), n = b[5];
    if ((n != 1 && n != 3) || length != 3 * n + 6) return false;
    if (width == 0 || height == 0 || width > d.maxWidth || height > d.maxHeight) return false;
    for (uint32_t i = 0; i < n; ++i) {
        // Quantisation selectors 0-3; later components must be unsampled (0x11), so only the first
        // sets the layout.
        if (b[6 + 3 * i + 2] > 3) return false;
        if (i > 0 && b[6 + 3 * i + 1] != 0x11) return false;
    }
    *layout = nullptr;
    for (const Layout& l : kLayouts) {
        if (l.samplingByte == b[7]) *layout = &l;
    }
    // A single component must be 0x11; it is then decoded as grey with 8 x 8 MCUs.
    if (n == 1 && b[7] != 0x11) *layout = nullptr;
    return *layout != nullptr;
}

}  // namespace

bool ParseFrame(MjpegDecoder& d, SegmentBody body) {
    const uint8_t* b = body.data;
    const uint32_t length = body.length;
    const Layout* layout = nullptr;
    if (!CheckFrame(d, b, length, &layout)) {
        d.sampling = kSamplingError;
        return false;
    }
    Frame& f = d.frame;
    f.height = Be16(b + 1);
    f.width = Be16(b + 3);
    f.components = b[5];
    for (uint32_t i = 0; i < f.components; ++i) {
        f.ids[i] = b[6 + 3 * i];
        f.sampling[i] = b[6 + 3 * i + 1];
        f.quantSel[i] = b[6 + 3 * i + 2];
    }
    d.sampling = f.components == 1 ? kSamplingGrey : layout->format;
    // MCU grid rounded up: 1920 x 1080 at 4:2:0 gives 120 x 68 = 8160 MCUs, a luma stride of 1920
    // and a chroma stride of 960.
    d.mcusPerRow = (f.width + layout->mcuWidth - 1) / layout->mcuWidth;
    d.mcuRows = (f.height + layout->mcuHeight - 1) / layout->mcuHeight;
    d.totalMcus = d.mcusPerRow * d.mcuRows;
    d.yStride = d.mcusPerRow * layout->mcuWidth;
    if (d.sampling != kSamplingGrey) d.cStride = d.mcusPerRow * 8;
    d.frameValid = true;
    return true;
}

bool ParseScan(MjpegDecoder& d, SegmentBody body) {
    const uint8_t* b = body.data;
    const uint32_t length = body.length;
    const Frame& f = d.frame;
    // Body: component count, two bytes per component in frame order, then three bytes (spectral
    // selection and approximation) that are not checked.
    if (length < 1 || b[0] != f.components || length != 2 * f.components + 4) return false;
    for (uint32_t i = 0; i < f.components; ++i) {
        const uint8_t id = b[1 + 2 * i], tables = b[2 + 2 * i];
        if (id != f.ids[i] || (tables >> 4) > 1 || (tables & 15) > 1) return false;
    }
    for (uint32_t i = 0; i < f.components; ++i) {
        const uint8_t tables = b[2 + 2 * i];
        // The scan keeps pointers into the decoder's tables, so a later DHT or DQT changes the
        // tables it decodes with.
        d.scan[i] = {d.quant[f.quantSel[i]], &d.dcTables[tables >> 4], &d.acTables[tables & 15]};
    }
    // "Whole picture" is resolved here, where this picture's MCU total is
    // known, not when the restart marker segment was read.
    d.mcusPerSegment = d.restartInterval != 0 ? d.restartInterval : d.totalMcus;
    return true;
}

bool ParseQuant(MjpegDecoder& d, SegmentBody body) {
    const uint8_t* b = body.data;
    const uint32_t length = body.length;
    // Each entry is a Pq/Tq byte and 64 8-bit values in zigzag order, 65 bytes; an empty body is
    // accepted.
    for (uint32_t at = 0; at < length;) {
        const uint8_t pq = b[at] >> 4, tq = b[at] & 15;
        if (pq != 0 || tq > 3 || at + 65 > length) return false;
        std::memcpy(d.quant[tq], b + at + 1, 64);
        at += 65;
    }
    return true;
}

bool BuildHuffTable(const uint8_t counts[16], const uint8_t* values, HuffTable* t) {
    // Canonical codes: counts 0, 1, 5 give no 1-bit code, code 00 at length 2 and codes 010-110 at
    // length 3, since code doubles after each length.
    uint32_t code = 0, index = 0;
    for (int len = 1; len <= 16; ++len) {
        const uint32_t n = counts[len - 1];
        if (code + n > (1u << len)) return false;  // more codes than the length holds
        t->firstIndex[len] = static_cast<int32_t>(index);
        t->minCode[len] = static_cast<int32_t>(code);
        t->maxCode[len] = n ? static_cast<int32_t>(code + n - 1) : -1;
        // The last code of this length left-aligned to 16 bits: 110 at length 3 gives 0xDFFF.
        t->maxCodeLeft[len] = n ? ((code + n) << (16 - len)) - 1 : 0;
        index += n;
        code = (code + n) << 1;
    }
    if (index > 255) return false;
    std::memcpy(t->values, values, index);
    std::memset(t->lookLength, 0, sizeof t->lookLength);
    uint32_t filled = 0;
    for (int len = 1; len <= 8; ++len) {
        for (int32_t c = t->minCode[len]; c <= t->maxCode[len]; ++c) {
            const uint32_t first = static_cast<uint32_t>(c) << (8 - len);
            for (uint32_t j = 0; j < (1u << (8 - len)); ++j) {
                t->lookLength[first + j] = static_cast<uint8_t>(len);
                t->lookValue[first + j] = t->values[t->firstIndex[len] + c - t->minCode[len]];
            }
            filled = first + (1u << (8 - len));
        }
    }
    // Canonical codes of up to 8 bits fill the lookahead from 0 upwards.
    t->lookThreshold = filled >= 256 ? 0xFFFFFFFFu : filled << 24;
    return true;
}

bool ParseHuffman(MjpegDecoder& d, SegmentBody body) {
    const uint8_t* b = body.data;
    const uint32_t length = body.length;
    for (uint32_t at = 0; at < length;) {
        if (at + 17 > length) return false;
        const uint8_t tc = b[at] >> 4, th = b[at] & 15;
        if (tc > 1 || th > 1) return false;
        uint32_t total = 0;
        for (int i = 0; i < 16; ++i) total += b[at + 1 + i];
        if (total > 255 || at + 17 + total > length) return false;
        HuffTable table;
        // Built into a local so a bad table leaves the decoder's unchanged; tables earlier in the
        // same segment stay stored.
        if (!BuildHuffTable(b + at + 1, b + at + 17, &table)) return false;
        (tc == 0 ? d.dcTables : d.acTables)[th] = table;
        at += 17 + total;
    }
    return true;
}

}  // namespace mjpeg
