// Initial reference picture lists of a slice.
#include "decoder.h"
#include "picture_buffer.h"

namespace h264 {

namespace {
constexpr uint32_t kUsedFrame = 3;  // both fields or a frame
}  // namespace

int32_t BuildReferenceLists(H264Decoder& d) {
    const SliceHeader& sh = d.sh;
    d.refListSize[0] = d.refListSize[1] = 0;
    if (sh.sliceType == kSliceI) return 0;
    const int32_t maxFrameNum = int32_t(d.activeSps.maxFrameNum);
    uint32_t n = 0;
    PictureDescriptor* list[kDpbSlots];
    for (uint32_t i = 0; i < d.shortTermCount; ++i) {
        FrameStore* fs = d.shortTerm[i];
        if (fs->isUsed != kUsedFrame || fs->isReference != kUsedFrame) continue;
        fs->frameNumWrap = int32_t(fs->frameNum) > int32_t(sh.frameNum)
                               ? int32_t(fs->frameNum) - maxFrameNum
                               : int32_t(fs->frameNum);
        fs->frame->picNum = fs->frameNumWrap;
        list[n++] = fs->frame;
    }
    for (uint32_t i = 1; i < n; ++i)  // PicNum descending
        for (uint32_t j = i; j > 0 && list[j - 1]->picNum < list[j]->picNum; --j) {
            PictureDescriptor* t = list[j];
            list[j] = list[j - 1];
            list[j - 1] = t;
        }
    const uint32_t size = n < sh.numRefIdxL0Minus1 + 1 ? n : sh.numRefIdxL0Minus1 + 1;
    if (size == 0) return -1;
    for (uint32_t i = 0; i < 33; ++i) {
        d.refList[0][i] = i < size ? list[i] : list[0];
        d.refList[1][i] = list[0];
    }
    d.refListSize[0] = size;
    return 0;
}

}  // namespace h264
