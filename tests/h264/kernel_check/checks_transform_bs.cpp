// Checks of the inverse transforms and the boundary strengths.
#include "check_inputs.h"
#include "checks.h"
#include "mb_records.h"

namespace h264check {

using h264::H264KernelTable;

// Words makes two random coefficients in three zero and draws the rest within ±4096. The residual
// array is not filled.
void CheckIdct4x4(CheckContext& c) {
    struct S {
        int16_t coeffs[16];
        int16_t residual[32];
    };
    ComparePair(
        c, "Idct4x4", sizeof(S),
        [](std::mt19937& rng, uint8_t* p, bool x) {
            Words(rng, reinterpret_cast<S*>(p)->coeffs, 16, 4096, x);
        },
        [](const H264KernelTable& k, uint8_t* p) {
            auto* s = reinterpret_cast<S*>(p);
            k.Idct4x4(s->coeffs, s->residual);
        });
}

// The coefficient ranges are the same as for Idct4x4, over 64 words.
void CheckIdct8x8(CheckContext& c) {
    struct S {
        int16_t coeffs[64];
        int16_t residual[64];
    };
    ComparePair(
        c, "Idct8x8", sizeof(S),
        [](std::mt19937& rng, uint8_t* p, bool x) {
            Words(rng, reinterpret_cast<S*>(p)->coeffs, 64, 4096, x);
        },
        [](const H264KernelTable& k, uint8_t* p) {
            auto* s = reinterpret_cast<S*>(p);
            k.Idct8x8(s->coeffs, s->residual);
        });
}

// The transform added to a prediction block with a pitch wider than the
// block: the samples beside it must stay as they are.
void CheckIdct4x4Recon(CheckContext& c) {
    // 4 rows at pitch 24, so each row has samples on both sides of the block.
    struct S {
        int16_t coeffs[16];
        uint8_t samples[4 * 24];
    };
    ComparePair(
        c, "Idct4x4Recon", sizeof(S),
        [](std::mt19937& rng, uint8_t* p, bool x) {
            auto* s = reinterpret_cast<S*>(p);
            Words(rng, s->coeffs, 16, 4096, x);
            Samples(rng, s->samples, sizeof(s->samples), x);
        },
        [](const H264KernelTable& k, uint8_t* p) {
            auto* s = reinterpret_cast<S*>(p);
            // The block starts at column 5, which leaves columns 0..4 and those after the block to
            // show stray writes.
            k.Idct4x4Recon(s->coeffs, s->samples + 5, 24);
        });
}

// The four DC values lie within ±8192, and the samples are 8 rows at pitch 24.
void CheckChromaDcRecon(CheckContext& c) {
    struct S {
        int16_t dc[4];
        uint8_t samples[8 * 24];
    };
    ComparePair(
        c, "ChromaDcRecon", sizeof(S),
        [](std::mt19937& rng, uint8_t* p, bool x) {
            auto* s = reinterpret_cast<S*>(p);
            Words(rng, s->dc, 4, 8192, x);
            Samples(rng, s->samples, sizeof(s->samples), x);
        },
        [](const H264KernelTable& k, uint8_t* p) {
            auto* s = reinterpret_cast<S*>(p);
            // The block starts at column 9, so samples lie on both sides of it in each row.
            k.ChromaDcRecon(s->dc, s->samples + 9, 24);
        });
}

namespace {

// The strengths are the last 40 bytes, the only part the fill does not give random content.
struct EdgeState {
    h264::MbMotionRecord p, q;
    h264::MbContextRecord pc, qc;
    uint8_t strengths[40];
};

// Records as P slices make them: list 0 only, few references, vectors
// close together, coded flags sparse.
void MakePRecord(std::mt19937& rng, h264::MbMotionRecord& r, uint8_t* codedFlags, bool x) {
    for (int32_t i = 0; i < 4; ++i) {
        // List 0 reference indices lie in 0..2. The list 1 index and tag are set to 255 for all
        // four.
        r.refIdxL0[i] = uint8_t(Pick(rng, 3));
        r.refIdxL1[i] = r.refTagL1[i] = 255;
        r.refTagL0[i] = uint8_t(Pick(rng, 2));
        r.refIdL0[i] = int32_t(Pick(rng, 2));
        r.refIdL1[i] = 0;
    }
    for (auto& mv : r.mvL0)
        for (int16_t& c : mv) c = x ? int16_t(rng()) : int16_t(int32_t(Pick(rng, 11)) - 5);
    for (int32_t i = 0; i < 16; ++i)
        codedFlags[i] = Pick(rng, 4) == 0 ? uint8_t(1 + Pick(rng, 16)) : 0;
}

void FillEdge(std::mt19937& rng, uint8_t* p, bool x) {
    // Records of any content: the strengths must agree whatever they hold.
    Bytes(rng, p, sizeof(EdgeState) - 40, x);
    // Half the states rewrite both motion records and both context records' coded flags in P-slice
    // form. The rest keep bytes of any content.
    if (Pick(rng, 2)) {
        auto* s = reinterpret_cast<EdgeState*>(p);
        MakePRecord(rng, s->p, s->pc.codedFlag, x);
        MakePRecord(rng, s->q, s->qc.codedFlag, x);
    }
}

}  // namespace

void CheckBsMbEdgeLeft(CheckContext& c) {
    ComparePair(c, "BsMbEdgeLeft", sizeof(EdgeState), FillEdge,
                [](const H264KernelTable& k, uint8_t* p) {
                    auto* s = reinterpret_cast<EdgeState*>(p);
                    // The strength members take both sides' motion and context records and write
                    // the 40-byte strengths array.
                    k.BsMbEdgeLeft(&s->p, &s->q, &s->pc, &s->qc, s->strengths);
                });
}

void CheckBsMbEdgeTop(CheckContext& c) {
    ComparePair(c, "BsMbEdgeTop", sizeof(EdgeState), FillEdge,
                [](const H264KernelTable& k, uint8_t* p) {
                    auto* s = reinterpret_cast<EdgeState*>(p);
                    k.BsMbEdgeTop(&s->p, &s->q, &s->pc, &s->qc, s->strengths);
                });
}

// Clears the strengths. Its input is 40 random bytes.
void CheckBsInnerClear(CheckContext& c) {
    ComparePair(
        c, "BsInnerClear", 40, [](std::mt19937& rng, uint8_t* p, bool x) { Bytes(rng, p, 40, x); },
        [](const H264KernelTable& k, uint8_t* p) { k.BsInnerClear(p); });
}

void CheckBsInnerFromCoeffs(CheckContext& c) {
    // The member gets two regions split at byte 16 of the 56-byte state.
    ComparePair(
        c, "BsInnerFromCoeffs", 56,
        [](std::mt19937& rng, uint8_t* p, bool x) { Bytes(rng, p, 56, x); },
        [](const H264KernelTable& k, uint8_t* p) { k.BsInnerFromCoeffs(p, p + 16); });
}

}  // namespace h264check
