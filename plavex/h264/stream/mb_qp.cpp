/*
 * Derives the chroma QPs from the running luma QP and stores all three in the current context
 * record.
 */
#include "mb_qp.h"

#include "decoder.h"
#include "kernels/clip.h"

namespace h264 {

uint8_t ChromaQp(int32_t qpY, int32_t offset) {
    static constexpr uint8_t kQpc[52] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                         13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                                         26, 27, 28, 29, 29, 30, 31, 32, 32, 33, 34, 34, 35,
                                         35, 36, 36, 37, 37, 37, 38, 38, 38, 39, 39, 39, 39};
    // qpY + offset is clipped to 0..51 before the lookup; e.g. qpY 40 with offset 2 gives kQpc[42]
    // = 37.
    return kQpc[Clip3(0, 51, qpY + offset)];
}

void StoreMbQp(SliceContext& sl) {
    MbContextRecord* cur = sl.nb.ctx[kCurrent];
    cur->qpY = uint8_t(sl.runningQp);
    cur->qpCb = ChromaQp(sl.runningQp, sl.activePps.chromaQpIndexOffset);
    cur->qpCr = ChromaQp(sl.runningQp, sl.activePps.secondChromaQpIndexOffset);
}

}  // namespace h264
