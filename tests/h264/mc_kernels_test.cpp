// Reference fetch and motion-compensation kernels against the standard's
// interpolation written directly over clamped sample coordinates: every
// fraction, every block shape, areas inside, across and far outside the
// picture, for frames and for both field parities.
#include "mc_kernels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "kernel_sets.h"

namespace {

using h264::McBlockJob;
using h264::RefFetchJob;
using h264test::KernelSetUnderTest;

// The chroma tests take the first quarter of each luma plane and read it as 24x20.
constexpr int kW = 48, kH = 40;  // luma plane; chroma is half of it

int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// A plane and how it is referenced: the frame, or one field of it.
struct RefPicture {
    // At clamps x to the plane's columns. For a frame, y is clamped to the rows. For a field, y is
    // a field row and maps to frame row 2*clamp(y, 0, height/2-1) plus the parity. For example,
    // bottom field row -7 clamps to 0 and reads frame row 1, and row 3 reads frame row 7.
    const std::vector<uint8_t>* plane;
    int width, height;  // frame rows
    int field;          // 0 frame, 1 top field, 2 bottom field
    int At(int x, int y) const {
        const int cx = Clamp(x, 0, width - 1);
        if (!field) return (*plane)[Clamp(y, 0, height - 1) * width + cx];
        const int row = 2 * Clamp(y, 0, height / 2 - 1) + (field - 1);
        return (*plane)[row * width + cx];
    }
};

int Clip1(int v) {
    return Clamp(v, 0, 255);
}

// The standard's six-tap filter with weights 1, -5, 20, 20, -5, 1, which sum to 32.
int Tap(int e, int f, int g, int h, int i, int j) {
    return e - 5 * f + 20 * g + 20 * h - 5 * i + j;
}

// 8.4.2.2.1 at full sample (xi, yi) with fractions (xf, yf).
int LumaSample(const RefPicture& r, int xi, int yi, int xf, int yf) {
    // b1 gives the unrounded horizontal half-sample between x and x+1, and h1 gives the vertical
    // one between y and y+1.
    auto b1 = [&](int x, int y) {
        return Tap(r.At(x - 2, y), r.At(x - 1, y), r.At(x, y), r.At(x + 1, y), r.At(x + 2, y),
                   r.At(x + 3, y));
    };
    auto h1 = [&](int x, int y) {
        return Tap(r.At(x, y - 2), r.At(x, y - 1), r.At(x, y), r.At(x, y + 1), r.At(x, y + 2),
                   r.At(x, y + 3));
    };
    const int G = r.At(xi, yi);
    // Rounds by adding 16 and shifting by 5 (dividing by 32). s is b one row down and m is h one
    // column right; the diagonal quarter positions need both.
    const int b = Clip1((b1(xi, yi) + 16) >> 5), h = Clip1((h1(xi, yi) + 16) >> 5);
    const int s = Clip1((b1(xi, yi + 1) + 16) >> 5), m = Clip1((h1(xi + 1, yi) + 16) >> 5);
    // j filters the unrounded b1 values vertically, so its scale is 32*32 = 1024, hence adding 512
    // and shifting by 10.
    const int j1 = Tap(b1(xi, yi - 2), b1(xi, yi - 1), b1(xi, yi), b1(xi, yi + 1), b1(xi, yi + 2),
                       b1(xi, yi + 3));
    const int j = Clip1((j1 + 512) >> 10);
    auto avg = [](int p, int q) { return (p + q + 1) >> 1; };
    // Indexed [xf][yf]. Quarter positions round the average of two neighbours; for example, G=10
    // and b=20 at xf=1, yf=0 give (10+20+1)>>1 = 15.
    const int table[4][4] = {
        {G, avg(G, h), h, avg(r.At(xi, yi + 1), h)},
        {avg(G, b), avg(b, h), avg(h, j), avg(h, s)},
        {b, avg(b, j), j, avg(j, s)},
        {avg(r.At(xi + 1, yi), b), avg(b, m), avg(j, m), avg(m, s)},
    };
    return table[xf][yf];
}

// 8.4.2.2.2 at full sample (xi, yi) with eighth fractions.
int ChromaSample(const RefPicture& r, int xi, int yi, int xf, int yf) {
    // Bilinear weights that always sum to 64, rounded by adding 32 and shifting by 6. For xf=4,
    // yf=0 this reduces to (A+B+1)>>1.
    return ((8 - xf) * (8 - yf) * r.At(xi, yi) + xf * (8 - yf) * r.At(xi + 1, yi) +
            (8 - xf) * yf * r.At(xi, yi + 1) + xf * yf * r.At(xi + 1, yi + 1) + 32) >>
           6;
}

// The area of `w` x `h` samples at (x, y) in rows of the referenced picture,
// fetched the way the stream layer fetches it.
const uint8_t* FetchArea(const RefPicture& r, uint8_t* scratch, int x, int y, int w, int h,
                         int32_t* stride) {
    // source starts out as the scratch buffer. The fetch leaves in it either that scratch area or
    // a pointer into the plane, and sets sourceStride to match.
    RefFetchJob j{};
    j.plane = r.plane->data();
    j.source = scratch;
    j.width = int8_t(w);
    j.height = int8_t(h);
    j.fieldShift = r.field ? 1 : 0;
    j.parity = r.field == 2 ? 1 : 0;
    j.x = x;
    // A field row becomes a frame row: row 2 of the bottom field gives j.y = 5, which the RefFetch
    // test below expects as plane.data() + 5*kW. yEnd covers h field rows as 2h frame rows.
    j.y = y * (1 << j.fieldShift) + j.parity;
    j.xEnd = x + w;
    j.yEnd = j.y + h * (1 << j.fieldShift);
    j.pictureWidth = r.width;
    j.pictureHeight = r.height;
    // RefFetchEdgeIndex picks the table entry from where the area lies relative to the picture.
    // r.width is passed as the plane's row pitch.
    h264::RefFetchTable[h264::RefFetchEdgeIndex(j)](&j, r.width);
    *stride = j.sourceStride;
    return j.source;
}

struct Shape {
    int w, h;
};

class McKernels : public ::testing::TestWithParam<KernelSetUnderTest> {
protected:
    // The rng is reseeded with 11 on each call, so every test gets the same random plane. The
    // stripes plane alternates 0 and 255, so the filters overshoot and the clipping is exercised.
    h264::H264KernelTable k = h264test::KernelsFor(GetParam());
    std::vector<uint8_t> random = Plane(0), stripes = Plane(1);

    static std::vector<uint8_t> Plane(int kind) {
        std::vector<uint8_t> p(kW * kH);
        std::mt19937 rng(11);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                p[y * kW + x] = kind == 0 ? uint8_t(rng()) : uint8_t(((x + y) & 1) ? 255 : 0);
        return p;
    }
};

// Block positions: inside, touching the right edge, across each edge, far
// outside in every direction, and areas read in place that end exactly at
// the plane's last sample (the vector ends there, so a read past the area
// is caught).
const int kPositions[][2] = {{8, 8},   {32, 4},   {-3, 5},    {40, 9},   {7, -4},
                             {9, 30},  {-2, -3},  {45, 37},   {-100, 3}, {150, 12},
                             {5, -90}, {11, 120}, {-70, 200}, {44, 0},   {37, 21},
                             {41, 29}, {41, 33},  {40, 24},   {44, 36}};

TEST_P(McKernels, LumaMatchesClampedInterpolation) {
    // Each table has 16 members indexed by e = 4*xf + yf, matching the loop's xf = e/4 and yf =
    // e%4.
    const h264::McFn* tables[3] = {k.LumaMc4x4Table, k.LumaMc4x8Table, k.LumaMc8x16Table};
    const Shape shapes[3] = {{4, 4}, {4, 8}, {8, 16}};
    for (const std::vector<uint8_t>* plane : {&random, &stripes}) {
        for (int field = 0; field < 3; ++field) {
            const RefPicture ref{plane, kW, kH, field};
            for (int s = 0; s < 3; ++s) {
                for (const auto& pos : kPositions) {
                    for (int e = 0; e < 16; ++e) {
                        const int xf = e / 4, yf = e % 4, w = shapes[s].w, h = shapes[s].h;
                        // The largest area is 8+5 = 13 samples by 16+5 = 21 rows. The RefFetch
                        // test below shows a scratch stride of 24.
                        alignas(16) uint8_t scratch[21 * 24];
                        alignas(16) uint8_t out[256];
                        // The 0xCD fill makes any sample a member leaves unwritten, or writes
                        // where it should not, show up.
                        std::memset(out, 0xCD, sizeof(out));
                        McBlockJob job{};
                        // A fractional direction needs 2 samples before and 3 after for the six
                        // taps, so the area starts 2 earlier and is 5 larger. A full-sample
                        // direction fetches exactly the block.
                        job.lumaSource =
                            FetchArea(ref, scratch, pos[0] - (xf ? 2 : 0), pos[1] - (yf ? 2 : 0),
                                      w + (xf ? 5 : 0), h + (yf ? 5 : 0), &job.lumaPitch);
                        job.lumaTarget = out;
                        tables[s][e](&job);
                        for (int y = 0; y < h; ++y)
                            for (int x = 0; x < w; ++x) {
                                // Rows 0 to 7 sit at pitch 8 from offset 0, and rows 8 to 15 from
                                // offset 128, so bytes 64 to 127 lie between the two halves.
                                const int at = y < 8 ? 8 * y + x : 128 + 8 * (y - 8) + x;
                                ASSERT_EQ(out[at], LumaSample(ref, pos[0] + x, pos[1] + y, xf, yf))
                                    << "shape " << s << " entry " << e << " field " << field
                                    << " at " << pos[0] << "," << pos[1] << " sample " << x << ","
                                    << y;
                            }
                        // A 16-row member leaves the block between its two halves alone.
                        if (h == 16) {
                            for (int i = 64; i < 128; ++i) ASSERT_EQ(out[i], 0xCD);
                        }
                    }
                }
            }
        }
    }
}

TEST_P(McKernels, ChromaMatchesClampedInterpolation) {
    // The 2x2 table is the global h264::ChromaMc2x2Table, not a member of k, so both parameter
    // cases run the same functions for that shape.
    const h264::McFn* tables[3] = {h264::ChromaMc2x2Table, k.ChromaMc4x2Table, k.ChromaMc8x4Table};
    const Shape shapes[3] = {{2, 2}, {4, 2}, {8, 4}};
    std::vector<uint8_t> u(random.begin(), random.begin() + kW * kH / 4);
    std::vector<uint8_t> v(stripes.begin(), stripes.begin() + kW * kH / 4);
    for (int field = 0; field < 3; ++field) {
        const RefPicture ru{&u, kW / 2, kH / 2, field}, rv{&v, kW / 2, kH / 2, field};
        for (int s = 0; s < 3; ++s) {
            for (const auto& pos : kPositions) {
                for (int xf = 0; xf < 8; ++xf) {
                    for (int yf = 0; yf < 8; ++yf) {
                        const int w = shapes[s].w, h = shapes[s].h;
                        alignas(16) uint8_t su[9 * 24], sv[9 * 24], outU[64], outV[64];
                        McBlockJob job{};
                        // Chroma is half the luma resolution. Division truncates toward zero, so
                        // -3 becomes -1.
                        const int x = pos[0] / 2, y = pos[1] / 2;
                        // Bilinear interpolation needs one extra column or row only when that
                        // fraction is nonzero.
                        job.uSource = FetchArea(ru, su, x, y, w + (xf ? 1 : 0), h + (yf ? 1 : 0),
                                                &job.chromaPitch);
                        job.vSource = FetchArea(rv, sv, x, y, w + (xf ? 1 : 0), h + (yf ? 1 : 0),
                                                &job.chromaPitch);
                        job.chromaFractionX = uint16_t(xf);
                        job.chromaFractionY = uint16_t(yf);
                        job.uTarget = outU;
                        job.vTarget = outV;
                        // Four members: full sample, x fraction only, y fraction only, and both.
                        // For example, xf=3, yf=0 selects entry 1.
                        tables[s][2 * (yf != 0) + (xf != 0)](&job);
                        for (int r = 0; r < h; ++r)
                            for (int c = 0; c < w; ++c) {
                                // The chroma outputs use pitch 8.
                                ASSERT_EQ(outU[8 * r + c], ChromaSample(ru, x + c, y + r, xf, yf))
                                    << s << " " << xf << "," << yf << " field " << field;
                                ASSERT_EQ(outV[8 * r + c], ChromaSample(rv, x + c, y + r, xf, yf));
                            }
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, McKernels, ::testing::ValuesIn(h264test::KernelSetsUnderTest()),
                         h264test::KernelSetName);

TEST(RefFetch, InsideIsReadInPlaceWithTheFieldPitch) {
    std::vector<uint8_t> plane(kW * kH, 1);
    alignas(16) uint8_t scratch[21 * 24];
    int32_t stride = 0;
    const RefPicture frame{&plane, kW, kH, 0}, bottom{&plane, kW, kH, 2};
    // Frame area (4,6) lies inside and is read in place at 4 + 6*48 with the plane's pitch.
    EXPECT_EQ(FetchArea(frame, scratch, 4, 6, 13, 21, &stride), plane.data() + 4 + 6 * kW);
    EXPECT_EQ(stride, kW);
    // Touching the right edge exactly is inside.
    EXPECT_EQ(FetchArea(frame, scratch, kW - 13, 0, 13, 4, &stride), plane.data() + kW - 13);
    // Bottom field row 2 is frame row 5, read in place with a pitch of two frame rows, 96.
    EXPECT_EQ(FetchArea(bottom, scratch, 0, 2, 9, 9, &stride), plane.data() + 5 * kW);
    EXPECT_EQ(stride, 2 * kW);
}

TEST(RefFetch, BottomFieldAboveThePictureRepeatsItsFirstRow) {
    std::vector<uint8_t> plane(kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) plane[y * kW + x] = uint8_t(y);
    alignas(16) uint8_t scratch[21 * 24];
    int32_t stride = 0;
    // Field rows -7 to -1 clamp to field row 0, which is frame row 1 and holds the value 1.
    // Fetched row 8 is field row 1, which is frame row 3.
    const uint8_t* area = FetchArea({&plane, kW, kH, 2}, scratch, 3, -7, 9, 9, &stride);
    EXPECT_EQ(stride, 24);
    for (int r = 0; r < 7; ++r) EXPECT_EQ(area[r * stride], 1) << r;  // frame row 1
    EXPECT_EQ(area[7 * stride], 1);
    EXPECT_EQ(area[8 * stride], 3);
}

// Pictures narrower than an area: both sides clamp and nothing outside the
// plane is read (the sanitizers watch the reads).
TEST(RefFetch, AreaWiderThanThePictureClampsBothSides) {
    // Each sample holds its column number, so the clamping can be read straight from the values.
    std::vector<uint8_t> plane(16 * 12);
    for (int i = 0; i < 16 * 12; ++i) plane[i] = uint8_t(i % 16);
    alignas(16) uint8_t scratch[21 * 24];
    int32_t stride = 0;
    // A 21-wide area at x=-2 over a 16-wide plane clamps on both sides: column 0 reads 0, and
    // column 20 clamps to 15.
    const uint8_t* area = FetchArea({&plane, 16, 12, 0}, scratch, -2, 1, 21, 4, &stride);
    for (int c = 0; c < 21; ++c) EXPECT_EQ(area[c], Clamp(c - 2, 0, 15)) << c;
}

}  // namespace
