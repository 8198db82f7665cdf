// The exported field deinterlacer on a still and a moving picture, its
// limits, and its two line kernels on the same inputs.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "deinterlace_line.h"
#include "platform/cpu_level.h"
#include "qx_deinterlace.h"

namespace {

using Plane = std::vector<uint8_t>;

struct Frame {
    int width, fieldHeight;
    Plane y, u, v;
    Frame(int w, int fh) : width(w), fieldHeight(fh), y(w * fh * 2), u(w / 2 * fh), v(w / 2 * fh) {}
    uint8_t Y(int x, int line) const { return y[line * width + x]; }
};

struct Field {
    Plane y, u, v;
    Field(int w, int fh, uint8_t luma)
        : y(w * fh, luma), u(w / 2 * fh / 2, 90), v(w / 2 * fh / 2, 160) {}
};

class Deinterlacer {
public:
    Deinterlacer() { EXPECT_EQ(QX_InitDeinterlace(&ctx_), 0); }
    ~Deinterlacer() { EXPECT_EQ(QX_ReleaseDeinterlace(ctx_), 0); }
    int Feed(Frame& out, const Field& f, int mode) {
        const int w = out.width;
        return QX_Deinterlace(ctx_, out.y.data(), out.u.data(), out.v.data(), f.y.data(),
                              f.u.data(), f.v.data(), w, out.fieldHeight, w, w / 2, w, w / 2, mode);
    }
    void Pair(Frame& out, const Field& first, const Field& second) {
        ASSERT_EQ(Feed(out, first, 1), 0);
        ASSERT_EQ(Feed(out, second, 2), 0);
    }

private:
    DeinterlaceContext* ctx_ = nullptr;
};

// A flat first field of 100 and second field of 200: the missing lines are
// taken from the first field until the picture has been still for three
// pairs in a row, then from the second fields.
TEST(Deinterlace, StillPictureSwitchesToTheSecondFieldAfterThreeStillPairs) {
    const int w = 176, fh = 72;
    Deinterlacer d;
    Frame out(w, fh);
    const Field first(w, fh, 100), second(w, fh, 200);
    const int expected[] = {100, 100, 100, 100, 200, 200};
    for (int pair = 0; pair < 6; ++pair) {
        d.Pair(out, first, second);
        for (int r = 1; r <= fh - 2; ++r) {
            EXPECT_EQ(out.Y(w / 2, 2 * r), 100);
            ASSERT_EQ(out.Y(w / 2, 2 * r + 1), expected[pair]) << "pair " << pair << " r " << r;
            EXPECT_EQ(out.Y(0, 2 * r + 1), 100);  // line ends from the first field
            EXPECT_EQ(out.Y(w - 1, 2 * r + 1), 100);
        }
        EXPECT_EQ(out.Y(5, 0), 100);
        EXPECT_EQ(out.Y(5, 1), 100);
        EXPECT_EQ(out.Y(5, 2 * fh - 1), 100);
        EXPECT_EQ(out.u[0], 90);
        EXPECT_EQ(out.u[w / 2], 90);  // chroma lines doubled
        EXPECT_EQ(out.v[(fh - 1) * w / 2], 160);
    }
}

// A vertical bar moving right by 8 samples a frame: the missing lines must
// show the bar where it is now, with no trace of where it was.
TEST(Deinterlace, MovingBarLeavesNoTrail) {
    const int w = 256, fh = 48;
    Deinterlacer d;
    Frame out(w, fh);
    for (int pair = 0; pair < 12; ++pair) {
        Field first(w, fh, 16), second(w, fh, 16);
        const int left = 40 + 8 * pair;
        for (int line = 0; line < fh; ++line) {
            for (int x = left; x < left + 16; ++x) {
                first.y[line * w + x] = 235;
                second.y[line * w + x] = 235;
            }
        }
        d.Pair(out, first, second);
        if (pair < 5) continue;  // let the background settle into still
        for (int r = 1; r <= fh - 2; ++r) {
            for (int x = 2; x < w - 2; ++x) {
                const int want = (x >= left && x < left + 16) ? 235 : 16;
                ASSERT_EQ(out.Y(x, 2 * r + 1), want) << "pair " << pair << " x " << x;
            }
        }
    }
}

TEST(Deinterlace, LimitsModesAndVersion) {
    Deinterlacer d;
    Frame big(720, 288);
    const Field f(720, 288, 50);
    EXPECT_EQ(d.Feed(big, f, 1), 0);
    EXPECT_EQ(d.Feed(big, f, 2), 0);
    EXPECT_EQ(d.Feed(big, f, 3), -4);
    Frame wide(722, 288);
    const Field fw(722, 288, 50);
    EXPECT_EQ(QX_Deinterlace(nullptr, big.y.data(), big.u.data(), big.v.data(), f.y.data(),
                             f.u.data(), f.v.data(), 720, 288, 720, 360, 720, 360, 1),
              -3);
    DeinterlaceContext* ctx = nullptr;
    ASSERT_EQ(QX_InitDeinterlace(&ctx), 0);
    auto call = [&](int width, int fh, int inY, int inUV, int mode) {
        return QX_Deinterlace(ctx, wide.y.data(), wide.u.data(), wide.v.data(), fw.y.data(),
                              fw.u.data(), fw.v.data(), width, fh, inY, inUV, 722, 361, mode);
    };
    EXPECT_EQ(call(721, 288, 721, 361, 1), -2);
    EXPECT_EQ(call(720, 289, 720, 360, 1), -2);
    EXPECT_EQ(call(127, 288, 720, 360, 1), -2);
    EXPECT_EQ(call(720, 3, 720, 360, 1), -2);
    EXPECT_EQ(call(720, 288, 785, 360, 1), -2);
    EXPECT_EQ(call(720, 288, 720, 393, 1), -2);
    EXPECT_EQ(call(720, 288, 720, 359, 1), -2);
    EXPECT_EQ(call(720, 288, 720, 360, 0), -4);
    EXPECT_EQ(QX_ReleaseDeinterlace(ctx), 0);
    EXPECT_EQ(QX_ReleaseDeinterlace(nullptr), -3);
    EXPECT_EQ(QX_InitDeinterlace(nullptr), -3);

    char text[16];
    std::memset(text, '#', sizeof(text));
    char* p = text;
    ASSERT_EQ(QX_GetVersion(&p), 0);
    EXPECT_STREQ(text, "1.1.0.6");
    EXPECT_EQ(text[8], '#');  // exactly 8 bytes written
    char* none = nullptr;
    EXPECT_EQ(QX_GetVersion(&none), -3);
    EXPECT_EQ(QX_GetVersion(nullptr), -3);
}

// The SIMD and the portable kernel agree on every sample that reaches the
// output (the two samples at each end come from the first field) and on the
// motion counters.
TEST(DeinterlaceKernels, SimdAndPortableAgree) {
    plavex::DeinterlaceKernels simd{};
    plavex::FillDeinterlaceKernels(&simd, plat::kLevelSse2);
    std::mt19937 rng(7);
    for (int width : {128, 130, 136, 250, 719, 720}) {
        for (int round = 0; round < 50; ++round) {
            std::vector<uint8_t> rows[8];
            plavex::DeinterlaceLine a{};
            const bool calm = round % 2 == 0;
            for (int k = 0; k < 8; ++k) {
                rows[k].resize(width + 32);
                const int base = rng() % 256;
                for (auto& b : rows[k]) {
                    b = static_cast<uint8_t>(calm ? (base + rng() % 24) % 256 : rng() % 256);
                }
            }
            for (int k = 0; k < 4; ++k) {
                a.line[k] = rows[k].data() + 16;
                a.below[k] = rows[4 + k].data() + 16;
            }
            a.width = width;
            std::vector<uint8_t> motionC(width), motionS(width), outC(width), outS(width);
            for (int x = 0; x < width; ++x) motionC[x] = motionS[x] = rng() % 4;
            a.motion = motionC.data();
            a.out = outC.data();
            plavex::DeinterlaceLine_C(a);
            a.motion = motionS.data();
            a.out = outS.data();
            simd.line(a);
            ASSERT_EQ(motionC, motionS) << width << " " << round;
            for (int x = 1; x < width - 1; ++x) {
                ASSERT_EQ(outC[x], outS[x]) << width << " " << round << " x " << x;
            }
        }
    }
}

}  // namespace
