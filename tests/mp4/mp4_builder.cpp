/*
 * Builds one-track MP4 files in memory from a TrackSpec. Big-endian integer helpers and box
 * wrappers feed Tables, which makes the sample-table boxes, and Movie, which wraps them into
 * "moov". BuildFile calls Movie twice: first with offset 0 to learn its size, then with the real
 * start of the sample bytes, so the chunk offsets point into "mdat". Any box string set in the
 * spec replaces the one built from its fields. The entry helpers make AMR, AVC and PCM sample
 * entries, and TempPath gives each test one scratch folder.
 */
#include "mp4_builder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "test_support.h"

namespace mp4test {

std::string U8(uint32_t v) {
    return std::string(1, char(v & 0xFF));
}
// High byte first, so U16(0x1234) is "\x12\x34". Bits above 16 are dropped.
std::string U16(uint32_t v) {
    return U8(v >> 8) + U8(v);
}
std::string U32(uint32_t v) {
    return U16(v >> 16) + U16(v);
}
std::string U64(uint64_t v) {
    return U32(uint32_t(v >> 32)) + U32(uint32_t(v));
}

// The size counts the 8-byte heading. With 4 payload bytes, the size written is 12.
std::string Box(const char* type, const std::string& payload) {
    return U32(uint32_t(payload.size() + 8)) + type + payload;
}

// A size of 1 tells the reader that a 64-bit size follows the type. The heading is then 16 bytes.
std::string WideBox(const char* type, const std::string& payload) {
    return U32(1) + type + U64(payload.size() + 16) + payload;
}

// One version byte, then the low 24 bits of flags.
std::string FullBox(const char* type, int version, uint32_t flags, const std::string& payload) {
    return Box(type, U8(version) + U8(flags >> 16) + U16(flags) + payload);
}

namespace {

std::string Times(int version) {
    return version == 1 ? U64(1) + U64(2) : U32(1) + U32(2);
}
std::string Span(int version, uint64_t v) {
    return version == 1 ? U64(v) : U32(uint32_t(v));
}

// Sums count times delta: {{3,100},{2,50}} gives 400.
uint64_t Duration(const TrackSpec& s) {
    uint64_t d = 0;
    for (auto& e : s.stts) d += uint64_t(e.first) * e.second;
    return d;
}

std::string Tables(const TrackSpec& s, uint64_t dataAt) {
    std::string stts = U32(uint32_t(s.stts.size()));
    for (auto& e : s.stts) stts += U32(e.first) + U32(e.second);
    std::string stsc = U32(uint32_t(s.stsc.size() / 3));
    for (uint32_t v : s.stsc) stsc += U32(v);
    // A nonzero fixedSize writes the sample count and no per-sample list. Otherwise the list is
    // written from sizes.
    std::string stsz =
        U32(s.fixedSize) + U32(uint32_t(s.fixedSize ? s.samples.size() : s.sizes.size()));
    if (s.fixedSize == 0) {
        for (uint32_t v : s.sizes) stsz += U32(v);
    }
    // Chunk offsets: walk the stsc runs over the samples laid out in order.
    std::vector<uint64_t> chunks;
    size_t sample = 0;
    uint64_t at = dataAt;
    // Offsets come from the lengths of the actual sample strings, not from sizes. For stsc {1,2,1,
    // 3,1,1} and samples of 10, 20, 30 and 40 bytes at D, chunk 1 holds samples 1–2 at D. Chunk 2
    // still belongs to the first run, so it holds samples 3–4 at D+30. The samples then run out,
    // so no chunk 3 is made. A run with zero samples per chunk makes no chunks.
    for (size_t e = 0; e < s.stsc.size() / 3 && sample < s.samples.size(); ++e) {
        const uint32_t first = s.stsc[e * 3], per = s.stsc[e * 3 + 1];
        const uint32_t next = e + 1 < s.stsc.size() / 3 ? s.stsc[e * 3 + 3] : 0xFFFFFFFF;
        for (uint32_t c = first; c < next && sample < s.samples.size() && per != 0; ++c) {
            chunks.push_back(at);
            for (uint32_t k = 0; k < per && sample < s.samples.size(); ++k) {
                at += s.samples[sample++].size();
            }
        }
    }
    std::string stco = U32(uint32_t(chunks.size()));
    // Without wideOffsets, offsets are cut to 32 bits.
    for (uint64_t c : chunks) stco += s.wideOffsets ? U64(c) : U32(uint32_t(c));
    std::string stss;
    // An empty stss list leaves the box out altogether.
    if (!s.stss.empty()) {
        stss = U32(uint32_t(s.stss.size()));
        for (uint32_t v : s.stss) stss += U32(v);
        stss = FullBox("stss", 0, 0, stss);
    }
    std::string stsd = s.stsdBox.empty() ? FullBox("stsd", 0, 0, U32(1) + s.entry) : s.stsdBox;
    return stsd + (s.sttsBox.empty() ? FullBox("stts", 0, 0, stts) : s.sttsBox) + stss +
           (s.stscBox.empty() ? FullBox("stsc", 0, 0, stsc) : s.stscBox) +
           (s.stszBox.empty() ? FullBox("stsz", 0, 0, stsz) : s.stszBox) +
           (s.stcoBox.empty() ? FullBox(s.wideOffsets ? "co64" : "stco", 0, 0, stco) : s.stcoBox);
}

std::string Movie(const TrackSpec& s, uint64_t dataAt) {
    const int v = s.version;
    // The movie timescale is fixed at 1000, but all three headers carry the stts total in track
    // units.
    const std::string mvhd =
        FullBox("mvhd", v, 0, Times(v) + U32(1000) + Span(v, Duration(s)) + std::string(80, '\0'));
    const std::string tkhd = FullBox(
        "tkhd", v, 7, Times(v) + U32(1) + U32(0) + Span(v, Duration(s)) + std::string(60, '\0'));
    const std::string mdhd =
        FullBox("mdhd", v, 0, Times(v) + U32(s.timescale) + Span(v, Duration(s)) + U32(0));
    const std::string hdlr =
        FullBox("hdlr", 0, 0, U32(0) + (s.video ? "vide" : "soun") + std::string(13, '\0'));
    const std::string stbl = Box("stbl", Tables(s, dataAt));
    const std::string minf = Box("minf", stbl);
    std::string edts;
    // A negative startDelay writes no "edts".
    if (s.startDelay >= 0) {
        // An all-ones media time marks the single edit as empty. 0x10000 is a rate of 1.0 in
        // 16.16.
        const std::string entry =
            v == 1 ? U64(s.startDelay) + U64(~0ull) : U32(uint32_t(s.startDelay)) + U32(~0u);
        edts = Box("edts", FullBox("elst", v, 0, U32(1) + entry + U32(0x10000)));
    }
    const std::string trak = Box("trak", tkhd + edts + Box("mdia", mdhd + hdlr + minf));
    // movieExtra is placed inside "moov" after the track.
    return Box("moov", mvhd + trak + s.movieExtra);
}

}  // namespace

std::string BuildFile(const TrackSpec& spec, const char* brand, bool wideMdat) {
    const std::string ftyp = Box("ftyp", std::string(brand) + U32(0) + "isom");
    std::string data;
    for (auto& s : spec.samples) data += s;
    // The movie box's size does not depend on the offsets it holds.
    const size_t moovSize = Movie(spec, 0).size();
    // The samples start after ftyp, moov and the 8- or 16-byte "mdat" heading.
    const uint64_t dataAt = ftyp.size() + moovSize + (wideMdat ? 16 : 8);
    const std::string moov = Movie(spec, dataAt);
    return ftyp + moov + (wideMdat ? WideBox("mdat", data) : Box("mdat", data)) + spec.tail;
}

std::string AmrEntry() {
    // An AMR sample entry for one channel of 16 bits, with 8000 written as a 16.16 rate.
    const std::string damr = Box("damr", std::string("test") + U8(0) + U16(0x81FF) + U8(0) + U8(1));
    return Box("samr", std::string(6, '\0') + U16(1) + U32(0) + U32(0) + U16(1) + U16(16) + U32(0) +
                           U32(8000u << 16) + damr);
}

std::string AvcEntry(int lengthSize, const std::vector<std::string>& sps,
                     const std::vector<std::string>& pps) {
    // The length size minus one goes in the low two bits, so lengthSize 4 writes 0xFF. The SPS
    // count goes in the low five bits, and each set carries a 16-bit length.
    std::string avcc = U8(1) + U8(66) + U8(0) + U8(30) + U8(0xFC | (lengthSize - 1)) +
                       U8(0xE0 | uint32_t(sps.size()));
    for (auto& s : sps) avcc += U16(uint32_t(s.size())) + s;
    avcc += U8(uint32_t(pps.size()));
    for (auto& p : pps) avcc += U16(uint32_t(p.size())) + p;
    return Box("avc1", std::string(6, '\0') + U16(1) + std::string(16, '\0') + U16(176) + U16(144) +
                           U32(0x480000) + U32(0x480000) + U32(0) + U16(1) + std::string(32, '\0') +
                           U16(24) + U16(0xFFFF) + Box("avcC", avcc));
}

std::string PcmEntry(const char* format, uint16_t channels, uint16_t bits, uint32_t rate) {
    // The format becomes the box type. The rate is written as 16.16, so bits above 16 are lost.
    return Box(format, std::string(6, '\0') + U16(1) + U32(0) + U32(0) + U16(channels) + U16(bits) +
                           U32(0) + U32(rate << 16));
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closes the file even after a short write; both steps must succeed.
    return std::fclose(f) == 0 && ok;
}

std::string TempPath(const std::string& name) {
    // One scratch folder per test (ScratchDir empties it on every call).
    static const ::testing::TestInfo* owner = nullptr;
    static std::string dir;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (info != owner || dir.empty()) {
        owner = info;
        dir = qxtest::ScratchDir();
    }
    return dir + "/" + name;
}

}  // namespace mp4test
