/*
 * Decodes one CAVLC block for callers that hold a BitReader. Each call builds a CavlcBlockReader
 * at the reader's position, decodes one block, then writes the position back through Finish, so
 * each call continues where the last one stopped.
 */
#include "residual_cavlc.h"

#include <cstring>

#include "residual_cavlc_reader.h"

namespace h264 {

namespace {

template <int kMax, int kFirst>
int32_t DecodeBlock(BitReader& br, int32_t nC, int32_t* out, uint32_t* error) {
    CavlcBlockReader r(br);
    const int32_t total = r.Block<kMax, kFirst>(nC, out, error);
    r.Finish(br);
    return total;
}

}  // namespace

int32_t DecodeResidualBlockCavlc(BitReader& br, int32_t nC, int32_t maxNumCoeff,
                                 int32_t* coeffLevel, uint32_t* error) {
    if (maxNumCoeff == 4) {
        // The 4-coefficient block clears only its first four entries, so all 16 are cleared here
        // for the full write the header describes.
        std::memset(coeffLevel, 0, 16 * sizeof(int32_t));
        return DecodeBlock<4, 0>(br, nC, coeffLevel, error);
    }
    if (maxNumCoeff == 15) return DecodeBlock<15, 0>(br, nC, coeffLevel, error);
    return DecodeBlock<16, 0>(br, nC, coeffLevel, error);
}

int32_t DecodeAcBlockCavlc(BitReader& br, int32_t nC, int32_t* coeffLevel, uint32_t* error) {
    return DecodeBlock<15, 1>(br, nC, coeffLevel, error);
}

int32_t DecodeChromaDcCavlc(BitReader& br, int32_t* coeffLevel, uint32_t* error) {
    return DecodeBlock<4, 0>(br, -1, coeffLevel, error);
}

}  // namespace h264
