// Output post-processing: the field deinterlacer against a direct model of
// its rules on the field-stream writer's streams (both kernel sets), and the
// luma enhancement curve.
#include "output_postprocess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "decode_helpers.h"
#include "decoder.h"
#include "test_support.h"

namespace {

// The deinterlacer's rules, sample by sample, with its own history.
class DeinterlaceModel {
public:
    // History (prev_ and the stillness counters) restarts whenever stride or height changes. In
    // mode 2, each pair of chroma lines repeats the even line. In mode 1, luma is copied as is and
    // only the counters advance; otherwise odd luma lines are rebuilt. prev_ always takes the new
    // picture's luma.
    void Apply(const DecodedPicture& in, int mode, std::vector<uint8_t>* y, std::vector<uint8_t>* u,
               std::vector<uint8_t>* v) {
        const int s = in.lumaStride, h = in.height, cs = in.chromaStride;
        if (s != width_ || h != height_) {
            prev_.assign(size_t(s) * h, 0);
            // There is one counter per column per line pair. Both columns of a pair are kept
            // equal, with index k*s + x for pair k.
            count_.assign(size_t(s) * h / 2, 0);
            width_ = s;
            height_ = h;
        }
        u->resize(size_t(cs) * h / 2);
        v->resize(u->size());
        for (int line = 0; line < h / 2; ++line) {
            const int from = mode == 2 ? line - line % 2 : line;
            std::memcpy(&(*u)[size_t(line) * cs], in.u + from * cs, size_t(cs));
            std::memcpy(&(*v)[size_t(line) * cs], in.v + from * cs, size_t(cs));
        }
        y->assign(in.y, in.y + size_t(s) * h);
        if (mode == 1) {
            // Counters saturate at 3, and the odd column copies the even one. Pairs 0 and h/2 - 1
            // are never touched.
            for (int k = 1; k < h / 2 - 1; ++k)
                for (int x = 0; x < s; x += 2)
                    if (count_[k * s + x] < 3) count_[k * s + x + 1] = ++count_[k * s + x];
        } else {
            for (int k = 1; k < h / 2 - 1; ++k) Line(in.y, k, s, y->data());
            std::memcpy(y->data() + s, in.y, size_t(s));
            std::memcpy(y->data() + (h - 1) * s, in.y + (h - 2) * s, size_t(s));
        }
        prev_.assign(in.y, in.y + size_t(s) * h);
    }

private:
    void Line(const uint8_t* src, int k, int s, uint8_t* out) {
        const auto r = [&](int i, int x) { return int(src[(2 * k + i) * s + x]); };
        const auto p = [&](int i, int x) { return int(prev_[size_t(2 * k + i) * s + x]); };
        uint8_t* o = out + (2 * k + 1) * s;
        for (int x = 0; x < s; x += 2) {
            int busiest = 0;
            for (auto [a, b, prev] :
                 {std::tuple{1, 3, false}, {0, 2, false}, {1, 3, true}, {0, 2, true}}) {
                const auto at = [&](int i, int xx) { return prev ? p(i, xx) : r(i, xx); };
                busiest = std::max(
                    busiest, std::abs(at(a, x) - at(a, x + 1)) + std::abs(at(a, x) - at(b, x)));
            }
            const int limit = busiest < 45 ? 40 : 130;
            const auto motion = [&](int a, int b) {
                return std::abs(r(a, x) + r(a, x + 1) + r(b, x) + r(b, x + 1) - p(a, x) -
                                p(a, x + 1) - p(b, x) - p(b, x + 1));
            };
            uint8_t* c = &count_[size_t(k) * s + x];
            const bool still = motion(1, 3) < limit && motion(0, 2) < limit;
            if (still && c[0] >= 3) {
                o[x] = uint8_t((r(1, x) + p(1, x) + 1) / 2);
                o[x + 1] = uint8_t((r(1, x + 1) + p(1, x + 1) + 1) / 2);
                continue;
            }
            // Any motion resets the pair's counter to 0; stillness below 3 adds one.
            c[0] = c[1] = still ? uint8_t(c[0] + 1) : 0;
            for (int yy = x; yy < x + 2; ++yy) {
                if (yy < 2 || yy >= s - 2) {
                    o[yy] = uint8_t(r(0, yy));
                    continue;
                }
                const int dl = std::abs(r(0, yy - 1) - r(2, yy + 1));
                const int dv = std::abs(r(0, yy) - r(2, yy));
                const int dr = std::abs(r(0, yy + 1) - r(2, yy - 1));
                // The left diagonal wins only when strictly smaller than both others, and the
                // right only when strictly below vertical. For example, dl 5, dv 5, dr 3 gives -1,
                // averaging r(0, yy+1) and r(2, yy-1).
                const int off = dl < std::min(dv, dr) ? 1 : (dr < dv ? -1 : 0);
                o[yy] = uint8_t((r(0, yy - off) + r(2, yy + off) + 1) / 2);
            }
        }
        o[0] = uint8_t(r(0, 0));
        o[1] = uint8_t(r(0, 1));
        o[s - 2] = uint8_t(r(0, s - 2));
        o[s - 1] = uint8_t(r(0, s - 1));
    }

    int width_ = 0, height_ = 0;
    std::vector<uint8_t> prev_, count_;
};

// Returns null when creation fails, and kernels are selected only on success. Levels 2 and 5 are
// the levels the kernel tests use to fill the portable and SIMD sets.
H264Decoder* Create(uint32_t flags, int32_t level) {
    H264DecoderParams p{};
    p.maxWidthMbs = 22;
    p.maxHeightMbs = 18;
    p.maxRefFrames = 4;
    p.flags = flags;
    H264Decoder* d = H264Dec_Create(&p);
    if (d) H264Dec_SelectKernels(d, level);
    return d;
}

TEST(FieldDeinterlacing, MatchesTheModelOnFieldStreams) {
    for (const char* name : {"field_mixed.264", "field_only.264"}) {
        for (int32_t level : {2, 5}) {
            SCOPED_TRACE(std::string(name) + " level " + std::to_string(level));
            const std::vector<uint8_t> s =
                h264test::ReadBytes(qxtest::BinaryPath(std::string("tests/h264/fixtures/") + name));
            ASSERT_FALSE(s.empty());
            H264Decoder* plain = Create(0, level);
            H264Decoder* dei = Create(H264DEC_FLAG_DEINTERLACE, level);
            ASSERT_TRUE(plain && dei);
            DeinterlaceModel model;
            int pictures = 0, fieldPictures = 0;
            DecodedPicture a{}, b{};
            const uint8_t* data = s.data();
            uint32_t length = uint32_t(s.size());
            // Both instances decode the same stream in step; after the first call they get no data
            // and only drain. The guard bounds the loop.
            for (int guard = 0; guard < 1000; ++guard) {
                const int32_t ra = H264Dec_Decode(plain, data, length, 0, 0, &a, 0);
                const int32_t rb = H264Dec_Decode(dei, data, length, 0, 0, &b, 0);
                data = nullptr;
                length = 0;
                ASSERT_EQ(ra, rb);
                if (ra != H264DEC_PICTURE) break;
                const int mode = int(plain->desc[a.poolIndex][0].interlaceMode);
                ++pictures;
                if (mode == 2) ++fieldPictures;
                ASSERT_NE(mode, 0);
                std::vector<uint8_t> y, u, v;
                // The model must see every output picture in order, because its history is carried
                // from one call to the next.
                model.Apply(a, mode, &y, &u, &v);
                ASSERT_EQ(0, std::memcmp(b.y, y.data(), y.size())) << "picture " << pictures;
                ASSERT_EQ(0, std::memcmp(b.u, u.data(), u.size())) << "picture " << pictures;
                ASSERT_EQ(0, std::memcmp(b.v, v.data(), v.size())) << "picture " << pictures;
                // Deinterlaced output is written to the instance's own outputCopy buffer, not over
                // the decoded picture.
                EXPECT_EQ(b.y, dei->outputCopy);
            }
            EXPECT_GT(pictures, 2);
            EXPECT_GT(fieldPictures, 0);
            H264Dec_Destroy(plain);
            H264Dec_Destroy(dei);
        }
    }
}

// A field picture of the given size whose lines are a texture.
struct FieldPicture {
    // U and V are the two halves of one buffer, each w*h/4 bytes with chroma stride w/2.
    FieldPicture(int w, int h, int seed) : y(size_t(w) * h), uv(size_t(w) * h / 2) {
        for (size_t i = 0; i < y.size(); ++i) y[i] = uint8_t((i * 37 + seed) % 251);
        pic.y = y.data();
        pic.u = uv.data();
        pic.v = uv.data() + uv.size() / 2;
        pic.width = pic.lumaStride = w;
        pic.chromaStride = w / 2;
        pic.height = h;
    }
    std::vector<uint8_t> y, uv;
    DecodedPicture pic{};
};

std::vector<uint8_t> Deinterlaced(H264Decoder* d, const FieldPicture& f) {
    // The descriptor is copied so that f keeps pointing at its own planes; the luma returned is
    // wherever the call left pic.y.
    DecodedPicture pic = f.pic;
    h264::DeinterlaceFieldPicture(*d, &pic, 2);
    return std::vector<uint8_t>(pic.y, pic.y + f.y.size());
}

// The history of pictures of another size has no effect on a picture.
TEST(FieldDeinterlacing, HistoryIsClearedWhenTheSizeChanges) {
    H264Decoder* used = Create(H264DEC_FLAG_DEINTERLACE, 5);
    H264Decoder* fresh = Create(H264DEC_FLAG_DEINTERLACE, 5);
    ASSERT_TRUE(used && fresh);
    const FieldPicture small(64, 48, 1), large(96, 64, 1);
    // Five identical pictures leave every counter at 3 in `used`. The larger picture must then
    // match what a fresh instance makes of it.
    for (int i = 0; i < 5; ++i) Deinterlaced(used, small);  // static: counters reach 3
    EXPECT_EQ(Deinterlaced(used, large), Deinterlaced(fresh, large));
    H264Dec_Destroy(used);
    H264Dec_Destroy(fresh);
}

TEST(LumaEnhancement, GreyMapsThroughTheMidCurve) {
    std::vector<uint8_t> grey(64, 128), out(64);
    h264::EnhanceLumaPlane(grey.data(), out.data(), 64);
    // Grey 128 maps to 120 across the plane.
    EXPECT_EQ(out, std::vector<uint8_t>(64, 120));
}

TEST(LumaEnhancement, DarkPicturesMapThroughTheDarkCurve) {
    const uint8_t in[4] = {0, 32, 0, 64};
    uint8_t out[4];
    h264::EnhanceLumaPlane(in, out, 4);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 28);
    EXPECT_EQ(out[3], 56);
}

// The largest picture of the player has more samples than 2^32 / 253: the
// weighted sums must not wrap (the bright curve's last entry is 253).
TEST(LumaEnhancement, LargestPictureSumsDoNotWrap) {
    // 5632 x 4096 = 23,068,672 samples, and x 253 = 5,836,374,016, above 2^32. Input and output
    // are the same buffer.
    const size_t n = size_t(352 * 16) * size_t(256 * 16);
    std::vector<uint8_t> plane(n, 255);
    h264::EnhanceLumaPlane(plane.data(), plane.data(), uint32_t(n));
    EXPECT_EQ(plane.front(), 253);
    EXPECT_EQ(plane.back(), 253);
}

TEST(LumaEnhancement, ThroughTheInterfaceWithItsLimits) {
    H264Decoder* d = Create(0, 2);
    ASSERT_NE(d, nullptr);
    struct Case {
        int32_t width, height;
        int32_t result;
    };
    // Width 97 and height 33 are accepted; one less in either is refused.
    for (const Case c : {Case{97, 33, H264DEC_PICTURE}, Case{96, 33, H264DEC_BAD_ARGUMENTS},
                         Case{97, 32, H264DEC_BAD_ARGUMENTS}}) {
        std::vector<uint8_t> y(size_t(c.width) * c.height, 128), uv(size_t(c.width) * c.height);
        DecodedPicture pic{};
        pic.y = y.data();
        pic.u = pic.v = uv.data();
        pic.width = pic.lumaStride = c.width;
        pic.height = c.height;
        const DecodedPicture before = pic;
        EXPECT_EQ(H264Dec_EnhanceLuma(d, &pic, 0), c.result);
        if (c.result == H264DEC_PICTURE) {
            EXPECT_EQ(pic.y, d->outputCopy);
            EXPECT_EQ(pic.y[size_t(c.width) * c.height - 1], 120);
            EXPECT_EQ(pic.u, before.u);
        } else {
            // A refusal must leave the whole descriptor byte for byte as it was.
            EXPECT_EQ(0, std::memcmp(&pic, &before, sizeof pic));
        }
    }
    H264Dec_Destroy(d);
}

}  // namespace
