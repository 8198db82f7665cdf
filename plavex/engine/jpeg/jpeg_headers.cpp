// The marker segments before and after the scan.
#include "jpeg_headers.h"

#include "jpeg_tables.h"

namespace qxjpeg {
namespace {

void App0(JpegBitWriter& w) {
    w.Marker(0xE0);
    // Segment length 16, covering the length word, the identifier, the version, the units, the two
    // densities and the two zero thumbnail sizes.
    w.Word(16);
    for (uint8_t b : {'J', 'F', 'I', 'F', '\0'}) w.Byte(b);
    for (uint8_t b : {1, 1, 0}) w.Byte(b);  // version 1.1, no units
    w.Word(1);
    w.Word(1);
    w.Byte(0);
    w.Byte(0);
}

void Dqt(JpegBitWriter& w, uint8_t id, const uint8_t* zigzag) {
    w.Marker(0xDB);
    // 67 = 2 length bytes + 1 precision/id byte + 64 eight-bit entries.
    w.Word(67);
    w.Byte(id);
    for (int i = 0; i < 64; ++i) w.Byte(zigzag[i]);
}

void Sof0(JpegBitWriter& w, int32_t width, int32_t height) {
    w.Marker(0xC0);
    // 17 = 2 + precision 1 + height 2 + width 2 + count 1 + 3 components of 3 bytes.
    w.Word(17);
    w.Byte(8);
    w.Word(static_cast<uint32_t>(height));
    w.Word(static_cast<uint32_t>(width));
    w.Byte(3);
    // Component 1 samples 2x2 with table 0; components 2 and 3 sample 1x1 with table 1, giving
    // four luma and two chroma blocks per MCU.
    for (uint8_t b : {1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1}) w.Byte(b);
}

void Dht(JpegBitWriter& w, uint8_t classId, const HuffmanTable& t) {
    w.Marker(0xC4);
    // The length counts itself (2), the class byte (1), the 16 counts and the symbols.
    w.Word(static_cast<uint32_t>(3 + 16 + t.valueCount));
    w.Byte(classId);
    for (uint8_t c : t.counts) w.Byte(c);
    for (int32_t i = 0; i < t.valueCount; ++i) w.Byte(t.values[i]);
}

void Sos(JpegBitWriter& w) {
    w.Marker(0xDA);
    w.Word(12);
    w.Byte(3);
    // Luma uses DC/AC tables 0/0 and chroma 1/1. Then spectral range 0..63 with no approximation,
    // as baseline requires.
    for (uint8_t b : {1, 0x00, 2, 0x11, 3, 0x11}) w.Byte(b);
    for (uint8_t b : {0, 63, 0}) w.Byte(b);
}

}  // namespace

void WriteHeaders(JpegBitWriter& w, const JpegTables& tables, int32_t width, int32_t height) {
    w.Marker(0xD8);
    App0(w);
    Dqt(w, 0, tables.lumaZigzag);
    Dqt(w, 1, tables.chromaZigzag);
    Sof0(w, width, height);
    Dht(w, 0x00, LumaDc());
    Dht(w, 0x01, ChromaDc());
    Dht(w, 0x10, LumaAc());
    Dht(w, 0x11, ChromaAc());
    Sos(w);
}

void WriteEnd(JpegBitWriter& w) {
    // The flush must come first so the padded last byte precedes EOI.
    w.Flush();
    w.Marker(0xD9);
}

}  // namespace qxjpeg
