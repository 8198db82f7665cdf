// The JPEG encoder core on its own: quality tables, the golden grey file,
// the output bound, allocation failure and encodes on two threads at once.
#include "jpeg_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "picture_files.h"
#include "test_support.h"

namespace {

using qxtest::YuvPicture;

qxjpeg::JpegPlanes Planes(const YuvPicture& p) {
    return {p.y.data(), p.yStride, p.u.data(), p.v.data(), p.uvStride, p.width, p.height};
}

// The buffer of three bytes a pixel plus 4096 is ample for these pictures. Any nonzero result
// gives an empty vector, and the result is reported only when asked for.
std::vector<uint8_t> Encode(const YuvPicture& p, int quality, int32_t* result = nullptr) {
    std::vector<uint8_t> out(static_cast<size_t>(p.width) * p.height * 3 + 4096);
    int32_t length = 0;
    const int32_t r = qxjpeg::JpegEncodePicture(
        Planes(p), {out.data(), static_cast<int32_t>(out.size()), &length}, quality);
    if (result != nullptr) *result = r;
    out.resize(r == 0 ? length : 0);
    return out;
}

// At quality 50 the tables start with the base luma values in zigzag order. At 100 every luma
// entry is 1 with multiplier 1024, and at 1 every chroma entry is clamped to 255.
TEST(JpegEncoder, QualityTables) {
    qxjpeg::JpegTables t;
    qxjpeg::JpegSetQuality(50, &t);
    const uint8_t lumaZigzagStart[] = {16, 11, 12, 14, 12, 10, 16, 14};
    EXPECT_TRUE(std::equal(std::begin(lumaZigzagStart), std::end(lumaZigzagStart), t.lumaZigzag));
    EXPECT_EQ(t.chromaZigzag[0], 17);
    EXPECT_EQ(t.chromaZigzag[63], 99);
    qxjpeg::JpegSetQuality(100, &t);
    EXPECT_TRUE(std::all_of(std::begin(t.lumaZigzag), std::end(t.lumaZigzag),
                            [](uint8_t q) { return q == 1; }));
    EXPECT_EQ(t.lumaMultiplier[0], 1024u);
    qxjpeg::JpegSetQuality(1, &t);
    EXPECT_TRUE(std::all_of(std::begin(t.chromaZigzag), std::end(t.chromaZigzag),
                            [](uint8_t q) { return q == 255; }));
}

// Every block of a mid-grey picture codes DC difference 0 and EOB: four luma
// blocks of 00 1010, two chroma blocks of 00 00.
TEST(JpegEncoder, GreyPictureMatchesTheGoldenFile) {
    const std::vector<uint8_t> file = Encode(qxtest::FlatPicture(16, 16, 128, 128, 128), 50);
    const std::vector<uint8_t> golden =
        qxtest::ReadFile(qxtest::SourcePath("tests/plavex/fixtures/grey16_q50.jpg"));
    EXPECT_EQ(file, golden);
    ASSERT_GE(file.size(), 6u);
    // The file ends with four bytes of scan data, then the EOI marker FF D9.
    const std::vector<uint8_t> tail(file.end() - 6, file.end());
    EXPECT_EQ(tail, (std::vector<uint8_t>{0x28, 0xA2, 0x8A, 0x00, 0xFF, 0xD9}));
    // SOI, APP0 (18), two DQT (69 each), SOF0 (19), DHT (33, 33, 183, 183), SOS (14).
    EXPECT_EQ(file.size(), 2u + 18 + 69 * 2 + 19 + 33 * 2 + 183 * 2 + 14 + 4 + 2);
}

// Sizes that are not multiples of 16 code whole blocks, so every size has a
// scan; the bytes of a 16-multiple are those of the picture itself.
TEST(JpegEncoder, EveryPictureHasAScan) {
    // The same 623 header bytes; each file must be longer than 623 + 2 + 4, so its scan holds more
    // than the grey picture's four bytes.
    const size_t headers = 2u + 18 + 69 * 2 + 19 + 33 * 2 + 183 * 2 + 14;
    // 1x1, 15x3 and 17x1 are not multiples of 16, and 17x1 spans two macroblocks across.
    for (const auto& size : {std::pair{1, 1}, {8, 8}, {15, 3}, {17, 1}}) {
        const std::vector<uint8_t> file = Encode(qxtest::WavePicture(size.first, size.second), 75);
        EXPECT_GT(file.size(), headers + 2 + 4) << size.first << "x" << size.second;
    }
}

TEST(JpegEncoder, StopsAtTheOutputCapacity) {
    const YuvPicture p = qxtest::WavePicture(64, 48);
    const std::vector<uint8_t> whole = Encode(p, 90);
    ASSERT_FALSE(whole.empty());
    // One byte short, half, 10 and 0 bytes: each must fail with kJpegNoRoom, leave length at -7
    // and write nothing into the 16 guard bytes of 0xEE past the capacity.
    for (const size_t capacity : {whole.size() - 1, whole.size() / 2, size_t{10}, size_t{0}}) {
        std::vector<uint8_t> out(capacity + 16, 0xEE);
        int32_t length = -7;
        EXPECT_EQ(qxjpeg::JpegEncodePicture(
                      Planes(p), {out.data(), static_cast<int32_t>(capacity), &length}, 90),
                  qxjpeg::kJpegNoRoom);
        EXPECT_EQ(length, -7);
        EXPECT_TRUE(
            std::all_of(out.begin() + capacity, out.end(), [](uint8_t b) { return b == 0xEE; }));
    }
    // A buffer of exactly the whole file's size succeeds with the same bytes, so the bound is
    // tight.
    std::vector<uint8_t> exact(whole.size());
    int32_t length = 0;
    EXPECT_EQ(qxjpeg::JpegEncodePicture(
                  Planes(p), {exact.data(), static_cast<int32_t>(exact.size()), &length}, 90),
              qxjpeg::kJpegOk);
    EXPECT_EQ(exact, whole);
}

// FailingAlloc counts its calls from 1 and returns nullptr on call g_failAt only.
int g_allocations = 0;
int g_failAt = 0;
void* FailingAlloc(size_t bytes) {
    return ++g_allocations == g_failAt ? nullptr : std::malloc(bytes);
}

TEST(JpegEncoder, ReportsAllocationFailure) {
    const YuvPicture p = qxtest::WavePicture(32, 32);
    // Failing the second allocation must also fail the encode, so the test expects at least two
    // allocations each encode. Either way no length is stored and the first output byte is
    // untouched.
    for (int failAt : {1, 2}) {
        g_allocations = 0;
        g_failAt = failAt;
        std::vector<uint8_t> out(65536, 0xEE);
        int32_t length = -7;
        EXPECT_EQ(qxjpeg::JpegEncodePicture(Planes(p), {out.data(), 65536, &length}, 50,
                                            &FailingAlloc, &std::free),
                  qxjpeg::kJpegNoMemory);
        EXPECT_EQ(length, -7);
        EXPECT_EQ(out[0], 0xEE);
    }
}

// Two encodes at once give the bytes each gives alone.
TEST(JpegEncoder, EncodesOnTwoThreadsDoNotMeet) {
    // The two pictures differ in size, content and quality, so any state shared between encodes
    // would change one of the outputs.
    const YuvPicture a = qxtest::WavePicture(176, 144),
                     b = qxtest::FlatPicture(160, 96, 60, 90, 200);
    const std::vector<uint8_t> aAlone = Encode(a, 30), bAlone = Encode(b, 95);
    bool aSame = true, bSame = true;
    // Each flag is written only by its own thread and read after the joins; && stops comparing
    // after the first mismatch.
    std::thread ta([&] {
        for (int i = 0; i < 20; ++i) aSame = aSame && Encode(a, 30) == aAlone;
    });
    std::thread tb([&] {
        for (int i = 0; i < 20; ++i) bSame = bSame && Encode(b, 95) == bAlone;
    });
    ta.join();
    tb.join();
    EXPECT_TRUE(aSame);
    EXPECT_TRUE(bSame);
}

}  // namespace
