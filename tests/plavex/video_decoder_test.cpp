// The decoder wrappers, the decode manager's field handling and the live
// engine's sizing and measurements, each against the faults it mends.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "chroma_420.h"
#include "live_player.h"
#include "live_stats.h"
#include "media/mjpeg_decoder.h"
#include "picture_files.h"
#include "player_test_parts.h"
#include "test_support.h"
#include "video_decode_manager.h"

namespace {

using plavex::CMediaBuffer;
using plavex::CVideoFrameBuffer;

// A huge bit rate at 1 fps wrapped the ring to a few bytes.
TEST(LiveBufferSizes, StayWithinTheirLimits) {
    const struct {
        QX_PLAYER_VideoAttr video;
        uint32_t frame, ring;
    } cases[] = {
        {{4, 288, 352, 2147483647, 1}, 7558400, 60467200},
        {{4, 1080, 1920, 429496730, 1}, 7558400, 60467200},
        {{5, 4000, 4000, 0, 25}, 7558400, 60467200},
    };
    for (const auto& c : cases) {
        const plavex::LiveBufferSizes s = plavex::LiveBufferSizesFor(c.video);
        EXPECT_EQ(s.frame, c.frame) << c.video.BitRate;
        EXPECT_EQ(s.ring, c.ring) << c.video.BitRate;
    }
}

// Raw pictures pass more than 4 GB in ten seconds: the sums are 64-bit.
TEST(LiveMeasurements, BitRateOfRawPictures) {
    plavex::BitRateMeter meter;
    uint64_t now = 1000;
    for (int i = 0; i <= 11 * 25; ++i, now += 40) meter.Tick(7558400, now);
    EXPECT_NEAR(meter.KbitPerSecond(), 7558400.0 * 25 * 8 / 1000, 20000);
    plavex::FrameRateMeter frames;
    now = 0;
    for (int i = 0; i <= 60; ++i, now += 40) frames.Tick(1, now);
    EXPECT_GE(frames.FramesShown(), 24);
    EXPECT_LE(frames.FramesShown(), 25);
}

// A header word per size; the frame follows the 22-word header.
std::vector<uint8_t> RawFrame(uint32_t width, uint32_t height, uint32_t stride, size_t bytes) {
    std::vector<uint8_t> f(88 + bytes);
    const uint32_t words[] = {width, height, stride, stride};
    std::memcpy(&f[12], words, sizeof words);
    for (size_t i = 88; i < f.size(); ++i) f[i] = uint8_t(i * 7);
    return f;
}

TEST(YuvDecoder, HeaderSizesAreCheckedAgainstBothBuffers) {
    auto decoder = plavex::MakeVideoDecoder(QX_PLAYER_VIDEO_YUV, 0);
    ASSERT_EQ(decoder->Open(nullptr), 0);
    CVideoFrameBuffer out;
    const struct {
        uint32_t w, h, stride;
        size_t bytes;
        int32_t result;
    } cases[] = {
        {64, 16, 64, 64 * 24, 0},
        {64, 16, 64, 64 * 24 - 1, plavex::kDecodeBadInput},      // input short of its chroma
        {65, 16, 64, 64 * 24, plavex::kDecodeBadInput},          // rows wider than the stride
        {64, 100000, 64, 64 * 24, plavex::kDecodeBadInput},      // header claims more rows
        {2000, 4000, 2000, 2000 * 24, plavex::kDecodeBadInput},  // output would not hold it
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> f = RawFrame(c.w, c.h, c.stride, c.bytes);
        CMediaBuffer in;
        in.frame.data = f.data();
        in.frame.length = uint32_t(f.size());
        EXPECT_EQ(decoder->Decode(&in, &out, 0), c.result) << c.w << "x" << c.h;
        if (c.result != 0) continue;
        const uint8_t* chroma = f.data() + 88 + c.h * c.stride;
        EXPECT_EQ(out.picture.UVStride, 32);
        for (uint32_t r = 0; r < c.h / 2; ++r) {
            for (uint32_t i = 0; i < c.w / 2; ++i) {  // width / 2 pairs per row: V then U
                ASSERT_EQ(out.picture.V[r * 32 + i], chroma[r * c.stride + 2 * i]);
                ASSERT_EQ(out.picture.U[r * 32 + i], chroma[r * c.stride + 2 * i + 1]);
            }
        }
    }
}

TEST(Chroma420, MeansOfTheCoveredSamples) {
    const uint8_t src[4 * 6] = {10, 20, 30, 41, 50, 60, 70, 80, 90, 100, 110, 120,
                                1,  2,  3,  4,  5,  6,  7,  8,  9,  10,  11,  12};
    // Source: 6 chroma samples a row, 4 rows; w x h is the luma size.
    const struct {
        int hSub, vSub, w, h;
        std::vector<uint8_t> expected;
    } cases[] = {
        {1, 1, 6, 4, {45, 65, 85, 5, 7, 9}},                          // 4:4:4: 2 x 2 means
        {2, 1, 12, 4, {40, 50, 60, 71, 80, 90, 4, 5, 6, 7, 8, 9}},    // 4:2:2: vertical pairs
        {1, 2, 6, 8, {15, 36, 55, 75, 95, 115, 2, 4, 6, 8, 10, 12}},  // 4:4:0: horizontal pairs
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out(c.expected.size());
        plavex::ChromaTo420({src, 6}, c.hSub, c.vSub, c.w, c.h, out.data(), (c.w + 1) / 2);
        EXPECT_EQ(out, c.expected) << c.hSub << c.vSub;
    }
}

// Camera pictures in every sampling reach the renderer as 4:2:0; grey ones
// with neutral chroma.
TEST(MjpegDecoderWrapper, EverySamplingComesOutIn420) {
    const std::string dir = qxtest::ScratchDir();
    const qxtest::YuvPicture wave = qxtest::WavePicture(72, 40);
    std::string ppm = "P6\n72 40\n255\n";
    std::vector<uint8_t> file(ppm.begin(), ppm.end());
    for (int r = 0; r < 40; ++r) {
        for (int x = 0; x < 72; ++x) {
            file.push_back(wave.Y(x, r));
            file.push_back(wave.U(x, r));
            file.push_back(uint8_t(255 - wave.V(x, r)));
        }
    }
    qxtest::WriteFile(dir + "/src.ppm", file.data(), file.size());
    for (const char* sampling :
         {"-sample 2x2", "-sample 2x1", "-sample 1x1", "-sample 1x2", "-grayscale"}) {
        SCOPED_TRACE(sampling);
        ASSERT_EQ(qxtest::RunCommand(dir, std::string("cjpeg ") + sampling + " -outfile " + dir +
                                              "/p.jpg " + dir + "/src.ppm")
                      .status,
                  0);
        std::vector<uint8_t> jpg = qxtest::ReadFile(dir + "/p.jpg");
        auto decoder = plavex::MakeVideoDecoder(QX_PLAYER_VIDEO_MJPEG, 0);
        ASSERT_EQ(decoder->Open(nullptr), 0);
        CMediaBuffer in;
        in.frame.data = jpg.data();
        in.frame.length = uint32_t(jpg.size());
        CVideoFrameBuffer out;
        ASSERT_EQ(decoder->Decode(&in, &out, 0), 0);
        EXPECT_EQ(out.picture.Layout, 0);
        EXPECT_EQ(out.picture.UVStride, std::string(sampling) == "-sample 2x2" ? 40 : 36);
        // The reference: the decoder's own planes, averaged here.
        MjpegDecoderParams params{};
        params.maxWidth = 4096;
        params.maxHeight = 2304;
        MjpegDecoder* d = MjpegDec_Create(&params);
        MjpegPicture pic{};
        ASSERT_EQ(MjpegDec_Decode(d, jpg.data(), int32_t(jpg.size()), 0, 0, &pic, 0), 0);
        const int hx = pic.sampling <= 1 ? 2 : 1,
                  vy = pic.sampling == 0 || pic.sampling == 3 ? 2 : 1;
        for (int r = 0; r < 20; ++r) {
            for (int x = 0; x < 36; ++x) {
                int expected = 128;
                if (pic.sampling != 4) {
                    int sum = 0, n = 0;
                    for (int j = 0; j < 2 / vy; ++j) {
                        for (int i = 0; i < 2 / hx; ++i, ++n) {
                            sum += pic.u[(r * (2 / vy) + j) * pic.uvStride + x * (2 / hx) + i];
                        }
                    }
                    expected = (sum + n / 2) / n;
                }
                ASSERT_EQ(out.picture.U[r * out.picture.UVStride + x], expected) << x << "," << r;
            }
        }
        MjpegDec_Destroy(d);
    }
}

// A start that fails (no decoder for the video type) leaves nothing
// allocated; the record buffer holds the largest record the ring can take,
// far above the average frame.
TEST(LiveEngine, FailedStartFreesAndRecordBufferFitsTheRing) {
    plavex::CVideoDecodeManager manager(nullptr);
    plavextest::BlankDisplay display;
    plavex::CLivePlayer live;
    live.SetVideoDecodeManager(&manager);
    live.SetDisplay(&display);
    const QX_PLAYER_AudioAttr audio{};
    live.SetAudioAttr(&audio);
    const QX_PLAYER_VideoAttr unknown = {9, 144, 176, 64000, 25};
    live.SetVideoAttr(&unknown);
    EXPECT_EQ(live.Start(), QX_PLAYER_ERR_NULL_PTR);
    EXPECT_FALSE(live.Ring().HasStorage());
    EXPECT_EQ(live.RecordBuffer(), nullptr);
    EXPECT_FALSE(live.Running());

    const QX_PLAYER_VideoAttr h264 = {QX_PLAYER_VIDEO_H264, 144, 176, 64000, 25};
    live.SetVideoAttr(&h264);
    ASSERT_EQ(live.Start(), 0);
    const plavex::LiveBufferSizes sizes = plavex::LiveBufferSizesFor(h264);
    EXPECT_EQ(live.Ring().Capacity(), sizes.ring);
    EXPECT_GE(live.RecordBuffer()->Capacity(), sizes.ring - 4);  // not frame + 8
    EXPECT_EQ(live.StopAndRelease(), 0);
    EXPECT_FALSE(live.Ring().HasStorage());
}

struct FieldPicture {
    std::vector<uint8_t> y, u, v;
    CVideoFrameBuffer buffer;
    FieldPicture(int width, int height, uint32_t field)
        : y(width * height, 90), u(width * height / 4, 100), v(width * height / 4, 110) {
        QX_PLAYER_FrameInfo& f = buffer.picture;
        f.Y = y.data();
        f.U = u.data();
        f.V = v.data();
        f.Width = width;
        f.Height = height;
        f.YStride = width;
        f.UVStride = width / 2;
        buffer.frame.keyFlag = field;
    }
};

// A field pair becomes one frame of twice the height after the second
// field; a field the deinterlacer cannot take is shown as it is, not as a
// grey block; the storage path checks its capacity.
TEST(DecodeManagerFields, PairsTooLargeFieldsAndStorage) {
    plavex::CVideoDecodeManager manager(nullptr);
    CVideoFrameBuffer out;
    FieldPicture first(720, 288, 1), second(720, 288, 2);
    ASSERT_EQ(manager.Deliver(&first.buffer, &out), 0);
    EXPECT_EQ(out.frame.keyFlag, 1u);  // kept for its pair
    ASSERT_EQ(manager.Deliver(&second.buffer, &out), 0);
    EXPECT_EQ(out.frame.keyFlag, 0u);
    EXPECT_EQ(out.picture.Height, 576);
    EXPECT_EQ(out.picture.Width, 720);
    EXPECT_EQ(out.picture.Y[575 * 720 + 719], 90);

    FieldPicture huge(3000, 1000, 1);
    ASSERT_EQ(manager.Deliver(&huge.buffer, &out), 0);
    EXPECT_EQ(out.frame.keyFlag, 0u);  // shown now, as a picture of its own
    EXPECT_EQ(out.picture.Height, 1000);
    EXPECT_EQ(out.picture.Y, huge.y.data());

    CVideoFrameBuffer small(720 * 288);  // holds neither the frame nor the field
    EXPECT_EQ(manager.Deliver(&first.buffer, &small), QX_PLAYER_ERR_NO_ROOM);
}

}  // namespace
