// The MJPEG picture decoder against libjpeg-turbo: pictures made by cjpeg in
// every sampling, with restart intervals, grey, and with their table
// segments stripped, decoded here and by djpeg -dct int (the same integer
// transform): luma equal, colours within 1; refusals and damaged data.
#include "media/mjpeg_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "picture_files.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A picture with edges, gradients and noise in every channel.
Bytes SourceRgb(int w, int h) {
    // Three bytes a pixel with rows packed and no padding, the layout of a binary PPM body that
    // Oracle::Make writes behind its header.
    Bytes rgb(size_t(w) * h * 3);
    // The generator is seeded afresh on each call, so the same size always gives the same picture.
    std::mt19937 rng(7);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
            const int n = int(rng() % 24);
            // Red ramps across the width to about 127, plus noise below 24 and a step of 90 every
            // 9 columns: at x = 9 in a 100-wide picture, 9 * 255 / 99 / 2 = 11, plus 90 and the
            // noise.
            p[0] =
                uint8_t(std::min(255, (x * 255) / std::max(1, w - 1) / 2 + n + ((x / 9) % 2) * 90));
            p[1] =
                uint8_t(std::min(255, (y * 255) / std::max(1, h - 1) / 2 + n + ((y / 7) % 2) * 80));
            p[2] = uint8_t(((x + y) * 5 + n) & 255);
        }
    }
    return rgb;
}

// Makes pictures with cjpeg and decodes them with djpeg in one scratch directory; each Make
// overwrites src.ppm and pic.jpg, so a path it returns is only good until the next Make.
struct Oracle {
    std::string dir = qxtest::ScratchDir();

    std::string Make(int w, int h, const std::string& options) {
        const Bytes rgb = SourceRgb(w, h);
        // PPM header: magic, size and a maximum sample value of 255, followed by the raw RGB
        // bytes.
        std::string ppm = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
        Bytes file(ppm.begin(), ppm.end());
        file.insert(file.end(), rgb.begin(), rgb.end());
        qxtest::WriteFile(dir + "/src.ppm", file.data(), file.size());
        const std::string jpg = dir + "/pic.jpg";
        const auto r = qxtest::RunCommand(
            dir, "cjpeg " + options + " -outfile " + jpg + " " + dir + "/src.ppm");
        EXPECT_EQ(r.status, 0) << r.err;
        return jpg;
    }
    qxtest::Pnm Djpeg(const std::string& jpg, const std::string& options) {
        // -dct int selects libjpeg's integer inverse transform; djpeg writes to standard output,
        // which ParsePnm reads.
        const auto r = qxtest::RunCommand(dir, "djpeg -dct int " + options + " " + jpg);
        EXPECT_EQ(r.status, 0) << r.err;
        qxtest::Pnm pnm;
        EXPECT_TRUE(qxtest::ParsePnm({r.out.begin(), r.out.end()}, &pnm));
        return pnm;
    }
};

// Owns one decoder made with the given size limits and destroys it when the scope ends.
struct Decoder {
    MjpegDecoder* d;
    explicit Decoder(uint32_t maxW = 4096, uint32_t maxH = 2304) {
        MjpegDecoderParams p{};
        p.maxWidth = maxW;
        p.maxHeight = maxH;
        d = MjpegDec_Create(&p);
    }
    ~Decoder() { MjpegDec_Destroy(d); }
    int Decode(const Bytes& jpg, MjpegPicture* pic) {
        // The values 5 and 6 come back in reserved[2] and reserved[3], as CheckAgainstDjpeg
        // checks.
        return MjpegDec_Decode(d, jpg.data(), int32_t(jpg.size()), 5, 6, pic, 0);
    }
};

// Chroma subsampling of each format: horizontal and vertical divisors.
void Divisors(uint32_t sampling, int* dx, int* dy) {
    *dx = sampling == 0 || sampling == 1 ? 2 : 1;
    *dy = sampling == 0 || sampling == 3 ? 2 : 1;
}

// libjpeg's fixed-point YCbCr -> RGB, chroma repeated over its samples.
Bytes ToRgb(const MjpegPicture& p) {
    auto fix = [](double v) { return int(v * 65536 + 0.5); };
    int dx = 1, dy = 1;
    // Sampling 0 halves chroma both ways, 1 only across and 3 only down; 2 and grey keep full
    // size.
    Divisors(p.sampling, &dx, &dy);
    Bytes rgb;
    for (uint32_t y = 0; y < p.height; ++y) {
        for (uint32_t x = 0; x < p.width; ++x) {
            const int Y = p.y[y * p.yStride + x];
            // Integer division repeats each chroma sample over its block: with sampling 0, pixel
            // (5, 3) reads chroma (2, 1).
            const int cb = p.u[(y / dy) * p.uvStride + x / dx] - 128;
            const int cr = p.v[(y / dy) * p.uvStride + x / dx] - 128;
            // Each factor is scaled by 65536, and the 32768 added before the shift rounds the
            // product: cr = 100 gives (91881 * 100 + 32768) >> 16 = 140, as 1.402 * 100 = 140.2
            // does.
            const int r = Y + ((fix(1.40200) * cr + 32768) >> 16);
            const int g = Y + ((-fix(0.34414) * cb - fix(0.71414) * cr + 32768) >> 16);
            const int b = Y + ((fix(1.77200) * cb + 32768) >> 16);
            // Results are clamped to 0..255 before narrowing, so over- and undershoots do not
            // wrap.
            for (int v : {r, g, b}) rgb.push_back(uint8_t(std::clamp(v, 0, 255)));
        }
    }
    return rgb;
}

// Copies width bytes from each row, dropping the stride padding, to match the packed samples of a
// PNM.
Bytes Luma(const MjpegPicture& p) {
    Bytes y;
    for (uint32_t r = 0; r < p.height; ++r)
        y.insert(y.end(), p.y + r * p.yStride, p.y + r * p.yStride + p.width);
    return y;
}

int MaxDiff(const Bytes& a, const Bytes& b) {
    // A size mismatch starts at 999, so any tolerance check fails even when the shared part
    // agrees.
    int m = a.size() == b.size() ? 0 : 999;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        m = std::max(m, std::abs(a[i] - b[i]));
    return m;
}

// Removes every DHT and DQT segment before the scan.
Bytes StripTables(const Bytes& jpg) {
    // The first two bytes, the start of image marker, are always kept.
    Bytes out(jpg.begin(), jpg.begin() + 2);
    size_t at = 2;
    // Walks marker segments until the start of scan (0xDA) or a byte that is not 0xFF; from there
    // everything is copied unchanged.
    while (at + 4 <= jpg.size() && jpg[at] == 0xFF && jpg[at + 1] != 0xDA) {
        // The big-endian length counts its own two bytes but not the marker, so a segment spans 2
        // + len: a quantiser segment of length 67 takes 69 bytes.
        const size_t len = (size_t(jpg[at + 2]) << 8) | jpg[at + 3];
        // 0xC4 is a Huffman table segment and 0xDB a quantiser table segment; every other segment
        // is kept.
        if (jpg[at + 1] != 0xC4 && jpg[at + 1] != 0xDB)
            out.insert(out.end(), jpg.begin() + at, jpg.begin() + at + 2 + len);
        at += 2 + len;
    }
    out.insert(out.end(), jpg.begin() + at, jpg.end());
    return out;
}

// Decodes input with the decoder under test but asks djpeg about jpg, so a stripped input is
// judged against the full file it came from.
void CheckAgainstDjpeg(Oracle& o, const std::string& jpg, const Bytes& input, uint32_t format) {
    Decoder dec;
    MjpegPicture pic{};
    ASSERT_EQ(dec.Decode(input, &pic), 0);
    EXPECT_EQ(pic.sampling, format);
    // reserved[0] is the flag that damaged data sets to 1 in the tests below; 0 here means a clean
    // decode.
    EXPECT_EQ(pic.reserved[0], 0u);
    EXPECT_EQ(pic.reserved[2], 5u);
    EXPECT_EQ(pic.reserved[3], 6u);
    const qxtest::Pnm grey = o.Djpeg(jpg, "-grayscale -pnm");
    ASSERT_EQ(int(pic.width), grey.width);
    ASSERT_EQ(int(pic.height), grey.height);
    // Luma must match djpeg's greyscale output byte for byte.
    EXPECT_EQ(MaxDiff(Luma(pic), grey.samples), 0);
    if (format == 4) {
        EXPECT_EQ(pic.u[0], 128);  // a first grey picture leaves the chroma at 128
        return;
    }
    // -nosmooth makes djpeg repeat chroma samples instead of interpolating them, the same
    // upsampling ToRgb does, leaving only rounding to differ by 1.
    const qxtest::Pnm rgb = o.Djpeg(jpg, "-nosmooth -ppm");
    EXPECT_LE(MaxDiff(ToRgb(pic), rgb.samples), 1);
}

TEST(MjpegDecoder, MatchesDjpegInEverySampling) {
    Oracle o;
    const struct {
        const char* options;
        uint32_t format;
    } formats[] = {{"-sample 2x2", 0},
                   {"-sample 2x1", 1},
                   {"-sample 1x1", 2},
                   {"-sample 1x2", 3},
                   {"-grayscale", 4}};
    // Sizes cover whole MCUs, odd edges (33 x 17), a single block (8 x 8) and a large picture,
    // with restart intervals counted in MCUs (B) or in MCU rows.
    const struct {
        int w, h;
        const char* restart;
    } sizes[] = {{176, 144, ""},
                 {100, 60, "-restart 2B"},
                 {33, 17, "-restart 1"},
                 {8, 8, ""},
                 {643, 367, "-restart 5B"}};
    // Every format with every size: 25 pictures, each named in the trace on failure.
    for (const auto& f : formats) {
        for (const auto& s : sizes) {
            const std::string opts = std::string(f.options) + " -quality 85 " + s.restart;
            SCOPED_TRACE(opts + " " + std::to_string(s.w) + "x" + std::to_string(s.h));
            const std::string jpg = o.Make(s.w, s.h, opts);
            CheckAgainstDjpeg(o, jpg, qxtest::ReadFile(jpg), f.format);
        }
    }
}

TEST(MjpegDecoder, StrippedTablesDecodeWithTheDefaults) {
    Oracle o;
    // Quality 50 without optimisation writes exactly the example tables.
    const struct {
        const char* options;
        uint32_t format;
    } cases[] = {{"-sample 2x2", 0}, {"-sample 2x1 -restart 3B", 1}, {"-grayscale", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const std::string jpg = o.Make(160, 120, std::string(c.options) + " -quality 50");
        const Bytes full = qxtest::ReadFile(jpg), stripped = StripTables(full);
        // At least 200 bytes must go, showing the tables were found and dropped, not passed
        // through.
        ASSERT_LT(stripped.size() + 200, full.size());
        CheckAgainstDjpeg(o, jpg, stripped, c.format);
    }
}

TEST(MjpegDecoder, RefusesOtherCodingProcesses) {
    Oracle o;
    for (const char* options : {"-progressive", "-arithmetic"}) {
        SCOPED_TRACE(options);
        Decoder dec;
        MjpegPicture pic{};
        // A non-zero width is preset to see the refusal clear it.
        pic.width = 77;
        EXPECT_EQ(dec.Decode(qxtest::ReadFile(o.Make(64, 48, options)), &pic), -1);
        // After a refusal the picture reads sampling 5, one past the grey format 4, width 0 and no
        // plane.
        EXPECT_EQ(pic.sampling, 5u);
        EXPECT_EQ(pic.width, 0u);
        EXPECT_EQ(pic.y, nullptr);
    }
    Decoder dec;
    MjpegPicture pic{};
    const Bytes jpg = qxtest::ReadFile(o.Make(64, 48, ""));
    // A missing decoder, data pointer or picture gives -2, apart from the -1 of a refused picture;
    // creating with no parameters gives no decoder.
    EXPECT_EQ(MjpegDec_Decode(nullptr, jpg.data(), 10, 0, 0, &pic, 0), -2);
    EXPECT_EQ(MjpegDec_Decode(dec.d, nullptr, 10, 0, 0, &pic, 0), -2);
    EXPECT_EQ(MjpegDec_Decode(dec.d, jpg.data(), 10, 0, 0, nullptr, 0), -2);
    EXPECT_EQ(MjpegDec_Create(nullptr), nullptr);
}

TEST(MjpegDecoder, StridesBuffersAndLeadingBytes) {
    Oracle o;
    const Bytes jpg = qxtest::ReadFile(o.Make(100, 60, "-sample 2x2"));
    // Maxima that are not whole MCUs: the planes are sized for whole MCUs.
    Decoder dec(100, 60);
    MjpegPicture a{}, b{}, c{};
    Bytes padded(37, 0x11);
    padded.insert(padded.end(), jpg.begin(), jpg.end());
    // The 37 bytes of 0x11 before the start marker are skipped over.
    ASSERT_EQ(dec.Decode(padded, &a), 0);
    // 100 pixels in MCUs of 16 round up to 7 MCUs, 112 bytes; chroma at half width takes 56.
    EXPECT_EQ(a.yStride, 112u);
    EXPECT_EQ(a.uvStride, 56u);
    EXPECT_EQ(a.width, 100u);
    EXPECT_EQ(a.height, 60u);
    EXPECT_EQ(a.sampling, 0u);
    ASSERT_EQ(dec.Decode(jpg, &b), 0);
    ASSERT_EQ(dec.Decode(jpg, &c), 0);
    // The second decode writes other planes than the first and the third the same ones as the
    // first: two sets of planes used in turn.
    EXPECT_NE(a.y, b.y);
    EXPECT_EQ(a.y, c.y);
    EXPECT_EQ(Luma(a), Luma(c));
}

TEST(MjpegDecoder, DamagedDataSetsTheErrorFlag) {
    Oracle o;
    // 128 x 64 at 2x2 is 8 x 4 MCUs of 16 pixels, with a restart marker after each MCU row.
    const std::string path = o.Make(128, 64, "-sample 2x2 -restart 1");
    const Bytes jpg = qxtest::ReadFile(path);
    const qxtest::Pnm grey = o.Djpeg(path, "-grayscale -pnm");
    Decoder dec;
    MjpegPicture pic{};
    // Truncated in the entropy data.
    Bytes cut(jpg.begin(), jpg.begin() + jpg.size() * 2 / 3);
    // Damage does not fail the call: it returns 0 and sets reserved[0].
    ASSERT_EQ(dec.Decode(cut, &pic), 0);
    EXPECT_EQ(pic.reserved[0], 1u);
    // The second restart segment (MCU row 1) cut short: the rows after it
    // still decode from their own restart marker.
    auto marker = [&](uint8_t code) {
        // Finds the first 0xFF followed by the code, or 0 when there is none, which makes the
        // assert below fail if RST1 is absent.
        for (size_t i = 0; i + 1 < jpg.size(); ++i) {
            if (jpg[i] == 0xFF && jpg[i + 1] == code) return i;
        }
        return size_t{0};
    };
    const size_t rst0 = marker(0xD0), rst1 = marker(0xD1);
    // The segment between the markers must be long enough that keeping 4 bytes of it really loses
    // data.
    ASSERT_LT(rst0 + 20, rst1);
    // Keeps RST0 and 4 bytes of its segment, then jumps straight to RST1.
    Bytes bad(jpg.begin(), jpg.begin() + rst0 + 6);
    bad.insert(bad.end(), jpg.begin() + rst1, jpg.end());
    ASSERT_EQ(dec.Decode(bad, &pic), 0);
    EXPECT_EQ(pic.reserved[0], 1u);
    const Bytes y = Luma(pic);
    // Pixel row 32 starts MCU row 2, the first after the damaged segment, 32 * 128 bytes into the
    // packed luma.
    const size_t rowsFrom = 32 * 128;
    EXPECT_TRUE(std::equal(y.begin() + rowsFrom, y.end(), grey.samples.begin() + rowsFrom));
}

// A grey 8 x 8 picture with hand-made tables: DC code "0" (size 0), AC codes
// "0" (end of block) and "1" (16 zeros then a coefficient of size 1).
Bytes HandMade(std::initializer_list<uint8_t> scan) {
    // The header bytes overwrite the first 7, leaving the 64 ones as the table body.
    Bytes j(7 + 64, 1);  // a quantiser table of ones behind its header
    const uint8_t header[] = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
    std::copy(std::begin(header), std::end(header), j.begin());
    const Bytes rest = {
        0xFF, 0xC4, 0x00, 0x14, 0x00, 1,    0,    0,    0,    0,    0,    0,    0,    0, 0, 0, 0, 0,
        0,    0,    0,    0x00, 0xFF, 0xC4, 0x00, 0x15, 0x10, 2,    0,    0,    0,    0, 0, 0, 0, 0,
        0,    0,    0,    0,    0,    0,    0,    0x00, 0xF1, 0xFF, 0xC0, 0x00, 0x0B, 8, 0, 8, 0, 8,
        1,    1,    0x11, 0,    0xFF, 0xDA, 0x00, 0x08, 1,    1,    0x00, 0,    63,   0};
    j.insert(j.end(), rest.begin(), rest.end());
    // The scan bytes come after all tables and headers, then the end of image marker closes the
    // picture.
    j.insert(j.end(), scan);
    j.insert(j.end(), {0xFF, 0xD9});
    return j;
}

TEST(MjpegDecoder, CoefficientPastTheLastIsADataError) {
    Decoder dec;
    MjpegPicture pic{};
    // 0 | 11 -> coefficient 16 | 0 end of block: fine.
    ASSERT_EQ(dec.Decode(HandMade({0x60}), &pic), 0);
    EXPECT_EQ(pic.reserved[0], 0u);
    // 0 | 11 11 11 11: the fourth run lands past coefficient 63.
    ASSERT_EQ(dec.Decode(HandMade({0x7F, 0x80}), &pic), 0);
    EXPECT_EQ(pic.reserved[0], 1u);
}

// A restart segment of interval 0 read before this picture's frame header
// means "whole picture" of this picture, not of the one before.
TEST(MjpegDecoder, RestartIntervalZeroMeansThisWholePicture) {
    Oracle o;
    // 16 x 16 at 2x2 is one MCU while 160 x 96 is 10 x 6 = 60 MCUs, so an interval of zero read as
    // the small picture's whole would split the large one at every MCU.
    const std::string small = o.Make(16, 16, "-sample 2x2");
    const Bytes smallJpg = qxtest::ReadFile(small);
    const std::string large = o.Make(160, 96, "-sample 2x2");
    const Bytes largeJpg = qxtest::ReadFile(large);
    Bytes withDri(largeJpg.begin(), largeJpg.begin() + 2);
    // A restart interval segment (0xFFDD, length 4, interval 0) placed right after the start
    // marker, before the frame header.
    withDri.insert(withDri.end(), {0xFF, 0xDD, 0x00, 0x04, 0x00, 0x00});
    withDri.insert(withDri.end(), largeJpg.begin() + 2, largeJpg.end());
    Decoder dec;
    MjpegPicture pic{};
    // Decoding the small picture first makes it the picture before.
    ASSERT_EQ(dec.Decode(smallJpg, &pic), 0);
    ASSERT_EQ(dec.Decode(withDri, &pic), 0);
    EXPECT_EQ(pic.reserved[0], 0u);
    EXPECT_EQ(MaxDiff(Luma(pic), o.Djpeg(large, "-grayscale -pnm").samples), 0);
}

}  // namespace
