// NAL-level behaviour: refusals with their codes, and the faults of the
// parameter sets, SEI, slice header and macroblock layer that are mended.
#include <gtest/gtest.h>

#include <cstring>

#include "error_codes.h"
#include "mb_reconstruct.h"
#include "nal_writer.h"

namespace {

using namespace h264test;

class NalLayer : public ::testing::Test {
protected:
    void SetUp() override {
        // The instance is sized 22 by 18 macroblocks with two reference frames; these are the
        // limits that the size and reference-frame refusals below go one past (widthMbs 23,
        // numRefFrames 3).
        H264DecoderParams p{};
        p.maxWidthMbs = 22;
        p.maxHeightMbs = 18;
        p.maxRefFrames = 2;
        d_ = H264Dec_Create(&p);
        ASSERT_NE(d_, nullptr);
    }
    void TearDown() override { H264Dec_Destroy(d_); }

    // Feeds one NAL unit through DecodeNal, which copies it into the scanner's buffer, and returns
    // the decoder's status code unchanged.
    uint32_t Send(const std::vector<uint8_t>& nal) { return DecodeNal(d_, nal); }
    // An ASSERT failing here only leaves this helper, so a test that calls it goes on with
    // parameter sets that may be missing.
    void SendParameterSets(const SpsFields& sps = {}, const PpsFields& pps = {}) {
        ASSERT_EQ(Send(MakeSps(sps)), h264::kNalSpsStored);
        ASSERT_EQ(Send(MakePps(pps)), h264::kNalPpsStored);
    }
    // Four I_16x16 DC macroblocks without residual, each with its mb_qp_delta.
    static std::vector<uint8_t> FlatIdrSlice(int32_t sliceQpDelta, const int32_t (&qpDelta)[4]) {
        NalWriter w = IdrSliceHeader(sliceQpDelta);
        // mb_type 3 is I_16x16 with DC prediction and no coded blocks. It is followed by chroma
        // prediction mode 0, the macroblock's mb_qp_delta, and a single 1 bit, the coeff_token of
        // an empty luma DC block.
        for (int32_t delta : qpDelta) w.Ue(3).Ue(0).Se(delta).Bit(1);
        return w.Finish();
    }

    H264Decoder* d_ = nullptr;
};

struct SpsRefusal {
    const char* name;
    SpsFields fields;
    uint32_t code;
};

// Starts from the defaults (profile 66, 2x2 macroblocks, POC type 2) and applies one change, so
// each refusal differs from a stream the decoder accepts only in the fields its lambda sets.
SpsFields With(void (*change)(SpsFields&)) {
    SpsFields f;
    change(f);
    return f;
}

// High-only fields need profile 100, because MakeSps writes chroma format and bit depths only for
// it. Bit depths are minus 8, so 2 means 10 bits, and 13 frame_num bits minus 4 means 17. A crop
// unit is two luma columns, so 8 + 8 units covers the whole 32-column picture.
const SpsRefusal kSpsRefusals[] = {
    {"ExtendedProfile", With([](SpsFields& f) { f.profile = 88; }), h264::kErrSpsProfile},
    {"High422Profile", With([](SpsFields& f) { f.profile = 122; }), h264::kErrSpsProfile},
    {"Monochrome", With([](SpsFields& f) { f.profile = 100, f.chromaFormat = 0; }),
     h264::kErrSpsFormat},
    {"Chroma422", With([](SpsFields& f) { f.profile = 100, f.chromaFormat = 2; }),
     h264::kErrSpsFormat},
    {"Chroma444", With([](SpsFields& f) { f.profile = 100, f.chromaFormat = 3; }),
     h264::kErrSpsFormat},
    {"LumaBitDepth10", With([](SpsFields& f) { f.profile = 100, f.bitDepthLuma = 2; }),
     h264::kErrSpsFormat},
    {"ChromaBitDepth9", With([](SpsFields& f) { f.profile = 100, f.bitDepthChroma = 1; }),
     h264::kErrSpsFormat},
    {"RefFramesAboveInstance", With([](SpsFields& f) { f.numRefFrames = 3; }),
     h264::kErrSpsRefFramesLimit},
    {"RefFramesAbove16", With([](SpsFields& f) { f.numRefFrames = 17; }), h264::kErrSpsRefFrames},
    {"OneMacroblockWide", With([](SpsFields& f) { f.widthMbs = 1, f.heightMbs = 10; }),
     h264::kErrSpsSize},
    {"WiderThanInstance", With([](SpsFields& f) { f.widthMbs = 23; }), h264::kErrSpsSize},
    {"PocType3", With([](SpsFields& f) { f.pocType = 3; }), h264::kErrSpsPocType},
    {"FrameNumBits17", With([](SpsFields& f) { f.log2MaxFrameNumMinus4 = 13; }),
     h264::kErrSpsFrameNumBits},
    {"CropReachesWidth", With([](SpsFields& f) { f.crop = true, f.cropLeft = 8, f.cropRight = 8; }),
     h264::kErrSpsCrop},
    // 2 x 0x80000000 wraps to 0 in 32 bits: the check must come first.
    {"CropOffsetWrapping", With([](SpsFields& f) { f.crop = true, f.cropLeft = 0x80000000u; }),
     h264::kErrSpsCrop},
    {"CropBottomWrapping", With([](SpsFields& f) { f.crop = true, f.cropBottom = 0x80000000u; }),
     h264::kErrSpsCrop},
};

class SpsRefusals : public NalLayer, public ::testing::WithParamInterface<SpsRefusal> {};

TEST_P(SpsRefusals, AreRefusedWithTheirCode) {
    EXPECT_EQ(Send(MakeSps(GetParam().fields)), GetParam().code);
    // A refused SPS must leave slot 0 empty, not partly filled.
    EXPECT_EQ(d_->spsSlots[0].id, h264::kSpsEmpty);
}

// Each parameterised test is named after its entry, so the names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(Sps, SpsRefusals, ::testing::ValuesIn(kSpsRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// 2x2 macroblocks are 32x32 samples. Crop offsets of 7 and 8 units keep 32 - 2*(7+8) = 2 columns.
// The slot holds the offsets in luma samples, 14 and 16.
TEST_F(NalLayer, SmallestPictureAndLargestCropAreAccepted) {
    SpsFields f;
    f.crop = true;
    f.cropLeft = 7;
    f.cropRight = 8;  // 30 of 32 columns
    EXPECT_EQ(Send(MakeSps(f)), h264::kNalSpsStored);
    EXPECT_EQ(d_->spsSlots[0].cropLeft, 14u);
    EXPECT_EQ(d_->spsSlots[0].cropRight, 16u);
}

// Each bad PPS is sent against the same stored SPS. 26 + 26 gives QP 52, above 51, and -13 is
// below -12. Since none is stored, slot 0 stays empty.
TEST_F(NalLayer, PictureParameterSetRefusals) {
    ASSERT_EQ(Send(MakeSps({})), h264::kNalSpsStored);
    PpsFields groups;
    groups.sliceGroupsMinus1 = 1;
    EXPECT_EQ(Send(MakePps(groups)), h264::kErrPpsSliceGroups);
    PpsFields weighted;
    weighted.weightedPred = true;
    EXPECT_EQ(Send(MakePps(weighted)), h264::kErrPpsWeighted);
    PpsFields noSps;
    noSps.spsId = 3;
    EXPECT_EQ(Send(MakePps(noSps)), h264::kErrPpsSpsMissing);
    PpsFields badQp;
    badQp.picInitQpMinus26 = 26;
    EXPECT_EQ(Send(MakePps(badQp)), h264::kErrPpsInitQp);
    PpsFields badOffset;
    badOffset.chromaQpOffset = -13;
    EXPECT_EQ(Send(MakePps(badOffset)), h264::kErrPpsChromaQpOffset);
    EXPECT_EQ(d_->ppsSlots[0].id, h264::kPpsEmpty);
}

TEST_F(NalLayer, NalUnitTypesAndSliceOrder) {
    EXPECT_EQ(Send({0x62, 0x80, 0x80}), h264::kErrNalType);  // data partition A
    EXPECT_EQ(Send({0x7F, 0x80, 0x80}), h264::kErrNalType);  // type 31
    // A slice before any parameter set is refused as out of order. The same bytes after an SPS and
    // PPS start a picture, whose four macroblocks mbCounter counts.
    EXPECT_EQ(Send(FlatIdrSlice(0, {0, 0, 0, 0})), h264::kErrSliceOrder);
    SendParameterSets();
    EXPECT_EQ(Send(FlatIdrSlice(0, {0, 0, 0, 0})), h264::kNalNewPicture);
    EXPECT_EQ(d_->mbCounter, 4u);
}

TEST_F(NalLayer, MbaffIsRefusedAtTheSliceHeader) {
    SpsFields sps;
    sps.frameMbsOnly = false;
    sps.mbaff = true;
    SendParameterSets(sps);
    NalWriter w(0x65);
    // Written by hand because frame_mbs_only_flag 0 makes field_pic_flag (the Bit(0) after
    // frame_num) appear, which IdrSliceHeader does not write.
    w.Ue(0).Ue(7).Ue(0).Bits(0, 4).Bit(0).Ue(0).Bit(0).Bit(0).Se(0).Ue(1);
    EXPECT_EQ(Send(w.Finish()), h264::kErrMbaff);
}

TEST_F(NalLayer, ExpGolombWith32LeadingZerosIsAnError) {
    const uint8_t bytes[] = {0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0};
    h264::BitReader br{bytes, sizeof(bytes), sizeof(bytes), 72, 0, false};
    // Thirty-two zero bits before the first 1 give a value that cannot fit in 32 bits, so the
    // reader returns all ones and flags the error.
    EXPECT_EQ(h264::ReadUe(br), 0xFFFFFFFFu);
    EXPECT_TRUE(br.error);
    // 31 leading zeros still fit: 2^31 - 1 + the 31 bits after the one.
    const uint8_t longest[] = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
    h264::BitReader br2{longest, sizeof(longest), sizeof(longest), 72, 0, false};
    // The 1 is the 32nd bit (last bit of byte 3), and the 31 bits after it are zero: 2^31 - 1 + 0.
    EXPECT_EQ(h264::ReadUe(br2), 0x7FFFFFFFu);
    EXPECT_FALSE(br2.error);
    // In a parameter set the unit is refused.
    NalWriter w(0x67);
    // Profile, constraint and level bytes, then the same 32-zero code as seq_parameter_set_id.
    w.Bits(66, 8).Bits(0, 8).Bits(30, 8).Bits(0, 32).Bits(1, 1);
    EXPECT_EQ(Send(w.Finish()), h264::kErrParamSetSyntax);
}

TEST_F(NalLayer, PrivateUserDataOfSizeZeroIsEmpty) {
    EXPECT_EQ(Send({0x06, 0xF0, 0x00, 0x80}), h264::kNalNewPicture);
    EXPECT_EQ(d_->userData.type, 240u);
    EXPECT_EQ(d_->userData.size, 0u);
}

TEST_F(NalLayer, PrivateUserDataNeverCopiesPastTheUnit) {
    // The declared payload size 200 exceeds what is left of the unit. The copy stops at the three
    // remaining bytes, the trailing 0x80 included.
    EXPECT_EQ(Send({0x06, 0xF0, 200, 0x11, 0x22, 0x80}), h264::kNalNewPicture);
    EXPECT_EQ(d_->userData.size, 3u);
    EXPECT_EQ(d_->userData.bytes[0], 0x11);
    EXPECT_EQ(d_->userData.bytes[1], 0x22);
    // A later payload replaces the earlier one; its size is not added to the previous size.
    EXPECT_EQ(Send({0x06, 0xF0, 1, 0x5A, 0x80}), h264::kNalNewPicture);
    EXPECT_EQ(d_->userData.size, 1u);
    EXPECT_EQ(d_->userData.bytes[0], 0x5A);
}

TEST_F(NalLayer, ParityHintSeiAndItsClearingBySps) {
    EXPECT_EQ(Send({0x06, 0xE0, 1, 0x01, 0x80}), h264::kNalNewPicture);
    EXPECT_EQ(d_->parityHintFlag, 1u);
    // The SPS result is not checked: the flag must clear on parsing an SPS, whatever the outcome.
    Send(MakeSps({}));
    EXPECT_EQ(d_->parityHintFlag, 0u);
}

TEST_F(NalLayer, SliceQpOutsideRangeIsRefused) {
    SendParameterSets();
    // With pic_init_qp 26: 26 + 26 = 52 and 26 - 27 = -1 are refused, while 26 + 25 = 51 is the
    // highest accepted.
    EXPECT_EQ(Send(FlatIdrSlice(26, {0, 0, 0, 0})), h264::kErrSliceQp);
    EXPECT_EQ(Send(FlatIdrSlice(-27, {0, 0, 0, 0})), h264::kErrSliceQp);
    EXPECT_EQ(Send(FlatIdrSlice(25, {0, 0, 0, 0})), h264::kNalNewPicture);
}

TEST_F(NalLayer, MbQpDeltaRangeAndModulo) {
    PpsFields pps;
    pps.picInitQpMinus26 = -26;
    SendParameterSets({}, pps);
    // QP 0 - 26 wraps to 26, QP 26 + 25 = 51, 51 + 25 wraps to 24.
    EXPECT_EQ(Send(FlatIdrSlice(0, {-26, 25, 25, 0})), h264::kNalNewPicture);
    // ctxRows is indexed by row, then column, so [1][0] is the third macroblock.
    EXPECT_EQ(d_->ctxRows[0][0].qpY, 26);
    EXPECT_EQ(d_->ctxRows[0][1].qpY, 51);
    EXPECT_EQ(d_->ctxRows[1][0].qpY, 24);
    // +26 lies outside the standard's range: the slice stops with a parse error.
    const uint32_t r = Send(FlatIdrSlice(0, {26, 0, 0, 0}));
    // Only a lower bound is checked, so any parse-error code from base plus 8 upward passes.
    EXPECT_GE(r, h264::kErrSliceDataBase + (1u << 3));
}

TEST_F(NalLayer, LargeMbTypeIsRefusedBeforeAnyTableLookup) {
    SendParameterSets();
    // I-slice mb_type stops at 25 (I_PCM). 0xFFFFFFFE is still read without a bit-reader error, so
    // it must be refused by range, not by the reader.
    for (uint64_t mbType : {26ull, 1ull << 20, 0xFFFFFFFEull}) {
        SCOPED_TRACE(mbType);
        NalWriter w = IdrSliceHeader(0);
        w.Ue(mbType);
        EXPECT_EQ(Send(w.Finish()), h264::kErrSliceDataBase + (1u << 3));
    }
}

// A picture none of whose slices decoded is no decoded picture: the flush
// has none to give, and one-shot decoding of the same units gives none.
TEST_F(NalLayer, PictureWithoutADecodedSliceIsNotOutput) {
    SendParameterSets();
    NalWriter w = IdrSliceHeader(0);
    w.Ue(26);  // mb_type out of range: the slice starts the picture, then fails
    const std::vector<uint8_t> slice = w.Finish();
    ASSERT_EQ(Send(slice), h264::kErrSliceDataBase + (1u << 3));
    DecodedPicture pic{};
    // A flush with no data finds no decoded picture and leaves pic.y null.
    EXPECT_EQ(H264Dec_Decode(d_, nullptr, 0, 0, 0, &pic, H264DEC_DECODE_FLUSH), H264DEC_NO_PICTURE);
    EXPECT_EQ(pic.y, nullptr);

    std::vector<uint8_t> stream;
    // Four-byte start codes with no emulation prevention. The Reset makes the one-shot decode
    // start without the parameter sets and failed picture of the first half.
    for (const std::vector<uint8_t>& nal : {MakeSps({}), MakePps({}), slice}) {
        stream.insert(stream.end(), {0, 0, 0, 1});
        stream.insert(stream.end(), nal.begin(), nal.end());
    }
    H264Dec_Reset(d_);
    EXPECT_EQ(H264Dec_DecodeImmediate(d_, stream.data(), uint32_t(stream.size()), 0, 0, &pic),
              H264DEC_NO_PICTURE);
    EXPECT_EQ(pic.y, nullptr);
}

// Reads past a unit's end give zeros, not whatever the NAL buffer held.
TEST_F(NalLayer, PcmMacroblockCutShortReadsZerosPastTheUnit) {
    SendParameterSets();
    NalWriter w = IdrSliceHeader(0);
    // mb_type 25 is I_PCM. Only ten sample bytes follow, then the trailing byte 0x80, so the rest
    // of the macroblock lies past the unit's end.
    w.Ue(25).Align();
    for (int i = 1; i <= 10; ++i) w.Bits(uint32_t(i), 8);
    std::vector<uint8_t> nal = w.Finish();
    // Prefilling the scanner buffer with 0xAA makes any read of stale buffer bytes show as 0xAA
    // instead of 0.
    std::memset(const_cast<uint8_t*>(d_->scan.br.data), 0xAA, 8192);
    Send(nal);
    DecodedPicture pic{};
    ASSERT_EQ(H264Dec_Decode(d_, nullptr, 0, 0, 0, &pic, H264DEC_DECODE_FLUSH), H264DEC_PICTURE);
    EXPECT_EQ(pic.incomplete, 1);
    // First row: samples 1 to 10, then the trailing 0x80 byte, then zeros.
    for (int x = 0; x < 16; ++x) EXPECT_EQ(pic.y[x], x < 10 ? x + 1 : (x == 10 ? 0x80 : 0)) << x;
    for (int y = 1; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(pic.y[y * pic.lumaStride + x], 0) << x << "," << y;
}

TEST(Dequantisation, CannotOverflowAndClampsToSixteenBits) {
    // A luma DC sum of sixteen maximal levels with the largest scale.
    EXPECT_EQ(h264::DequantCoefficient(16 * 32767, 255 * 25, 8, 32, 6), 32767);
    EXPECT_EQ(h264::DequantCoefficient(-16 * 32768, 255 * 25, 8, 32, 6), -32768);
    // Conforming values are exact: (level x scale << d + 8) >> 4.
    EXPECT_EQ(h264::DequantCoefficient(-3, 160, 2, 8, 4), ((-3 * 160 * 4) + 8) >> 4);
    EXPECT_EQ(h264::DequantCoefficient(7, 250, 0, 32, 6), (7 * 250 + 32) >> 6);
}

// The PPS lists follow the SPS that is active when a slice refers to them.
TEST_F(NalLayer, PpsScalingListsAreResolvedAtActivation) {
    SpsFields sps;
    sps.profile = 100;
    sps.scalingMatrix = true;
    sps.list0Value = 20;
    PpsFields pps;
    pps.highFields = true;
    pps.scalingMatrix = true;  // list 0 absent: it falls back to the SPS list
    SendParameterSets(sps, pps);
    Send(FlatIdrSlice(0, {0, 0, 0, 0}));
    // 10 is the normAdjust factor for position 0 at QP%6 0, so the flat list value 20 gives 200.
    EXPECT_EQ(d_->dq.levelScale4x4[0][0][0], 20 * 10);
    sps.list0Value = 30;
    // Only the SPS is resent. The next slice must re-resolve the PPS fall-back against it, giving
    // 30 * 10.
    ASSERT_EQ(Send(MakeSps(sps)), h264::kNalSpsStored);
    Send(FlatIdrSlice(0, {0, 0, 0, 0}));
    EXPECT_EQ(d_->dq.levelScale4x4[0][0][0], 30 * 10);
}

}  // namespace
