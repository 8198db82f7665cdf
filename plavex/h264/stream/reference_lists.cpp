// Reference picture list 0 of a P slice: the initial order for frames and
// for fields, then the slice's reordering commands.
#include "decoder.h"
#include "picture_buffer.h"

namespace h264 {

namespace {

constexpr uint32_t kBoth = 3;  // both fields or a frame

struct ListBuilder {
    // Twice the slots, because a field list can hold both fields of each store.
    PictureDescriptor* entries[2 * kDpbSlots];
    uint32_t count = 0;
    void Add(PictureDescriptor* p) { entries[count++] = p; }
};

int32_t FrameNumWrap(const H264Decoder& d, const FrameStore* fs) {
    const int32_t maxFrameNum = int32_t(d.activeSps.maxFrameNum);
    return fs->frameNum > d.sh.frameNum ? int32_t(fs->frameNum) - maxFrameNum
                                        : int32_t(fs->frameNum);
}

// PicNum and LongTermPicNum of every reference picture for this slice.
void NumberPictures(H264Decoder& d) {
    // For a frame the parity is kFrame, so neither field gets the +1.
    const uint32_t parity = d.sh.structure;
    for (uint32_t i = 0; i < d.shortTermCount; ++i) {
        FrameStore* fs = d.shortTerm[i];
        fs->frameNumWrap = FrameNumWrap(d, fs);
        // The numbers are written into the frame and both field descriptors of every store,
        // whichever fields are references. FieldList and the lookups below read them.
        fs->frame->picNum = fs->frameNumWrap;
        fs->top->picNum = 2 * fs->frameNumWrap + (parity == kTopField ? 1 : 0);
        fs->bottom->picNum = 2 * fs->frameNumWrap + (parity == kBottomField ? 1 : 0);
    }
    for (uint32_t i = 0; i < d.longTermCount; ++i) {
        FrameStore* fs = d.longTerm[i];
        const int32_t idx = int32_t(fs->longTermFrameIdx);
        fs->frame->longTermPicNum = idx;
        fs->top->longTermPicNum = 2 * idx + (parity == kTopField ? 1 : 0);
        fs->bottom->longTermPicNum = 2 * idx + (parity == kBottomField ? 1 : 0);
    }
}

// Stable insertion sort of stores by a key.
template <typename Key>
void SortStores(FrameStore** s, uint32_t n, Key key) {
    // The strict < leaves equal keys in their existing order.
    for (uint32_t i = 1; i < n; ++i)
        for (uint32_t j = i; j > 0 && key(s[j]) < key(s[j - 1]); --j) {
            FrameStore* t = s[j];
            s[j] = s[j - 1];
            s[j - 1] = t;
        }
}

void FrameList(H264Decoder& d, ListBuilder& out) {
    FrameStore* st[kDpbSlots];
    FrameStore* lt[kDpbSlots];
    uint32_t ns = 0, nl = 0;
    for (uint32_t i = 0; i < d.shortTermCount; ++i) {
        FrameStore* fs = d.shortTerm[i];
        // Only stores with both fields decoded and short-term reference. They are sorted by
        // descending PicNum through the negated key: 5, -1, 7 become 7, 5, -1. Long-term entries
        // follow in ascending order.
        if (fs->isUsed == kBoth && fs->isReference == kBoth && fs->isLongTerm == 0) st[ns++] = fs;
    }
    for (uint32_t i = 0; i < d.longTermCount; ++i) {
        FrameStore* fs = d.longTerm[i];
        if (fs->isReference == kBoth && fs->isLongTerm == kBoth) lt[nl++] = fs;
    }
    SortStores(st, ns, [](const FrameStore* fs) { return -fs->frame->picNum; });
    SortStores(lt, nl, [](const FrameStore* fs) { return fs->frame->longTermPicNum; });
    for (uint32_t i = 0; i < ns; ++i) out.Add(st[i]->frame);
    for (uint32_t i = 0; i < nl; ++i) out.Add(lt[i]->frame);
}

PictureDescriptor* Field(FrameStore* fs, uint32_t bit) {
    return bit == kTopField ? fs->top : fs->bottom;
}

// Fields of the ordered stores, alternating from the current parity; the
// rest of one parity follows when the other runs out. `bits` gives which
// fields of a store qualify.
template <typename Bits>
void AlternateFields(FrameStore** s, uint32_t n, uint32_t parity, Bits bits, ListBuilder& out) {
    // Example with top parity and stores A (top only), B (both), C (bottom only): A.top, B.bottom,
    // B.top, C.bottom.
    uint32_t same = 0, other = 0;
    const uint32_t otherParity = 3 - parity;
    while (same < n || other < n) {
        while (same < n && !(bits(s[same]) & parity)) ++same;
        while (other < n && !(bits(s[other]) & otherParity)) ++other;
        if (same < n) out.Add(Field(s[same++], parity));
        if (other < n) out.Add(Field(s[other++], otherParity));
    }
}

void FieldList(H264Decoder& d, ListBuilder& out) {
    FrameStore* st[kDpbSlots];
    FrameStore* lt[kDpbSlots];
    // Every store is sorted here and the qualifying fields are filtered in AlternateFields.
    // frameNumWrap must already have been set by NumberPictures.
    for (uint32_t i = 0; i < d.shortTermCount; ++i) st[i] = d.shortTerm[i];
    for (uint32_t i = 0; i < d.longTermCount; ++i) lt[i] = d.longTerm[i];
    SortStores(st, d.shortTermCount, [](const FrameStore* fs) { return -fs->frameNumWrap; });
    SortStores(lt, d.longTermCount,
               [](const FrameStore* fs) { return int32_t(fs->longTermFrameIdx); });
    const uint32_t parity = d.sh.structure;
    AlternateFields(
        st, d.shortTermCount, parity,
        [](const FrameStore* fs) { return fs->isReference & ~fs->isLongTerm; }, out);
    AlternateFields(
        lt, d.longTermCount, parity,
        [](const FrameStore* fs) { return fs->isReference & fs->isLongTerm; }, out);
}

// Matches the PicNum that NumberPictures wrote for this slice.
PictureDescriptor* FindShortTerm(H264Decoder& d, int32_t picNum) {
    for (uint32_t i = 0; i < d.shortTermCount; ++i) {
        FrameStore* fs = d.shortTerm[i];
        const uint32_t st = fs->isReference & ~fs->isLongTerm;
        if (d.sh.structure == kFrame) {
            if (st == kBoth && fs->frame->picNum == picNum) return fs->frame;
            continue;
        }
        for (uint32_t bit = 1; bit <= 2; ++bit)
            if ((st & bit) && Field(fs, bit)->picNum == picNum) return Field(fs, bit);
    }
    return nullptr;
}

PictureDescriptor* FindLongTerm(H264Decoder& d, int32_t longTermPicNum) {
    for (uint32_t i = 0; i < d.longTermCount; ++i) {
        FrameStore* fs = d.longTerm[i];
        const uint32_t lt = fs->isReference & fs->isLongTerm;
        if (d.sh.structure == kFrame) {
            if (lt == kBoth && fs->frame->longTermPicNum == longTermPicNum) return fs->frame;
            continue;
        }
        for (uint32_t bit = 1; bit <= 2; ++bit)
            if ((lt & bit) && Field(fs, bit)->longTermPicNum == longTermPicNum)
                return Field(fs, bit);
    }
    return nullptr;
}

// Puts `pic` at index `at` of the list of `active` entries, moving the rest
// up (into the spare slot at `active`) and dropping its later duplicate.
void InsertAt(PictureDescriptor** list, uint32_t active, uint32_t at, PictureDescriptor* pic) {
    for (uint32_t c = active; c > at; --c) list[c] = list[c - 1];
    list[at] = pic;
    uint32_t n = at + 1;
    for (uint32_t c = at + 1; c <= active; ++c)
        if (list[c] != pic) list[n++] = list[c];
    for (; n <= active; ++n) list[n] = nullptr;
}

// Reordering stops at the end of the active list: more commands than
// entries cannot push anything beyond it.
void ReorderRefList(H264Decoder& d, PictureDescriptor** list, uint32_t active) {
    const SliceHeader& sh = d.sh;
    const bool field = sh.structure != kFrame;
    // Fields double the PicNum range.
    const int64_t maxPicNum = int64_t(d.activeSps.maxFrameNum) << (field ? 1 : 0);
    const int64_t currPicNum = field ? 2 * int64_t(sh.frameNum) + 1 : int64_t(sh.frameNum);
    int64_t pred = currPicNum;
    uint32_t index = 0;
    for (int i = 0; i < kMaxCommands && index < active; ++i) {
        const ReorderCommand& c = sh.reorder[i];
        PictureDescriptor* pic = nullptr;
        if (c.idc == 0 || c.idc == 1) {
            const int64_t diff = (int64_t(c.absDiffPicNumMinus1) + 1) % maxPicNum;
            // Prediction wraps modulo maxPicNum: with maxPicNum 16, pred 2 and diff 5 (idc 0) give
            // 13. Since 13 exceeds CurrPicNum 2, the picNum looked up is -3.
            pred = c.idc == 0 ? (pred - diff + maxPicNum) % maxPicNum : (pred + diff) % maxPicNum;
            const int64_t picNum = pred > currPicNum ? pred - maxPicNum : pred;
            pic = FindShortTerm(d, int32_t(picNum));
        } else if (c.idc == 2) {
            pic = FindLongTerm(d, int32_t(c.longTermPicNum));
        } else if (c.idc == 3) {
            break;
        }
        // A picture that is not found inserts nothing and does not advance the index.
        if (pic) InsertAt(list, active, index++, pic);
    }
}

}  // namespace

int32_t BuildReferenceLists(H264Decoder& d) {
    const SliceHeader& sh = d.sh;
    d.refListSize[0] = d.refListSize[1] = 0;
    if (sh.sliceType == kSliceI) return 0;
    NumberPictures(d);
    ListBuilder b;
    if (sh.structure == kFrame)
        FrameList(d, b);
    else
        FieldList(d, b);
    const uint32_t active = sh.numRefIdxL0Minus1 + 1;
    PictureDescriptor** list = d.refList[0];
    // Slots beyond the initial entries or the active count start as null.
    for (uint32_t i = 0; i < 33; ++i) list[i] = i < b.count && i < active ? b.entries[i] : nullptr;
    if (sh.reorderFlagL0) ReorderRefList(d, list, active);
    list[active] = nullptr;  // the spare slot of the reordering
    // An empty list 0 fails the slice.
    if (!list[0]) return -1;
    for (uint32_t i = 0; i < 33; ++i) {
        // Empty slots repeat entry 0, and list 1 is entry 0 throughout, so every index refers to a
        // picture.
        if (!list[i]) list[i] = list[0];
        d.refList[1][i] = list[0];
    }
    d.refListSize[0] = active;
    return 0;
}

}  // namespace h264
