// The context increments of 8x8 significance maps, and the contexts'
// initialisation.
#include "cabac_engine.h"
#include "cabac_tables.h"

namespace h264 {

const uint8_t kSig8x8Inc[2][64] = {
    {0, 1, 2, 3,  4,  5,  5,  4, 4, 3,  3,  4, 4,  4,  5,  5,  4,  4,  4,  4, 3,  3,
     6, 7, 7, 7,  8,  9,  10, 9, 8, 7,  7,  6, 11, 12, 13, 11, 6,  7,  8,  9, 14, 10,
     9, 8, 6, 11, 12, 13, 11, 6, 9, 14, 10, 9, 11, 12, 13, 11, 14, 10, 12, 0},
    {0,  1,  1,  2, 2,  3,  3,  4,  5,  6,  7, 7, 7,  8,  4,  5,  6,  9,  10, 10, 8,  11,
     12, 11, 9,  9, 10, 10, 8,  11, 12, 11, 9, 9, 10, 10, 8,  11, 12, 11, 9,  9,  10, 10,
     8,  13, 13, 9, 9,  10, 10, 8,  13, 13, 9, 9, 10, 10, 14, 14, 14, 14, 14, 0},
};

const uint8_t kLast8x8Inc[64] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2,
                                 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4,
                                 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8};

}  // namespace h264

namespace h264 {

// Contexts a slice type never reads are skipped rather than zeroed, so they keep whatever the
// array held. Only those the slice's syntax can reach are set from (m, n) and sliceQp.
void CabacInitContexts(CabacContext* contexts, bool intraSlice, uint32_t cabacInitIdc,
                       int32_t sliceQp) {
    // A cabac_init_idc above 2 falls back to column 0 instead of indexing past the three P
    // columns.
    const uint32_t idc = cabacInitIdc > 2 ? 0 : cabacInitIdc;
    for (int i = 0; i < kCabacContexts; ++i) {
        if (i == 276) continue;  // end_of_slice_flag and I_PCM: terminate mode
        if (intraSlice) {
            if (i >= 11 && i <= 59) continue;  // P-only elements
            // Example: m = 20, n = -15 at QP 26 gives (520 >> 4) - 15 = 17, so pStateIdx is 46
            // with valMPS 0.
            CabacInitContext(contexts[i], kCabacInitI[i][0], kCabacInitI[i][1], sliceQp);
        } else {
            // P slices read intra mb_type bins through the prefixed contexts 17..20 instead.
            if (i <= 10) continue;  // I-only mb_type
            CabacInitContext(contexts[i], kCabacInitP[i][idc][0], kCabacInitP[i][idc][1], sliceQp);
        }
    }
}

}  // namespace h264
