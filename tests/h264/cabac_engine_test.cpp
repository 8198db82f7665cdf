// The CABAC engine against a literal implementation of the standard's
// bit-by-bit arithmetic decoder, its bounded byte reader, and the context
// initialisation of every slice type and QP.
#include "cabac_engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

using h264::CabacContext;

// The standard's context variables, apart.
struct LiteralContext {
    uint8_t state;
    uint8_t mps;
};

// The standard's decoding engine: 9-bit range and offset, one bit per
// renormalisation step.
class LiteralDecoder {
public:
    explicit LiteralDecoder(const std::vector<uint8_t>& bytes) : bytes_(bytes) {
        range_ = 510;
        for (int i = 0; i < 9; ++i) offset_ = (offset_ << 1) | ReadBit();
    }
    uint32_t Decision(LiteralContext& c) {
        const uint32_t lps = h264::kRangeTabLps[c.state][(range_ >> 6) & 3];
        range_ -= lps;
        uint32_t bin;
        if (offset_ >= range_) {
            bin = 1u - c.mps;
            offset_ -= range_;
            range_ = lps;
            if (c.state == 0) c.mps = uint8_t(1 - c.mps);
            c.state = h264::kTransIdxLps[c.state];
        } else {
            bin = c.mps;
            c.state = h264::kTransIdxMps[c.state];
        }
        Renormalise();
        return bin;
    }
    uint32_t Bypass() {
        offset_ = (offset_ << 1) | ReadBit();
        if (offset_ < range_) return 0;
        offset_ -= range_;
        return 1;
    }
    uint32_t Terminate() {
        range_ -= 2;
        if (offset_ >= range_) return 1;
        Renormalise();
        return 0;
    }
    size_t bitsRead() const { return bitPos_; }

private:
    uint32_t ReadBit() {
        const size_t byte = bitPos_ >> 3;
        const uint32_t bit = byte < bytes_.size() ? (bytes_[byte] >> (7 - (bitPos_ & 7))) & 1 : 0;
        ++bitPos_;
        return bit;
    }
    void Renormalise() {
        while (range_ < 256) {
            range_ <<= 1;
            offset_ = (offset_ << 1) | ReadBit();
        }
    }
    const std::vector<uint8_t>& bytes_;
    size_t bitPos_ = 0;
    uint32_t range_ = 0, offset_ = 0;
};

// Both machine words the engine is built with (64-bit and 32-bit builds),
// in every build.
template <typename Word>
class CabacEngineWord : public ::testing::Test {};
using Words = ::testing::Types<uint64_t, uint32_t>;
TYPED_TEST_SUITE(CabacEngineWord, Words);

// Random data and random mixes of decisions (over contexts of random
// states), bypass and terminate bins: the same bins from both engines, and
// after a terminate bin of 1 (I_PCM, end of slice) the engine's next byte
// is the first whole byte after the standard's last bit.
TYPED_TEST(CabacEngineWord, EqualsTheStandardsBitByBitDecoder) {
    std::mt19937 rng(4711);
    int endsChecked = 0;
    for (int run = 0; run < 400; ++run) {
        SCOPED_TRACE(run);
        std::vector<uint8_t> bytes(64 + rng() % 300);
        for (uint8_t& b : bytes) b = uint8_t(rng());
        // Skewed data and contexts reach the long LPS and MPS runs.
        if (run % 3 == 0)
            for (uint8_t& b : bytes) b &= uint8_t(rng());
        CabacContext fast[16];
        LiteralContext literal[16];
        for (int i = 0; i < 16; ++i) {
            literal[i] = {uint8_t(rng() % 63), uint8_t(rng() & 1)};
            if (run % 4 == 0) literal[i].state = uint8_t(55 + rng() % 8);
            fast[i] = h264::CabacMakeContext(literal[i].state, literal[i].mps);
        }
        h264::CabacEngineOf<TypeParam> e{};
        h264::CabacStart(e, bytes.data(), uint32_t(bytes.size()), 0);
        LiteralDecoder ref(bytes);
        for (int op = 0; op < 4000; ++op) {
            const uint32_t kind = rng() % 16;
            if (kind == 0) {
                const uint32_t bin = h264::CabacDecodeTerminate(e);
                ASSERT_EQ(bin, ref.Terminate()) << op;
                if (bin) {
                    // (Within the data: past it the engine's position stops.)
                    const size_t next = (ref.bitsRead() + 7) / 8;
                    if (next <= bytes.size()) {
                        EXPECT_EQ(h264::CabacBytePos(e), next);
                        ++endsChecked;
                    }
                    break;
                }
            } else if (kind < 4) {
                ASSERT_EQ(h264::CabacDecodeBypass(e), ref.Bypass()) << op;
            } else {
                const int c = int(rng() % 16);
                ASSERT_EQ(h264::CabacDecodeDecision(e, fast[c]), ref.Decision(literal[c])) << op;
                ASSERT_EQ(h264::CabacState(fast[c]), literal[c].state);
                ASSERT_EQ(h264::CabacMps(fast[c]), literal[c].mps);
            }
        }
    }
    EXPECT_GT(endsChecked, 20);
}

// A NAL unit that fills its buffer to the last byte: however long the
// engine runs on (a damaged macroblock, I_PCM samples), it reads zeros
// past the unit and never the memory behind it (checked by the sanitizer),
// and its position stops a little beyond the unit.
TYPED_TEST(CabacEngineWord, ReadsZerosPastTheUnit) {
    const size_t length = 37;
    std::unique_ptr<uint8_t[]> unit(new uint8_t[length]);
    for (size_t i = 0; i < length; ++i) unit[i] = uint8_t(0xA5 ^ i);
    std::vector<uint8_t> copy(unit.get(), unit.get() + length);
    h264::CabacEngineOf<TypeParam> e{};
    h264::CabacStart(e, unit.get(), uint32_t(length), 0);
    LiteralDecoder ref(copy);
    CabacContext c = h264::CabacMakeContext(0, 0);
    LiteralContext cr{0, 0};
    for (int i = 0; i < 20000; ++i) {
        ASSERT_EQ(h264::CabacDecodeBypass(e), ref.Bypass());
        ASSERT_EQ(h264::CabacDecodeDecision(e, c), ref.Decision(cr));
    }
    EXPECT_EQ(h264::CabacBytePos(e), length + h264::kCabacOverrun);
    // Starting again beyond the unit (after I_PCM samples that ran over).
    h264::CabacStart(e, unit.get(), uint32_t(length), uint32_t(length + 5));
    EXPECT_EQ(e.value, TypeParam{0});
}

// Every initialised context lies within states 0..62 for every slice type,
// cabac_init_idc and QP (0 and 51 included); exactly the contexts of the
// slice type are written, and the state follows the standard's formula.
TEST(CabacEngine, ContextInitialisationOfEverySliceType) {
    struct Kind {
        bool intra;
        uint32_t idc;
    };
    for (const Kind k : {Kind{true, 0}, Kind{false, 0}, Kind{false, 1}, Kind{false, 2}}) {
        for (int32_t qp = 0; qp <= 51; ++qp) {
            CabacContext ctx[h264::kCabacContexts];
            for (CabacContext& c : ctx) c.packed = 0xEE;
            h264::CabacInitContexts(ctx, k.intra, k.idc, qp);
            for (int i = 0; i < h264::kCabacContexts; ++i) {
                const bool used = i != 276 && (k.intra ? (i <= 10 || i >= 60) : i >= 11);
                if (!used) {
                    EXPECT_EQ(ctx[i].packed, 0xEE) << i;
                    continue;
                }
                const int16_t* mn = k.intra ? h264::kCabacInitI[i] : h264::kCabacInitP[i][k.idc];
                int32_t pre = ((mn[0] * qp) >> 4) + mn[1];
                pre = pre < 1 ? 1 : (pre > 126 ? 126 : pre);
                ASSERT_LE(h264::CabacState(ctx[i]), 62u) << i << " qp " << qp;
                EXPECT_EQ(h264::CabacState(ctx[i]), uint32_t(pre <= 63 ? 63 - pre : pre - 64)) << i;
                EXPECT_EQ(h264::CabacMps(ctx[i]), pre <= 63 ? 0u : 1u) << i;
            }
        }
    }
    // mb_qp_delta to the intra prediction modes: the same for every type.
    for (int i = 60; i <= 69; ++i)
        for (int idc = 0; idc < 3; ++idc) {
            EXPECT_EQ(h264::kCabacInitP[i][idc][0], h264::kCabacInitI[i][0]) << i;
            EXPECT_EQ(h264::kCabacInitP[i][idc][1], h264::kCabacInitI[i][1]) << i;
        }
}

}  // namespace
