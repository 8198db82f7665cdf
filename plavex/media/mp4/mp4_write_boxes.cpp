// The boxes of one written track, from "trak" down to its sample tables.
#include <cstring>

#include "mp4/mp4_model.h"

namespace plavex::media::mp4 {
namespace {

// A new handler's name as stored, with its terminating zero (19 bytes).
constexpr char kHandlerName[] = "Plavex media track";
// The hdlr box copies these 19 bytes, terminator included, so changing the name text changes the
// size of every hdlr box written, and this assertion fails until it is updated.
static_assert(sizeof(kHandlerName) == 19);
// Written as the four-character vendor field of every "damr" and "dawp" box.
constexpr char kVendor[] = "ZBRV";

void PutMatrix(BoxSink& s) {
    for (uint32_t m : {0x00010000u, 0u, 0u, 0u, 0x00010000u, 0u, 0u, 0u, 0x40000000u}) s.U32(m);
}

// Bits per second over the whole track, as bytes × 8 × timescale / duration. For example, 100,000
// bytes over 180,000 units at timescale 90,000 gives 400,000. A zero duration gives 0, and a rate
// above 32 bits is clamped.
uint32_t AverageBitRate(const WriteTrack& t) {
    if (t.duration == 0) return 0;
    const uint64_t rate = MulDiv(t.bytes * 8, t.timescale, t.duration);
    return rate > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(rate);
}

// Version 0 with flags 3. Both times are zero. The duration is converted from track units to movie
// units, so 180,000 units at 90,000 with a movie timescale of 1,000 becomes 2,000. The 12 zero
// bytes are the reserved words, layer and alternate group.
void PutTrackHeader(BoxSink& s, const Mp4File* f, const WriteTrack& t) {
    PutFullBox(s, "tkhd", 0x000003, [&](BoxSink& b) {  // enabled, in the movie
        b.U32(0);
        b.U32(0);
        b.U32(t.id);
        b.U32(0);
        b.U32(uint32_t(MulDiv(t.duration, f->movieTimescale, t.timescale)));
        b.Zeros(12);
        // Volume in 8.8 fixed point: 1.0 for audio and 0 for video.
        b.U16(t.video ? 0 : 0x0100);
        b.U16(0);
        PutMatrix(b);
        // Width and height go out as 16.16 fixed point, with the integer in the upper half.
        b.U32(uint32_t(t.width) << 16);
        b.U32(uint32_t(t.height) << 16);
    });
}

void PutAvcEntry(BoxSink& s, const WriteTrack& t) {
    PutBox(s, "avc1", [&](BoxSink& e) {
        e.Zeros(6);
        e.U16(1);  // data reference index
        e.Zeros(16);
        e.U16(t.width);
        e.U16(t.height);
        // 72 dpi horizontal and vertical resolution, in 16.16.
        e.U32(0x00480000);
        e.U32(0x00480000);
        e.U32(0);
        e.U16(1);  // frames per sample
        e.Zeros(32);
        // Depth 24, followed by the predefined value -1.
        e.U16(24);
        e.U16(0xFFFF);
        PutBox(e, "avcC", [&](BoxSink& c) {
            c.U8(1);
            // Profile, compatibility and level come from bytes 1 to 3 of the stored SPS, because
            // byte 0 is its NAL header. Bytes the SPS lacks are written as 0.
            c.U8(t.sps.size() > 1 ? t.sps[1] : 0);
            c.U8(t.sps.size() > 2 ? t.sps[2] : 0);
            c.U8(t.sps.size() > 3 ? t.sps[3] : 0);
            // Marks the length prefixes as 4 bytes, matching the prefixes WriteVideo puts before
            // each NAL unit.
            c.U8(0xFF);  // 4-byte lengths
            // The reserved high bits plus an SPS count of 0 or 1. Only the first SPS seen is ever
            // kept.
            c.U8(t.sps.empty() ? 0xE0 : 0xE1);
            if (!t.sps.empty()) {
                c.U16(uint32_t(t.sps.size()));
                c.Raw(t.sps);
            }
            c.U8(t.pps.empty() ? 0 : 1);
            if (!t.pps.empty()) {
                c.U16(uint32_t(t.pps.size()));
                c.Raw(t.pps);
            }
        });
        PutBox(e, "btrt", [&](BoxSink& b) {
            const uint32_t average = AverageBitRate(t);
            // The buffer size is the largest sample. Both the maximum and the average bit rate are
            // given the average.
            b.U32(t.largest);
            b.U32(average);
            b.U32(average);
        });
    });
}

void PutAmrEntry(BoxSink& s, const WriteTrack& t) {
    const bool plus = t.type == kMp4TypeAmrWbPlus;
    // AMR-NB uses "samr", AMR-WB+ uses "sawp", and every other type uses "sawb".
    const char* format = t.type == kMp4TypeAmrNb ? "samr" : plus ? "sawp" : "sawb";
    PutBox(s, format, [&](BoxSink& e) {
        e.Zeros(6);
        e.U16(1);
        e.Zeros(8);
        e.U16(2);   // channel count
        e.U16(16);  // sample size
        e.U32(0);
        // Sample rate in 16.16, taken from the track timescale.
        e.U32(t.timescale << 16);
        PutBox(e, plus ? "dawp" : "damr", [&](BoxSink& d) {
            d.Type(kVendor);
            d.U8(0);  // decoder version
            // For AMR-WB+ the box ends after the vendor and decoder version. The mode set, mode
            // change period and frames per sample are written only for AMR-NB and AMR-WB.
            if (plus) return;
            d.U16(t.amrModeSet);
            d.U8(0);  // mode change period
            d.U8(t.framesPerSample);
        });
    });
}

// Writes "stsd" with its single entry, then each table as a full box holding its entry count and
// its entries.
void PutSampleTables(BoxSink& s, const WriteTrack& t) {
    PutBox(s, "stbl", [&](BoxSink& b) {
        PutFullBox(b, "stsd", 0, [&](BoxSink& d) {
            d.U32(1);
            if (t.video) {
                PutAvcEntry(d, t);
            } else {
                PutAmrEntry(d, t);
            }
        });
        const auto table = [&](const char* type, const WriteTable& w, bool withSize) {
            PutFullBox(b, type, 0, [&](BoxSink& e) {
                // Only "stsz" gets the leading sample-size field. Its value 0 means each sample's
                // size follows in the table.
                if (withSize) e.U32(0);
                e.U32(w.Count());
                e.PutTable(w);
            });
        };
        table("stts", t.stts, false);
        // "stss" is left out when every sample was a key, which readers take as every sample being
        // a sync sample.
        if (!t.allSync) table("stss", t.stss, false);
        table("stsc", t.stsc, false);
        table("stsz", t.stsz, true);
        table("stco", t.stco, false);
    });
}

void PutMedia(BoxSink& s, const Mp4File* f, const WriteTrack& t) {
    PutBox(s, "mdia", [&](BoxSink& m) {
        PutFullBox(m, "mdhd", 0, [&](BoxSink& b) {
            b.U32(0);
            b.U32(0);
            b.U32(t.timescale);
            // The track duration is cut to 32 bits here, while tkhd derives its own value in movie
            // units.
            b.U32(uint32_t(t.duration));
            b.U16(f->writeLanguage);
            b.U16(0);
        });
        PutFullBox(m, "hdlr", 0, [&](BoxSink& b) {
            b.U32(0);
            b.Type(t.video ? "vide" : "soun");
            b.Zeros(12);
            // After the predefined word, the handler type and 12 reserved zero bytes comes the
            // name, with its terminating zero.
            b.Put(reinterpret_cast<const uint8_t*>(kHandlerName), sizeof(kHandlerName));
        });
        PutBox(m, "minf", [&](BoxSink& i) {
            if (t.video) {
                // "vmhd" takes flags 1 and 8 zero bytes for graphics mode and colour. "smhd" takes
                // a zero balance and a reserved word.
                PutFullBox(i, "vmhd", 1, [](BoxSink& b) { b.Zeros(8); });
            } else {
                PutFullBox(i, "smhd", 0, [](BoxSink& b) { b.Zeros(4); });
            }
            PutBox(i, "dinf", [](BoxSink& d) {
                PutFullBox(d, "dref", 0, [](BoxSink& r) {
                    r.U32(1);
                    // Flag 1 means the media is in this same file, so the entry carries no
                    // location.
                    PutFullBox(r, "url ", 1, [](BoxSink&) {});  // self-contained
                });
            });
            PutSampleTables(i, t);
        });
    });
}

}  // namespace

// One "trak" box: the header first, then the media box with all of the track's tables.
void PutTrack(BoxSink& s, const Mp4File* f, const WriteTrack& t) {
    PutBox(s, "trak", [&](BoxSink& b) {
        PutTrackHeader(b, f, t);
        PutMedia(b, f, t);
    });
}

}  // namespace plavex::media::mp4
