// Hand-made MP4 files for the reader's edge cases: one track whose boxes and
// tables the test chooses, sample data in "mdat" after the movie box.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mp4test {

std::string U8(uint32_t v);
std::string U16(uint32_t v);
std::string U32(uint32_t v);
std::string U64(uint64_t v);
std::string Box(const char* type, const std::string& payload);
// A box with a 64-bit size field.
std::string WideBox(const char* type, const std::string& payload);
std::string FullBox(const char* type, int version, uint32_t flags, const std::string& payload);

struct TrackSpec {
    bool video = false;
    std::string entry;  // the whole sample entry box
    uint32_t timescale = 1000;
    int version = 0;                                  // of "mvhd", "tkhd", "mdhd", "elst"
    std::vector<std::pair<uint32_t, uint32_t>> stts;  // count, delta
    std::vector<uint32_t> stss;
    std::vector<uint32_t> stsc;  // triples
    uint32_t fixedSize = 0;
    std::vector<uint32_t> sizes;
    bool wideOffsets = false;  // "co64"
    int64_t startDelay = -1;   // "elst" empty edit of this many movie units
    std::vector<std::string> samples;
    // Overrides of whole boxes (left empty: built from the fields above).
    std::string movieExtra;  // more boxes in "moov" ("mvex")
    std::string tail;        // top-level boxes after "mdat" (fragments)
    std::string sttsBox, stscBox, stszBox, stcoBox, stsdBox;
};

// ftyp + moov(track) + mdat; chunk offsets point at the samples (one chunk
// per stsc run layout as given: samples are laid out in order).
std::string BuildFile(const TrackSpec& spec, const char* brand = "isom", bool wideMdat = false);
std::string AmrEntry();
std::string AvcEntry(int lengthSize, const std::vector<std::string>& sps,
                     const std::vector<std::string>& pps);
std::string PcmEntry(const char* format, uint16_t channels, uint16_t bits, uint32_t rate);
bool WriteFile(const std::string& path, const std::string& bytes);
std::string TempPath(const std::string& name);

}  // namespace mp4test
