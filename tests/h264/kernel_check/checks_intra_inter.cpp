// Checks of the intra prediction sub-tables, the motion compensation
// sub-tables, the inter reconstruction table and the deinterlacing slot.
#include <string>

#include "check_inputs.h"
#include "checks.h"
#include "mc_jobs.h"

namespace h264check {

using h264::H264KernelTable;

namespace {

// FillIntra fills u and v as one span and the three residual arrays as one 384-word span. It
// therefore relies on each pair of members being laid out back to back.
struct IntraState {
    h264::LumaWorkArea luma;
    h264::ChromaWorkBlock u, v;
    int16_t residual[256];
    int16_t uResidual[64], vResidual[64];
    uint32_t block, mask;
};

IntraState* I(uint8_t* p) {
    return reinterpret_cast<IntraState*>(p);
}

// Neighbours and work areas of any content; residuals in range or extreme.
void FillIntra(std::mt19937& rng, uint8_t* p, bool x) {
    IntraState* s = I(p);
    Samples(rng, reinterpret_cast<uint8_t*>(&s->luma), sizeof s->luma, x);
    Samples(rng, reinterpret_cast<uint8_t*>(&s->u), 2 * sizeof s->u, x);
    // 256 + 128 words cover residual, then uResidual and vResidual (64 each).
    Words(rng, s->residual, 256 + 128, 600, x);
    // The block index lies in 0..15.
    s->block = Pick(rng, 16);
    // Half the states have all four mask bits set, and the rest any 4-bit mask.
    s->mask = Pick(rng, 2) ? 0xF : Pick(rng, 16);
}

// Names one table entry, for example "IntraPred4x4[3]".
std::string Entry(const char* table, int32_t e) {
    return std::string(table) + "[" + std::to_string(e) + "]";
}

}  // namespace

void CheckIntraPred4x4(CheckContext& c) {
    // Every one of the 9 entries is compared, each under its own name.
    for (int32_t e = 0; e < 9; ++e)
        ComparePair(c, Entry("IntraPred4x4", e), sizeof(IntraState), FillIntra,
                    [e](const H264KernelTable& k, uint8_t* p) {
                        k.IntraPred4x4Table[e](int32_t(I(p)->block), &I(p)->luma, I(p)->residual,
                                               I(p)->mask);
                    });
}

void CheckIntraPred8x8(CheckContext& c) {
    for (int32_t e = 0; e < 9; ++e)
        ComparePair(c, Entry("IntraPred8x8", e), sizeof(IntraState), FillIntra,
                    [e](const H264KernelTable& k, uint8_t* p) {
                        // Masking with 3 keeps the block index in 0..3.
                        k.IntraPred8x8Table[e](int32_t(I(p)->block & 3), &I(p)->luma,
                                               I(p)->residual, I(p)->mask);
                    });
}

void CheckIntraPred16x16(CheckContext& c) {
    for (int32_t e = 0; e < 4; ++e)
        ComparePair(c, Entry("IntraPred16x16", e), sizeof(IntraState), FillIntra,
                    [e](const H264KernelTable& k, uint8_t* p) {
                        // The 16x16 entries take neither block index nor mask.
                        k.IntraPred16x16Table[e](&I(p)->luma, I(p)->residual);
                    });
}

void CheckIntraPredChroma(CheckContext& c) {
    for (int32_t e = 0; e < 4; ++e)
        ComparePair(c, Entry("IntraPredChroma", e), sizeof(IntraState), FillIntra,
                    [e](const H264KernelTable& k, uint8_t* p) {
                        IntraState* s = I(p);
                        // mask & 1 is 1 in three states of four: in every all-bits state, and in
                        // half of the others.
                        k.IntraPredChromaTable[e](&s->luma, &s->u, &s->v, s->uResidual,
                                                  s->vResidual, s->mask & 1);
                    });
}

namespace {

// A source area of 24 x 24 samples (luma) or two of 24 x 16 (chroma), and
// the targets.
struct McState {
    // The source areas come first, so one sample fill, ending at lumaTarget, covers all three of
    // them.
    uint8_t luma[24 * 24];
    uint8_t u[24 * 16], v[24 * 16];
    uint8_t lumaTarget[256];
    uint8_t uTarget[64], vTarget[64];
    uint16_t fx, fy;
};

McState* M(uint8_t* p) {
    return reinterpret_cast<McState*>(p);
}

// The job is zero-initialised, so fields not set here stay zero.
void RunMc(const h264::McFn* table, int32_t e, uint8_t* p) {
    McState* s = M(p);
    h264::McBlockJob job{};
    // The luma source starts one sample into its area and the chroma sources two samples into
    // theirs, with a pitch of 24 for both.
    job.lumaSource = s->luma + 1;
    job.uSource = s->u + 2;
    job.vSource = s->v + 2;
    job.lumaPitch = 24;
    job.chromaPitch = 24;
    job.chromaFractionX = s->fx;
    job.chromaFractionY = s->fy;
    job.lumaTarget = s->lumaTarget;
    job.uTarget = s->uTarget;
    job.vTarget = s->vTarget;
    table[e](&job);
}

// slot is a pointer to a table member of H264KernelTable, so one routine serves every motion
// compensation table. entries is that table's length.
void CheckMcTable(CheckContext& c, const char* name, const h264::McFn* H264KernelTable::*slot,
                  int32_t entries) {
    for (int32_t e = 0; e < entries; ++e)
        ComparePair(
            c, Entry(name, e), sizeof(McState),
            [e](std::mt19937& rng, uint8_t* p, bool x) {
                // The targets and the fractions are not part of the sample fill. The fractions are
                // set next.
                Samples(rng, p, offsetof(McState, lumaTarget), x);
                // Chroma members by entry: 1 horizontal, 2 vertical fraction used.
                M(p)->fx = uint16_t(e & 1 ? 1 + Pick(rng, 7) : 0);
                // For example, entry 3 gets both fractions in 1..7, entry 0 gets neither. The luma
                // tables get fractions set by the same low bits.
                M(p)->fy = uint16_t(e & 2 ? 1 + Pick(rng, 7) : 0);
            },
            [slot, e](const H264KernelTable& k, uint8_t* p) { RunMc(k.*slot, e, p); });
}

}  // namespace

void CheckLumaMc(CheckContext& c) {
    // Each luma table has 16 entries.
    CheckMcTable(c, "LumaMc4x4", &H264KernelTable::LumaMc4x4Table, 16);
    CheckMcTable(c, "LumaMc4x8", &H264KernelTable::LumaMc4x8Table, 16);
    CheckMcTable(c, "LumaMc8x16", &H264KernelTable::LumaMc8x16Table, 16);
}

void CheckChromaMc(CheckContext& c) {
    // Each chroma table has 4 entries, one per pair of bits in the entry index.
    CheckMcTable(c, "ChromaMc4x2", &H264KernelTable::ChromaMc4x2Table, 4);
    CheckMcTable(c, "ChromaMc8x4", &H264KernelTable::ChromaMc8x4Table, 4);
}

namespace {

struct ReconState {
    h264::MbWorkBuffer work;
    uint8_t l0[64], l1[64], u0[64], u1[64], v0[64], v1[64];
    uint32_t quadrant;
};

// The whole work buffer gets samples first. Then 384 words from lumaResidual on are rewritten as
// residuals within ±600.
void FillRecon(std::mt19937& rng, uint8_t* p, bool x) {
    auto* s = reinterpret_cast<ReconState*>(p);
    Samples(rng, reinterpret_cast<uint8_t*>(&s->work), sizeof s->work, x);
    Words(rng, s->work.lumaResidual, 256 + 128, 600, x);
    // The coded block pattern lies in 0..47.
    s->work.codedBlockPattern = Pick(rng, 48);
    // One fill covers all six 64-byte prediction blocks, which follow l0 back to back.
    Samples(rng, s->l0, 6 * 64, x);
    // The quadrant lies in 0..3.
    s->quadrant = Pick(rng, 4);
}

void RunRecon(h264::InterReconFn fn, uint8_t* p) {
    auto* s = reinterpret_cast<ReconState*>(p);
    // Only the work buffer is set in the view. Its other pointers are null and its aggregate
    // member is empty.
    const h264::InterReconView view{&s->work, nullptr, nullptr, {}, nullptr};
    h264::InterReconJob job{s->l0, s->l1, s->u0, s->u1, s->v0, s->v1, s->quadrant, 0};
    fn(&job, &view);
}

}  // namespace

// The unweighted members run; the weighted entries must hold the members
// both sets share (weighted prediction is refused by the stream layer).
void CheckInterRecon(CheckContext& c) {
    // Only the first four entries are run and compared.
    for (int32_t e = 0; e < 4; ++e)
        ComparePair(
            c, Entry("InterRecon", e), sizeof(ReconState), FillRecon,
            [e](const H264KernelTable& k, uint8_t* p) { RunRecon(k.InterReconTable[e], p); });
    // Entries 4..11 are checked by identity only.
    for (int32_t e = 4; e < 12; ++e) {
        const bool shared = e == 5 || e == 6 || e == 7 || e == 11;
        const h264::InterReconFn expected =
            shared ? c.portable.InterReconTable[e] : c.simd.InterReconTable[e & 3];
        if (c.simd.InterReconTable[e] != expected)
            c.failures.push_back(Entry("InterRecon", e) + ": not the member the layout names");
    }
}

namespace {

// Samples per line, which is also the width passed to the member.
constexpr int32_t kLine = 64;

// Counters, the previous picture's four lines, the source's four lines with
// a line either side (the interpolation reads one sample beyond a line),
// and the destination's two lines.
struct DeinterlaceState {
    uint8_t counters[kLine];
    uint8_t previous[4 * kLine];
    uint8_t source[6 * kLine];
    uint8_t destination[2 * kLine];
};

}  // namespace

void CheckDeinterlaceLine(CheckContext& c) {
    ComparePair(
        c, "DeinterlaceLine", sizeof(DeinterlaceState),
        [](std::mt19937& rng, uint8_t* p, bool x) {
            auto* s = reinterpret_cast<DeinterlaceState*>(p);
            // previous and source are filled together, 640 bytes in all, relying on source
            // following previous directly.
            Samples(rng, s->previous, sizeof s->previous + sizeof s->source, x);
            // Static areas: the current lines close to the previous ones.
            if (!x && Pick(rng, 2))
                for (int32_t i = 0; i < 4 * kLine; ++i)
                    s->source[kLine + i] = uint8_t(s->previous[i] ^ Pick(rng, 4));
            // Counters lie in 0..3, or are any byte in extreme states.
            for (uint8_t& k : s->counters) k = uint8_t(x ? rng() : Pick(rng, 4));
        },
        [](const H264KernelTable& k, uint8_t* p) {
            auto* s = reinterpret_cast<DeinterlaceState*>(p);
            // source + kLine skips the guard line above the four source lines.
            k.DeinterlaceLine(s->counters, s->previous, s->source + kLine, s->destination, kLine);
        });
}

}  // namespace h264check
