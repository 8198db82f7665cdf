// Reference pictures of P slices at the limits: a full DPB with adaptive
// marking, reordering commands beyond the active list, frame_num gaps much
// longer than the references, and skip runs beyond the picture.
#include <gtest/gtest.h>

#include <vector>

#include "error_codes.h"
#include "nal_writer.h"

namespace {

using namespace h264test;

constexpr uint32_t kFrameNumBits = 8;

struct Reorder {
    uint32_t idc, value;
};

struct Mmco {
    uint32_t op, value, idx;  // value: difference, LongTermPicNum or max index + 1
};

struct SliceSpec {
    uint32_t frameNum = 0;
    bool adaptive = false;  // adaptive marking with `mmco` (which may be empty)
    std::vector<Mmco> mmco;
    std::vector<Reorder> reorder;
    uint32_t numRefActive = 0;  // 0: the PPS default
    uint32_t firstMb = 0;
    uint64_t skipRun = 4;
    uint32_t frameNumBits = kFrameNumBits;
};

// A reference I picture of 2 x 2 I_PCM macroblocks, IDR when frameNum < 0.
std::vector<uint8_t> IdrPcm(uint32_t frameNumBits = kFrameNumBits, int32_t frameNum = -1) {
    NalWriter w(frameNum < 0 ? 0x65 : 0x61);
    w.Ue(0).Ue(7).Ue(0).Bits(frameNum < 0 ? 0 : uint32_t(frameNum), int(frameNumBits));
    if (frameNum < 0)
        w.Ue(0).Bit(0).Bit(0);
    else
        w.Bit(0);
    w.Se(0).Ue(1);
    for (int mb = 0; mb < 4; ++mb) {
        w.Ue(25).Align();
        for (int i = 0; i < 384; ++i) w.Bits(uint32_t(mb * 40 + i) & 255, 8);
    }
    return w.Finish();
}

// A reference P slice of P_Skip macroblocks.
std::vector<uint8_t> SkipSlice(const SliceSpec& s) {
    NalWriter w(0x61);
    w.Ue(s.firstMb).Ue(5).Ue(0).Bits(s.frameNum, int(s.frameNumBits));
    w.Bit(s.numRefActive != 0);
    if (s.numRefActive) w.Ue(s.numRefActive - 1);
    w.Bit(!s.reorder.empty());
    if (!s.reorder.empty()) {
        for (const Reorder& r : s.reorder) w.Ue(r.idc).Ue(r.value);
        w.Ue(3);
    }
    w.Bit(s.adaptive);
    for (const Mmco& m : s.adaptive ? s.mmco : std::vector<Mmco>{}) {
        w.Ue(m.op);
        if (m.op != 5) w.Ue(m.value);
        if (m.op == 3) w.Ue(m.idx);
    }
    if (s.adaptive) w.Ue(0);
    w.Se(0).Ue(1);
    w.Ue(s.skipRun);
    return w.Finish();
}

class ReferenceLimits : public ::testing::Test {
public:
    void TestBody() override {}
    H264Decoder* Decoder() const { return d; }
    void Stop() {
        H264Dec_Destroy(d);
        d = nullptr;
    }
    void Start(const SpsFields& sps, uint32_t flags = 0) {
        H264DecoderParams p{};
        p.maxWidthMbs = 2;
        p.maxHeightMbs = 6;
        p.maxRefFrames = 16;
        p.flags = flags;
        d = H264Dec_Create(&p);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(DecodeNal(d, MakeSps(sps)), h264::kNalSpsStored);
        ASSERT_EQ(DecodeNal(d, MakePps({})), h264::kNalPpsStored);
    }
    void TearDown() override { H264Dec_Destroy(d); }
    static SpsFields Sps(uint32_t numRef, uint32_t frameNumBits = kFrameNumBits) {
        SpsFields s;
        s.numRefFrames = numRef;
        s.log2MaxFrameNumMinus4 = frameNumBits - 4;
        return s;
    }
    std::vector<uint32_t> ShortTermFrameNums() const {
        std::vector<uint32_t> v;
        for (uint32_t i = 0; i < d->shortTermCount; ++i) v.push_back(d->shortTerm[i]->frameNum);
        return v;
    }
    H264Decoder* d = nullptr;
};

// Adaptive marking that frees nothing with every store in use: the oldest
// short-term reference leaves, the new picture is stored as a reference.
TEST_F(ReferenceLimits, FullDpbFreesTheOldestShortTermReference) {
    Start(Sps(16));
    ASSERT_EQ(DecodeNal(d, IdrPcm()), h264::kNalNewPicture);
    for (uint32_t fn = 1; fn < 16; ++fn) {
        SliceSpec s;
        s.frameNum = fn;
        ASSERT_EQ(DecodeNal(d, SkipSlice(s)), h264::kNalNewPicture) << fn;
    }
    // Stands for a stream whose marking keeps more references than it may:
    // nothing unmarks when the sixteenth reference is stored.
    d->activeSps.numRefFrames = 17;
    SliceSpec s;
    s.frameNum = 16;
    s.adaptive = true;
    ASSERT_EQ(DecodeNal(d, SkipSlice(s)), h264::kNalNewPicture);
    s.frameNum = 17;
    ASSERT_EQ(DecodeNal(d, SkipSlice(s)), h264::kNalNewPicture);
    EXPECT_EQ(d->dpbUsed, 16u);
    const std::vector<uint32_t> st = ShortTermFrameNums();
    ASSERT_EQ(st.size(), 16u);
    EXPECT_EQ(st.front(), 1u);
    EXPECT_EQ(st.back(), 16u);
    EXPECT_EQ(d->refList[0][0]->frameNum, 16u);
}

// More reordering commands than active entries: the list ends at its
// active size, and indices beyond it name its first picture.
TEST_F(ReferenceLimits, ReorderingStopsAtTheActiveListEnd) {
    Start(Sps(4));
    ASSERT_EQ(DecodeNal(d, IdrPcm()), h264::kNalNewPicture);
    for (uint32_t fn = 1; fn < 3; ++fn) {
        SliceSpec s;
        s.frameNum = fn;
        ASSERT_EQ(DecodeNal(d, SkipSlice(s)), h264::kNalNewPicture);
    }
    SliceSpec s;
    s.frameNum = 3;
    s.numRefActive = 2;
    // PicNum 0, then 1, then 2, then 0 again (differences from the last).
    s.reorder = {{0, 2}, {1, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 0}};
    ASSERT_EQ(DecodeNal(d, SkipSlice(s)), h264::kNalNewPicture);
    EXPECT_EQ(d->refListSize[0], 2u);
    EXPECT_EQ(d->refList[0][0]->frameNum, 0u);
    EXPECT_EQ(d->refList[0][1]->frameNum, 1u);
    for (int i = 2; i < 33; ++i) EXPECT_EQ(d->refList[0][i], d->refList[0][0]) << i;
}

// A reordering command for a picture that is gone is skipped; the list
// keeps its order from that index on.
TEST_F(ReferenceLimits, ReorderingSkipsAbsentPictures) {
    Start(Sps(4));
    ASSERT_EQ(DecodeNal(d, IdrPcm()), h264::kNalNewPicture);
    SliceSpec s;
    s.frameNum = 1;
    ASSERT_EQ(DecodeNal(d, SkipSlice(s)), h264::kNalNewPicture);
    s.frameNum = 2;
    s.numRefActive = 2;
    s.reorder = {{0, 5}, {1, 5}};  // PicNum -4 is absent, then PicNum 2 - 4 + 6 ...
    ASSERT_EQ(DecodeNal(d, SkipSlice(s)), h264::kNalNewPicture);
    EXPECT_EQ(d->refList[0][0]->frameNum, 1u);
    EXPECT_EQ(d->refList[0][1]->frameNum, 0u);
}

// A frame_num jump across almost the whole range inserts only as many
// non-existing frames as can stay references.
TEST_F(ReferenceLimits, FrameNumGapFillIsCappedAtTheReferenceFrames) {
    SpsFields sps = Sps(4, 16);
    sps.gapsAllowed = true;
    Start(sps);
    ASSERT_EQ(DecodeNal(d, IdrPcm(16)), h264::kNalNewPicture);
    for (uint32_t fn : {65000u, 64999u + 10u, 3u}) {
        SliceSpec s;
        s.frameNum = fn;
        s.frameNumBits = 16;
        ASSERT_EQ(DecodeNal(d, SkipSlice(s)), h264::kNalNewPicture) << fn;
        const std::vector<uint32_t> st = ShortTermFrameNums();
        ASSERT_EQ(st.size(), 4u);
        for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(st[i], (fn + 65536 - 4 + i) % 65536) << fn;
    }
}

struct SkipRunCase {
    uint32_t firstMb;
    uint64_t run;
    uint32_t result;
    uint32_t decoded;  // macroblocks counted
};

// Runs are compared with the macroblocks left without wrapping in 32 bits;
// a run beyond the picture decodes none of it.
TEST_F(ReferenceLimits, SkipRunsBeyondThePictureAreRefused) {
    const SkipRunCase cases[] = {
        {0, 4, h264::kNalNewPicture, 4},
        {1, 3, h264::kNalNewPicture, 3},
        {0, 5, h264::kErrSliceDataBase + 1, 0},
        {2, 0xFFFFFFFEull, h264::kErrSliceDataBase + 1, 0},
        {3, 0xFFFFFFFDull, h264::kErrSliceDataBase + 1, 0},
    };
    Start(Sps(1));
    ASSERT_EQ(DecodeNal(d, IdrPcm()), h264::kNalNewPicture);
    uint32_t fn = 1;
    for (const SkipRunCase& c : cases) {
        SliceSpec s;
        s.frameNum = fn++;
        s.firstMb = c.firstMb;
        s.skipRun = c.run;
        EXPECT_EQ(DecodeNal(d, SkipSlice(s)), c.result) << c.run;
        EXPECT_EQ(d->mbCounter, c.decoded) << c.run;
    }
}

// A picture start that fails (frame_num going back) leaves no picture in
// progress; a slice that repeats the last picture's header starts a new one
// instead of writing into none.
TEST_F(ReferenceLimits, SliceAfterAFailedPictureStartStartsItsOwn) {
    Start(Sps(1));
    ASSERT_EQ(DecodeNal(d, IdrPcm()), h264::kNalNewPicture);
    ASSERT_EQ(DecodeNal(d, IdrPcm(kFrameNumBits, 2)), h264::kNalNewPicture);
    SliceSpec back;
    back.frameNum = 1;
    ASSERT_EQ(DecodeNal(d, SkipSlice(back)), h264::kErrPictureStart);
    ASSERT_EQ(d->curPic, nullptr);
    EXPECT_EQ(DecodeNal(d, IdrPcm(kFrameNumBits, 2)), h264::kNalNewPicture);
    EXPECT_EQ(d->mbCounter, 4u);
}

struct MarkingCase {
    const char* name;
    std::vector<SliceSpec> pictures;  // P pictures after IDR 0 and P 1, 2, 3
    std::vector<uint32_t> shortTerm;  // frame_num, storage order
    std::vector<uint32_t> longTerm;   // frame_num
    std::vector<uint32_t> list0;      // frame_num of the last slice's list 0
};

SliceSpec Marked(uint32_t frameNum, std::vector<Mmco> ops, std::vector<Reorder> reorder = {}) {
    SliceSpec s;
    s.frameNum = frameNum;
    s.adaptive = true;
    s.mmco = std::move(ops);
    s.reorder = std::move(reorder);
    s.numRefActive = 4;
    return s;
}

// Operation 1 frees a short-term picture, 4 sets the largest long-term
// index, 3 turns a short-term picture long-term, 2 frees a long-term one, 6
// makes the current picture long-term, 5 frees everything and restarts the
// numbering; long-term pictures follow the short-term ones in list 0 and a
// reordering command can name them.
TEST(MarkingOperations, ChangeTheReferencesAsTheStandardSays) {
    const MarkingCase cases[] = {
        {"unmark short-term", {Marked(4, {{1, 3, 0}})}, {1, 2, 3, 4}, {}, {}},
        {"to long-term",
         {Marked(4, {{1, 3, 0}, {4, 2, 0}, {3, 0, 1}}), Marked(5, {{1, 0, 0}})},
         {1, 2, 5},
         {3},
         {4, 2, 1, 3}},
        {"long-term reordered first",
         {Marked(4, {{1, 3, 0}, {4, 2, 0}, {3, 0, 1}}), Marked(5, {{1, 0, 0}}, {{2, 1}})},
         {1, 2, 5},
         {3},
         {3, 4, 2, 1}},
        {"free long-term, current long-term",
         {Marked(4, {{1, 3, 0}, {4, 2, 0}, {3, 0, 1}}), Marked(5, {{2, 1, 0}, {6, 0, 0}})},
         {1, 2, 4},
         {5},
         {4, 2, 1, 3}},
        {"max index drops long-term",
         {Marked(4, {{1, 3, 0}, {4, 3, 0}, {3, 0, 2}}), Marked(5, {{4, 1, 0}})},
         {1, 2, 4, 5},
         {},
         {4, 2, 1, 3}},
        {"operation 5", {Marked(4, {{5, 0, 0}}), Marked(1, {})}, {0, 1}, {}, {0, 0, 0, 0}},
    };
    for (const MarkingCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReferenceLimits t;
        t.Start(ReferenceLimits::Sps(4));
        H264Decoder* d = t.Decoder();
        ASSERT_EQ(DecodeNal(d, IdrPcm()), h264::kNalNewPicture);
        for (uint32_t fn = 1; fn < 4; ++fn) {
            SliceSpec s;
            s.frameNum = fn;
            ASSERT_EQ(DecodeNal(d, SkipSlice(s)), h264::kNalNewPicture);
        }
        for (const SliceSpec& s : c.pictures)
            ASSERT_EQ(DecodeNal(d, SkipSlice(s)), h264::kNalNewPicture);
        std::vector<uint32_t> list0;
        for (uint32_t i = 0; i < d->refListSize[0] && !c.list0.empty(); ++i)
            list0.push_back(d->refList[0][i]->frameNum);
        // The last picture is still in progress: store it to see its marking.
        h264::FinishCurrentPicture(*d);
        EXPECT_EQ(t.ShortTermFrameNums(), c.shortTerm);
        std::vector<uint32_t> lt;
        for (uint32_t i = 0; i < d->longTermCount; ++i) lt.push_back(d->longTerm[i]->frameNum);
        EXPECT_EQ(lt, c.longTerm);
        if (!c.list0.empty()) {
            EXPECT_EQ(list0, c.list0);
        }
        t.Stop();
    }
}

// Frames of a frame_num gap share the order count of the picture before
// them (POC type 0): edge strengths must still tell the pictures apart.
TEST_F(ReferenceLimits, StrengthsTellGapFramesOfEqualOrderApart) {
    SpsFields sps = Sps(4);
    sps.pocType = 0;  // 4-bit pic_order_cnt_lsb
    sps.gapsAllowed = true;
    Start(sps);
    NalWriter idr(0x65);
    idr.Ue(0).Ue(7).Ue(0).Bits(0, kFrameNumBits).Ue(0).Bits(0, 4).Bit(0).Bit(0).Se(0).Ue(1);
    for (int mb = 0; mb < 4; ++mb) {
        idr.Ue(25).Align();
        for (int i = 0; i < 384; ++i) idr.Bits(0x80, 8);
    }
    ASSERT_EQ(DecodeNal(d, idr.Finish()), h264::kNalNewPicture);
    // frame_num 3: frames 1 and 2 are inserted, both with order count 0.
    NalWriter p(0x61);
    p.Ue(0).Ue(5).Ue(0).Bits(3, kFrameNumBits).Bits(6, 4);
    p.Bit(1).Ue(2).Bit(0).Bit(0).Se(0).Ue(0).Se(0).Se(0);  // 3 active, deblocking on
    for (uint32_t ref : {0u, 1u}) p.Ue(0).Ue(0).Ue(ref).Se(0).Se(0).Ue(0);  // P_L0_16x16
    ASSERT_EQ(DecodeNal(d, p.Finish()), h264::kNalNewPicture);
    ASSERT_EQ(d->refList[0][0]->poc, d->refList[0][1]->poc);
    ASSERT_NE(d->refList[0][0], d->refList[0][1]);
    EXPECT_EQ(d->mbCounter, 2u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(d->work.boundaryStrength[h264::kBsLeft + i], 1) << i;
}

}  // namespace
