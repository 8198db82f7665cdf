// The media attribute validator as a table of records and expected codes.
#include "attr_check.h"

#include <gtest/gtest.h>

#include "qx_player.h"

namespace {

// Short names keep the table rows aligned: success, invalid argument and unsupported type.
constexpr int OK = 0;
constexpr int BAD = QX_PLAYER_ERR_INVALID_ARG;
constexpr int UNS = QX_PLAYER_ERR_UNSUPPORTED;

// One named audio record and the code CheckAudioAttr must return for it.
struct AudioCase {
    const char* name;
    QX_PLAYER_AudioAttr attr;  // Type, Rate, Bits, BitRate, BlockAlign, Channels, r1, r2
    int expected;
};

// For G.726 (type 4), Bits must equal BitRate / Rate: 16000 / 8000 = 2, so 16 fails. BlockAlign
// must be a positive multiple of Bits: 3 passes at 24k, 4 does not, and 10 passes at 40k.
const AudioCase kAudioCases[] = {
    {"default G.726", {4, 8000, 16, 16000, 2, 1, 0, 20}, BAD},  // 16 bits != 16000/8000
    {"G.726 16k", {4, 8000, 2, 16000, 2, 1, 0, 20}, OK},
    {"G.726 24k needs /3", {4, 8000, 3, 24000, 4, 1, 0, 0}, BAD},
    {"G.726 24k block 3", {4, 8000, 3, 24000, 3, 1, 0, 0}, OK},
    {"G.726 40k block 5", {4, 8000, 5, 40000, 10, 1, 0, 0}, OK},
    {"G.726 stereo", {4, 8000, 2, 16000, 2, 2, 0, 0}, BAD},
    {"G.726 too fast", {4, 8000, 11, 88000, 11, 1, 0, 0}, BAD},
    {"G.726 block 0", {4, 8000, 2, 16000, 0, 1, 0, 0}, BAD},
    {"G.711A 64k", {1, 8000, 8, 64000, 1, 1, 0, 0}, OK},
    {"G.711U 64k", {2, 8000, 8, 64000, 1, 1, 0, 0}, OK},
    {"G.711 bits mismatch", {1, 8000, 16, 64000, 1, 1, 0, 0}, BAD},
    {"G.711 no bits", {1, 8000, 0, 64000, 1, 1, 0, 0}, BAD},
    {"G.711 block 0", {1, 8000, 8, 64000, 0, 1, 0, 0}, BAD},
    // 16 kHz G.711 makes 640-byte frames: the speech header cannot state them.
    {"G.711 frame beyond header", {1, 16000, 8, 128000, 1, 1, 0, 0}, BAD},
    // 11025 Hz G.711 makes 441-byte frames: no whole number of 16-bit words.
    {"G.711 odd frame", {1, 11025, 8, 88200, 1, 1, 0, 0}, BAD},
    {"ADPCM anything", {3, 8000, 4, 32000, 256, 1, 0, 0}, OK},
    {"AMR 12.2", {5, 8000, 0, 12200, 32, 1, 0, 0}, OK},
    {"AMR block 33", {5, 8000, 0, 12200, 33, 1, 0, 0}, BAD},
    {"AMR 16 kHz", {5, 16000, 0, 12200, 32, 1, 0, 0}, BAD},
    {"AMR bits", {5, 8000, 16, 12200, 32, 1, 0, 0}, BAD},
    {"AMR too fast", {5, 8000, 0, 16008, 32, 1, 0, 0}, BAD},
    {"PCM 16-bit mono", {8, 8000, 16, 128000, 2, 1, 0, 0}, OK},
    {"PCM block not a sample", {8, 8000, 16, 128000, 3, 1, 0, 0}, BAD},
    {"PCM 3 channels", {8, 8000, 16, 128000, 2, 3, 0, 0}, BAD},
    {"PCM 4-bit unit 0", {8, 8000, 4, 32000, 2, 1, 0, 0}, BAD},
    {"PCM rate 0", {8, 8000, 16, 0, 2, 1, 0, 0}, BAD},
    // 8 bit/s passes every rule of the record but gives 0-byte framer frames.
    {"PCM frame size 0", {8, 8000, 16, 100, 2, 1, 0, 0}, BAD},
    {"PCM huge sample", {8, 8000, 0x7FFFFFFF, 128000, 2, 2, 0, 0}, BAD},
    {"no channels", {1, 8000, 8, 64000, 1, 0, 0, 0}, BAD},
    {"17 channels", {3, 8000, 4, 32000, 256, 17, 0, 0}, BAD},
    {"odd rate", {1, 8001, 8, 64008, 1, 1, 0, 0}, BAD},
    {"rate 176400", {3, 176400, 4, 32000, 256, 1, 0, 0}, OK},
    {"AAC", {7, 8000, 16, 16000, 2, 1, 0, 0}, UNS},
    {"type 6", {6, 8000, 16, 16000, 2, 1, 0, 0}, UNS},
    {"type 0", {0, 8000, 16, 16000, 2, 1, 0, 0}, UNS},
    {"channels before type", {7, 8000, 16, 16000, 2, 0, 0, 0}, BAD},
};

// Rows such as "channels before type" show the order of checks: zero channels gives BAD even for
// type 7, which otherwise gives UNS.
TEST(AttrCheck, AudioRecords) {
    for (const AudioCase& c : kAudioCases) {
        EXPECT_EQ(plavex::CheckAudioAttr(c.attr), c.expected) << c.name;
    }
}

// One video record and the code CheckVideoAttr must return; the rows carry no names.
struct VideoCase {
    QX_PLAYER_VideoAttr attr;  // Type, Height, Width, BitRate, FrameRate
    int expected;
};

// 2596 by 1944 passes while one more in either direction fails. Height 3 and width 127 fail, a
// zero bit rate fails, and frame rates run from 1 to 61. Types 3 to 6 pass, while 2 and 7 are
// unsupported.
const VideoCase kVideoCases[] = {
    {{4, 288, 352, 2000000, 25}, OK}, {{4, 1944, 2596, 1, 61}, OK},
    {{4, 1944, 2597, 1, 1}, BAD},     {{4, 1945, 2596, 1, 1}, BAD},
    {{4, 3, 352, 1, 1}, BAD},         {{4, 4, 127, 1, 1}, BAD},
    {{4, 288, 352, 0, 25}, BAD},      {{4, 288, 352, 1, 0}, BAD},
    {{4, 288, 352, 1, 62}, BAD},      {{7, 288, 352, 1, 25}, UNS},
    {{3, 288, 352, 1, 25}, OK},       {{5, 288, 352, 1, 25}, OK},
    {{6, 288, 352, 1, 25}, OK},       {{2, 288, 352, 1, 25}, UNS},
    {{7, 288, 352, 0, 25}, BAD},  // the ranges are checked before the type
};

TEST(AttrCheck, VideoRecords) {
    for (const VideoCase& c : kVideoCases) {
        const QX_PLAYER_VideoAttr& v = c.attr;
        // The fields are printed on failure because the rows have no names.
        EXPECT_EQ(plavex::CheckVideoAttr(v), c.expected)
            << v.Type << " " << v.Height << "x" << v.Width << " " << v.BitRate << " "
            << v.FrameRate;
    }
}

}  // namespace
