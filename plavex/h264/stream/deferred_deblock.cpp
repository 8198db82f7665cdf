/*
 * Lets slice workers defer loop filtering. For each reconstructed macroblock, a worker writes the
 * unfiltered samples into the pool picture and copies its records, filter parameters and in-slice
 * strengths into arrays indexed by macroblock address. NoteDeferredSlice, on the dispatching
 * thread, opens each picture by advancing a serial. An entry belongs to the pending picture only
 * when its serial equals that one, so the arrays are never cleared. Release stores of those
 * serials pair with the acquire loads in AnyMbSaved and DeferredMbsSaved. Only after those checks
 * does DeblockDeferredMb recompute the strengths across slice edges and filter one macroblock in
 * place.
 */
#include "deferred_deblock.h"

#include <atomic>
#include <cstring>
#include <new>

#include "deblock_driver.h"
#include "decoder.h"
#include "platform/aligned.h"

namespace h264 {

namespace {

// Relies on every macroblock type from kMbINxN upward being intra.
bool IsIntra(const MbMotionRecord& m) {
    return m.mbType >= kMbINxN;
}

// Strengths of the edges to a macroblock of another slice, which the
// worker could not see: as the slice loop computes them for an inter
// macroblock with disable_deblocking_filter_idc 0 (intra macroblocks and
// idc 2 need no neighbour data).
void CrossSliceStrengths(const StreamContext& st, const DeferredDeblock& dd, uint32_t a, uint32_t x,
                         uint32_t y, uint8_t* bs) {
    // Returns with the in-slice strengths untouched when the filter is off or limited to slice
    // interiors, or when the current macroblock is intra.
    const DeferredMbFilter& f = dd.filter[a];
    if (f.disableIdc != 0 || IsIntra(dd.motion[a])) return;
    if (x > 0 && dd.filter[a - 1].slice != f.slice) {
        // An intra neighbour in another slice gives strength 4 on the left edge. On the top edge
        // it gives 4 − fieldPic, which is 3 in a field picture.
        if (IsIntra(dd.motion[a - 1]))
            std::memset(bs + kBsLeft, 4, 4);
        else
            st.kt.BsMbEdgeLeft(&dd.motion[a - 1], &dd.motion[a], &dd.ctx[a - 1], &dd.ctx[a], bs);
    }
    // Computed even on the first row, but read only when y > 0.
    const uint32_t above = a - dd.widthMbs;
    if (y > 0 && dd.filter[above].slice != f.slice) {
        if (IsIntra(dd.motion[above]))
            std::memset(bs + kBsTop, int(4 - dd.fieldPic), 4);
        else
            st.kt.BsMbEdgeTop(&dd.motion[above], &dd.motion[a], &dd.ctx[above], &dd.ctx[a], bs);
    }
}

}  // namespace

// Zeroed arrays start with serial 0 in every entry. Since the first picture gets serial 1, no
// fresh entry counts as saved or claimed.
DeferredDeblock* CreateDeferredDeblock(uint32_t capacity) {
    auto* dd = static_cast<DeferredDeblock*>(plat::AlignedCalloc(sizeof(DeferredDeblock)));
    if (!dd) return nullptr;
    dd->capacity = capacity;
    dd->ctx =
        static_cast<MbContextRecord*>(plat::AlignedCalloc(sizeof(MbContextRecord) * capacity));
    dd->motion =
        static_cast<MbMotionRecord*>(plat::AlignedCalloc(sizeof(MbMotionRecord) * capacity));
    dd->filter =
        static_cast<DeferredMbFilter*>(plat::AlignedCalloc(sizeof(DeferredMbFilter) * capacity));
    if (!dd->ctx || !dd->motion || !dd->filter) {
        DestroyDeferredDeblock(dd);
        return nullptr;
    }
    return dd;
}

void DestroyDeferredDeblock(DeferredDeblock* dd) {
    if (!dd) return;
    plat::AlignedFree(dd->ctx);
    plat::AlignedFree(dd->motion);
    plat::AlignedFree(dd->filter);
    plat::AlignedFree(dd);
}

// Only the first slice of a picture, while pending is 0, takes a new serial and records the
// picture's geometry. Later slices only add to the count, so slices are numbered 1, 2, 3… from a
// count of 0.
uint32_t NoteDeferredSlice(H264Decoder& d) {
    DeferredDeblock& dd = *d.deferred;
    if (!dd.pending) {
        dd.pending = 1;
        ++dd.picture;
        dd.pool = d.curPic->poolIndex;
        dd.fieldPic = d.sh.fieldPic;
        dd.bottomField = d.sh.bottomField;
        dd.widthMbs = d.sh.picWidthInMbs;
        dd.heightMbs = d.sh.picHeightInMbs;
        dd.lumaWidth = d.activeLumaWidth;
    }
    return ++dd.slices;
}

bool SaveMbForDeferredDeblock(SliceContext& sl) {
    const StreamContext& st = *sl.stream;
    DeferredDeblock& dd = *sl.deferred;
    const MbWorkBuffer* w = sl.mbWork;
    const uint32_t a = w->mbAddr;
    // The exchange claims the entry for this picture and returns the previous claim. A previous
    // claim equal to the current serial means another slice got there first. Addresses past
    // capacity are not claimed.
    if (a < dd.capacity &&
        std::atomic_ref<uint32_t>(dd.filter[a].claimed).exchange(dd.picture) == dd.picture) {
        return false;
    }
    const uint32_t pool = sl.picture->poolIndex;
    // A field picture doubles the pitch, so its lines fall on every second line of the pool frame.
    // Chroma uses half the pitch.
    const int32_t pitch = sl.activeLumaWidth << sl.sh.fieldPic;
    st.kt.StoreLumaMb(st.poolY[pool] + w->lumaRowOffset + 16 * w->mbX, w->luma.samples, pitch);
    st.kt.StoreChromaMb(st.poolU[pool] + w->chromaRowOffset + 8 * w->mbX,
                        st.poolV[pool] + w->chromaRowOffset + 8 * w->mbX, w->u.samples,
                        w->v.samples, pitch / 2);
    // The first macroblock saved for a picture records the serial and tells the worker with first
    // set to true.
    auto saved = std::atomic_ref<uint32_t>(dd.savedPicture);
    if (saved.load(std::memory_order_relaxed) != dd.picture) {
        saved.store(dd.picture);
        if (dd.reconstructed) dd.reconstructed(dd.reconstructedArg, true);
    }
    // Past capacity, only the samples are written. No records are kept, so the pass never filters
    // such a macroblock.
    if (a >= dd.capacity) return true;
    dd.ctx[a] = *sl.nb.ctx[kCurrent];
    dd.motion[a] = *sl.nb.motion[kCurrent];
    DeferredMbFilter& f = dd.filter[a];
    f.slice = sl.sliceSerial;
    // The stored offsets are twice the header's halved values: a div2 of −3 becomes −6.
    f.filterOffsetA = int8_t(2 * sl.sh.sliceAlphaC0OffsetDiv2);
    f.filterOffsetB = int8_t(2 * sl.sh.sliceBetaOffsetDiv2);
    f.disableIdc = uint8_t(sl.sh.disableDeblockingIdc);
    std::memcpy(f.bs, w->boundaryStrength, sizeof(f.bs));
    // Written last with release, pairing with the acquire in DeferredMbsSaved, so a reader that
    // sees this serial also sees the records above.
    std::atomic_ref<uint32_t>(f.picture).store(dd.picture, std::memory_order_release);
    // Told by rows, not by chunks, to keep the reconstructing worker's
    // wake-ups few; the end of the slice is told by the worker.
    if (dd.reconstructed && w->mbX + 1 == dd.widthMbs) dd.reconstructed(dd.reconstructedArg, false);
    return true;
}

bool AnyMbSaved(const DeferredDeblock& dd) {
    auto saved = std::atomic_ref<uint32_t>(const_cast<uint32_t&>(dd.savedPicture));
    return saved.load(std::memory_order_acquire) == dd.picture;
}

// A count of 0 passes. Any entry still holding an older serial means it is not yet saved.
bool DeferredMbsSaved(const DeferredDeblock& dd, uint32_t first, uint32_t count) {
    for (uint32_t a = first; a < first + count; ++a) {
        auto serial = std::atomic_ref<uint32_t>(const_cast<uint32_t&>(dd.filter[a].picture));
        if (serial.load(std::memory_order_acquire) != dd.picture) return false;
    }
    return true;
}

bool DeferredPassFits(const DeferredDeblock& dd) {
    // The product is 64-bit, so it cannot wrap. 120 × 68 = 8160 fits a capacity of 8160.
    return uint64_t(dd.widthMbs) * dd.heightMbs <= dd.capacity;
}

void DeblockDeferredMb(const StreamContext& st, const DeferredDeblock& dd, MbWorkBuffer* w,
                       uint32_t x, uint32_t y) {
    const uint32_t a = y * dd.widthMbs + x;
    const DeferredMbFilter& f = dd.filter[a];
    // Skipped when the entry is not this picture's (never saved) or when its slice turned the
    // filter off.
    if (f.picture != dd.picture || f.disableIdc == 1) return;
    const int32_t pitch = dd.lumaWidth << dd.fieldPic;
    // One macroblock row is 16 picture lines, each twice the pitch apart in a field. With
    // lumaWidth 1920, that is 30720 bytes for a frame and 61440 for a field. A bottom field starts
    // one frame line down.
    const uint32_t lumaRow = uint32_t(dd.lumaWidth) << (dd.fieldPic + 4);
    // Chroma rows are 8 lines of half width, so lumaWidth << 2 for a frame. Its bottom field
    // starts at first / 2.
    const uint32_t chromaRow = uint32_t(dd.lumaWidth) << (dd.fieldPic + 2);
    const uint32_t first = dd.bottomField * uint32_t(dd.lumaWidth);
    DeblockMbJob job;
    job.kt = &st.kt;
    job.work = w;
    job.cur = &dd.ctx[a];
    // At the left or top edge of the picture, the neighbour pointer is the macroblock itself, so
    // no pointer leaves the arrays.
    job.left = x > 0 ? &dd.ctx[a - 1] : job.cur;
    job.top = y > 0 ? &dd.ctx[a - dd.widthMbs] : job.cur;
    job.filterOffsetA = f.filterOffsetA;
    job.filterOffsetB = f.filterOffsetB;
    job.y = st.poolY[dd.pool] + first + y * lumaRow + 16 * x;
    job.u = st.poolU[dd.pool] + first / 2 + y * chromaRow + 8 * x;
    job.v = st.poolV[dd.pool] + first / 2 + y * chromaRow + 8 * x;
    job.pitch = pitch;
    // The saved in-slice strengths are copied first, because CrossSliceStrengths overwrites only
    // the edges to other slices.
    std::memcpy(w->boundaryStrength, f.bs, sizeof(f.bs));
    CrossSliceStrengths(st, dd, a, x, y, w->boundaryStrength);
    // The picture holds the macroblock as it stays.
    if (!AnyEdgeStrength(w->boundaryStrength)) return;
    DeblockMbInPicture(job);
}

}  // namespace h264
