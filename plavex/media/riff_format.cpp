/*
 * Maps WAVE format tags to container audio codes and back, handler FourCCs to codec families, and
 * chunk ids to a chunk kind with a stream number. Each lookup is a linear scan over a constant
 * table, and no state is kept between calls.
 */
#include "riff_format.h"

namespace plavex::media {
namespace {

// Several tags share one code (four share 7, two share 4), so tag to code is many-to-one and code
// to tag can only give one of them.
struct AudioTagRow {
    uint32_t code;
    uint16_t tag;
};

// AudioFormatTagTable.
constexpr AudioTagRow kAudioFormatTagTable[] = {
    {8, 1}, {9, 2}, {5, 6}, {6, 7}, {7, 69}, {7, 100}, {7, 133}, {7, 320}, {4, 31265}, {4, 31266}};

struct FamilyRow {
    char fourCc[5];
    uint32_t family;
};

// The match is on exact bytes, so each letter case must be listed: "mpg4" is not listed and gives
// family 3, while "MPG4" gives 1.
constexpr FamilyRow kVideoFamilies[] = {
    {"H264", 0}, {"h264", 0}, {"X264", 0}, {"x264", 0}, {"avc1", 0}, {"VSSH", 0}, {"vssh", 0},
    {"VSS1", 0}, {"NJVC", 0}, {"njvc", 0}, {"XVID", 1}, {"xvid", 1}, {"DIVX", 1}, {"divx", 1},
    {"DX50", 1}, {"dx50", 1}, {"MP4S", 1}, {"mp4s", 1}, {"M4S2", 1}, {"m4s2", 1}, {"MPG4", 1},
    {"DIV3", 1}, {"div3", 1}, {"DIV4", 1}, {"div4", 1}, {"MJPG", 2}, {"mjpg", 2}, {"LJPG", 2},
    {"JPEG", 2}, {"jpeg", 2}, {"IJPG", 2}, {"JPGL", 2}, {"MJLS", 2}, {"AVRn", 2}};

bool IsDigit(uint8_t c) {
    return c >= '0' && c <= '9';
}

}  // namespace

uint32_t AudioCodeFromTag(uint16_t tag) {
    for (const AudioTagRow& row : kAudioFormatTagTable) {
        // Tags are unique in the table, so the first match is the only one.
        if (row.tag == tag) return row.code;
    }
    return 10;
}

uint16_t AudioTagFromCode(uint32_t code) {
    uint16_t tag = 0;
    for (const AudioTagRow& row : kAudioFormatTagTable) {
        // No early return, so the last matching row wins: code 7 gives 320 and code 4 gives 31266.
        if (row.code == code) tag = row.tag;
    }
    return tag;
}

uint32_t VideoFamilyFromFourCc(uint32_t fourCc) {
    for (const FamilyRow& row : kVideoFamilies) {
        // FourCc packs the row text with its first character in the low byte, the same order
        // GetLe32 gives for bytes read from a file.
        if (FourCc(row.fourCc) == fourCc) return row.family;
    }
    return 3;
}

ChunkClass ClassifyChunkId(uint32_t id) {
    // c1 is the id's first character as stored in the file, c4 its last.
    const uint8_t c1 = uint8_t(id), c2 = uint8_t(id >> 8), c3 = uint8_t(id >> 16),
                  c4 = uint8_t(id >> 24);
    struct Named {
        char id[5];
        uint32_t kind;
    };
    static constexpr Named kNamed[] = {
        {"JUNK", kChunkJunk}, {"RES1", kChunkRes},  {"RES2", kChunkRes},  {"RES3", kChunkRes},
        {"RIFF", kChunkRiff}, {"LIST", kChunkList}, {"idx1", kChunkIdx1}, {"rec ", kChunkRec}};
    // Whole-id names are tested first, so "RIFF", "LIST" and the others never reach the suffix
    // test.
    for (const Named& n : kNamed) {
        if (FourCc(n.id) == id) return {n.kind, 0};
    }
    // An "ix" prefix takes the stream from the last two characters: "ix01" gives kind 5, stream 1.
    if (c1 == 'i' && c2 == 'x') return {kChunkIndexOfStream, uint32_t(c3 - '0') * 10 + (c4 - '0')};
    // Taken before the digit test; the value is only returned after both characters pass it.
    // "01wb" gives audio stream 1, "00dc" video stream 0.
    const uint32_t stream = uint32_t(c1 - '0') * 10 + uint32_t(c2 - '0');
    struct Suffix {
        char text[3];
        uint32_t kind;
    };
    static constexpr Suffix kSuffixes[] = {
        {"wb", kChunkAudio},   {"dc", kChunkVideo}, {"db", kChunkRawVideo},
        {"pc", kChunkPalette}, {"dd", kChunkDd},    {"st", kChunkSt},
        {"sb", kChunkSb},      {"ch", kChunkCh},    {"ix", kChunkIx}};
    for (const Suffix& s : kSuffixes) {
        if (c3 == uint8_t(s.text[0]) && c4 == uint8_t(s.text[1])) {
            // A stream number needs two digits; anything else is no media chunk.
            if (!IsDigit(c1) || !IsDigit(c2)) return {kChunkOther, 0};
            return {s.kind, stream};
        }
    }
    return {kChunkOther, 0};
}

}  // namespace plavex::media
