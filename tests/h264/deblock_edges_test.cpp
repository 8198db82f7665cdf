// The whole-edge members of the loop filter against the standard's line
// filtering, on random picture areas and edges: every line of the edge as
// its segment's strength says, and nothing else of the picture touched.
#include <gtest/gtest.h>

#include <cstring>

#include "deblock_reference.h"
#include "kernel_sets.h"

namespace {

using h264test::KernelSetUnderTest;

constexpr int kPitch = 32;

// Where an edge lies in the 32x32 area: its first line's q0, the step from
// line to line and the step across the edge.
struct EdgePlace {
    int q0;
    int lineStep;
    int across;
};

class DeblockEdges : public ::testing::TestWithParam<KernelSetUnderTest> {
protected:
    h264::H264KernelTable k = h264test::KernelsFor(GetParam());
    std::mt19937 rng{4321};
    uint8_t area[kPitch * kPitch];
    uint8_t expected[kPitch * kPitch];

    int Rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    // Smooth areas, so that the thresholds pass often, with a step at the
    // edges now and then.
    void FillArea() {
        const int base = Rand(0, 255), spread = Rand(1, 30);
        for (uint8_t& s : area) s = uint8_t(h264test::Clip3(0, 255, base + Rand(-spread, spread)));
        std::memcpy(expected, area, sizeof(area));
    }

    h264::DeblockEdge RandomEdge() {
        h264::DeblockEdge e{};
        for (int i = 0; i < 2; ++i) {
            e.alpha[i] = uint8_t(Rand(0, 255));
            e.beta[i] = uint8_t(Rand(0, 18));
        }
        for (int8_t& t : e.tc0) t = int8_t(Rand(0, 3) == 0 ? -1 : Rand(0, 25));
        e.strong = uint8_t(Rand(0, 3) == 0);
        return e;
    }

    // The reference on the expected copy: lines of segmentLines each.
    void Reference(const EdgePlace& at, int lines, int segmentLines, int alpha, int beta,
                   const int8_t* tc0, bool strong, bool chroma) {
        for (int i = 0; i < lines; ++i) {
            const int t = tc0[i / segmentLines];
            const int bS = t < 0 ? 0 : (strong ? 4 : 1);
            int line[8];
            const int first = at.q0 + i * at.lineStep - 4 * at.across;
            for (int s = 0; s < 8; ++s) line[s] = expected[first + s * at.across];
            h264test::ReferenceFilterLine(line, bS, alpha, beta, t, chroma);
            for (int s = 0; s < 8; ++s) expected[first + s * at.across] = uint8_t(line[s]);
        }
    }

    void ExpectArea(int iter) {
        for (int i = 0; i < kPitch * kPitch; ++i)
            ASSERT_EQ(area[i], expected[i])
                << "iter " << iter << " row " << i / kPitch << " col " << i % kPitch;
    }
};

TEST_P(DeblockEdges, LumaEdgesFollowTheStandard) {
    for (int iter = 0; iter < 2000; ++iter) {
        FillArea();
        const h264::DeblockEdge e = RandomEdge();
        const bool vertical = iter % 2 == 0;
        const EdgePlace at =
            vertical ? EdgePlace{5 * kPitch + 9, kPitch, 1} : EdgePlace{9 * kPitch + 7, 1, kPitch};
        (vertical ? k.DeblockLumaEdgeV16 : k.DeblockLumaEdgeH16)(area + at.q0, kPitch, &e);
        Reference(at, 16, 4, e.alpha[0], e.beta[0], e.tc0, e.strong != 0, false);
        ExpectArea(iter);
    }
}

// Both edges of a direction in one call, each plane with its own
// thresholds; a first edge without lines leaves everything before the
// second edge's lines untouched.
TEST_P(DeblockEdges, ChromaEdgesFilterCbAndCrWithTheirOwnThresholds) {
    for (int iter = 0; iter < 2000; ++iter) {
        FillArea();
        h264::DeblockEdge e[2] = {RandomEdge(), RandomEdge()};
        if (iter % 5 == 0) std::memset(e[0].tc0, 0xFF, sizeof(e[0].tc0));
        const bool vertical = iter % 2 == 0;
        const EdgePlace u =
            vertical ? EdgePlace{4 * kPitch + 6, kPitch, 1} : EdgePlace{6 * kPitch + 4, 1, kPitch};
        const EdgePlace v = vertical ? EdgePlace{16 * kPitch + 21, kPitch, 1}
                                     : EdgePlace{20 * kPitch + 14, 1, kPitch};
        (vertical ? k.DeblockChromaEdgesV : k.DeblockChromaEdgesH)(area + u.q0, area + v.q0, kPitch,
                                                                   e);
        for (int n = 0; n < 2; ++n) {
            const int shift = 4 * n * u.across;
            const EdgePlace un{u.q0 + shift, u.lineStep, u.across};
            const EdgePlace vn{v.q0 + shift, v.lineStep, v.across};
            Reference(un, 8, 2, e[n].alpha[0], e[n].beta[0], e[n].tc0, e[n].strong != 0, true);
            Reference(vn, 8, 2, e[n].alpha[1], e[n].beta[1], e[n].tc0 + 4, e[n].strong != 0, true);
        }
        ExpectArea(iter);
    }
}

// A whole macroblock from its work area: every combination of filtered
// edges (the members take shorter paths for some), each edge as the line
// filter gives it, vertical edges first, and nothing outside the
// macroblock and the samples its edges reach touched.
TEST_P(DeblockEdges, LumaMacroblockFollowsTheStandard) {
    for (int iter = 0; iter < 1024; ++iter) {
        FillArea();
        uint8_t work[256];
        for (uint8_t& s : work) s = uint8_t(h264test::Clip3(0, 255, area[0] + Rand(-20, 20)));
        h264::DeblockEdge e[8];
        for (int n = 0; n < 8; ++n) {
            e[n] = RandomEdge();
            if ((iter >> n & 1) == 0) std::memset(e[n].tc0, 0xFF, sizeof(e[n].tc0));
            // Only a macroblock edge is strong.
            if (n % 4 != 0) e[n].strong = 0;
        }
        constexpr int kAt = 8 * kPitch + 8;
        k.DeblockLumaMb(area + kAt, kPitch, work, e);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                expected[kAt + y * kPitch + x] =
                    work[64 * (2 * (y / 8) + x / 8) + 8 * (y % 8) + x % 8];
        for (int n = 0; n < 8; ++n) {
            if (!h264::DeblockEdgeFiltered(e[n])) continue;
            const bool vertical = n < 4;
            const EdgePlace at = vertical ? EdgePlace{kAt + 4 * n, kPitch, 1}
                                          : EdgePlace{kAt + 4 * (n - 4) * kPitch, 1, kPitch};
            Reference(at, 16, 4, e[n].alpha[0], e[n].beta[0], e[n].tc0, e[n].strong != 0, false);
        }
        ExpectArea(iter);
    }
}

TEST_P(DeblockEdges, ChromaMacroblockFollowsTheStandard) {
    for (int iter = 0; iter < 256; ++iter) {
        FillArea();
        uint8_t workU[64], workV[64];
        for (int i = 0; i < 64; ++i) {
            workU[i] = uint8_t(h264test::Clip3(0, 255, area[0] + Rand(-20, 20)));
            workV[i] = uint8_t(h264test::Clip3(0, 255, area[1] + Rand(-20, 20)));
        }
        h264::DeblockEdge e[4];
        for (int n = 0; n < 4; ++n) {
            e[n] = RandomEdge();
            if ((iter >> n & 1) == 0) std::memset(e[n].tc0, 0xFF, sizeof(e[n].tc0));
        }
        constexpr int kU = 4 * kPitch + 8, kV = 16 * kPitch + 16;
        k.DeblockChromaMb(area + kU, area + kV, kPitch, workU, workV, e);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                expected[kU + y * kPitch + x] = workU[8 * y + x];
                expected[kV + y * kPitch + x] = workV[8 * y + x];
            }
        for (int n = 0; n < 4; ++n) {
            const bool vertical = n < 2;
            const int shift = vertical ? 4 * n : 4 * (n - 2) * kPitch;
            const EdgePlace u =
                vertical ? EdgePlace{kU + shift, kPitch, 1} : EdgePlace{kU + shift, 1, kPitch};
            const EdgePlace v =
                vertical ? EdgePlace{kV + shift, kPitch, 1} : EdgePlace{kV + shift, 1, kPitch};
            Reference(u, 8, 2, e[n].alpha[0], e[n].beta[0], e[n].tc0, e[n].strong != 0, true);
            Reference(v, 8, 2, e[n].alpha[1], e[n].beta[1], e[n].tc0 + 4, e[n].strong != 0, true);
        }
        ExpectArea(iter);
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, DeblockEdges, ::testing::ValuesIn(h264test::KernelSetsUnderTest()),
                         h264test::KernelSetName);

}  // namespace
