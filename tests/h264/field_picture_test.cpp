// Field pictures: two fields of one frame decode into alternate lines of one
// pool picture and leave as one frame.
#include <gtest/gtest.h>

#include "error_codes.h"
#include "nal_writer.h"

namespace {

using namespace h264test;

// A field of 2 x 2 I_PCM macroblocks, every luma sample `luma`, every chroma
// sample `chroma`.
std::vector<uint8_t> PcmField(bool bottom, bool idr, uint8_t luma, uint8_t chroma) {
    // Only the first field is an IDR slice; the second is a non-IDR reference slice of the same
    // frame.
    NalWriter w(idr ? 0x65 : 0x61);
    // Both fields use frame_num 0, which makes them one frame's pair.
    w.Ue(0).Ue(7).Ue(0).Bits(0, 4).Bit(1).Bit(bottom);  // first_mb, I, pps, frame_num, field
    if (idr) w.Ue(0);                                   // idr_pic_id
    if (idr)
        w.Bit(0).Bit(0);  // no_output_of_prior_pics, long_term
    else
        w.Bit(0);   // adaptive_ref_pic_marking_mode_flag
    w.Se(0).Ue(1);  // slice_qp_delta, no deblocking
    // A field of this frame is 2 x 2 macroblocks; each I_PCM macroblock carries 256 luma and 2 x
    // 64 chroma samples.
    for (int mb = 0; mb < 4; ++mb) {
        w.Ue(25).Align();
        for (int i = 0; i < 256; ++i) w.Bits(luma, 8);
        for (int i = 0; i < 128; ++i) w.Bits(chroma, 8);
    }
    return w.Finish();
}

// Runs in both output modes, with and without picture ordering.
TEST(FieldPictures, TwoFieldsLeaveAsOneInterleavedFrame) {
    for (uint32_t flags : {0u, uint32_t(H264DEC_FLAG_PICTURE_ORDER)}) {
        SCOPED_TRACE(flags);
        H264DecoderParams p{};
        p.maxWidthMbs = 4;
        p.maxHeightMbs = 8;
        p.maxRefFrames = 2;
        p.flags = flags;
        H264Decoder* d = H264Dec_Create(&p);
        ASSERT_NE(d, nullptr);
        SpsFields sps;
        // Main profile, since field coding needs frame_mbs_only_flag 0, which Baseline does not
        // allow.
        sps.profile = 77;
        sps.frameMbsOnly = false;
        ASSERT_EQ(DecodeNal(d, MakeSps(sps)), h264::kNalSpsStored);
        ASSERT_EQ(DecodeNal(d, MakePps({})), h264::kNalPpsStored);
        ASSERT_EQ(DecodeNal(d, PcmField(false, true, 50, 60)), h264::kNalNewPicture);
        h264::SavePreviousSlice(*d);
        ASSERT_EQ(DecodeNal(d, PcmField(true, false, 200, 210)), h264::kNalNewPicture);
        h264::SavePreviousSlice(*d);
        DecodedPicture pic{};
        // Both fields come out as one picture, and only when flushed.
        ASSERT_EQ(H264Dec_Decode(d, nullptr, 0, 0, 0, &pic, H264DEC_DECODE_FLUSH), H264DEC_PICTURE);
        // Two fields of 2 x 2 macroblocks make a frame 32 samples wide and 2 x 32 lines tall.
        EXPECT_EQ(pic.width, 32);
        EXPECT_EQ(pic.height, 64);
        EXPECT_EQ(pic.incomplete, 0);
        EXPECT_EQ(pic.idr, 1);
        for (int y = 0; y < 64; ++y) {
            // Top field lines are the even ones (50), bottom field lines the odd ones (200);
            // column 31 is the last one.
            ASSERT_EQ(pic.y[y * pic.lumaStride + 5], y % 2 ? 200 : 50) << y;
            ASSERT_EQ(pic.y[y * pic.lumaStride + 31], y % 2 ? 200 : 50) << y;
        }
        // Chroma has half the height, 32 lines, alternating 60 and 210 the same way; column 15 is
        // the last chroma column.
        for (int y = 0; y < 32; ++y) {
            ASSERT_EQ(pic.u[y * pic.chromaStride + 3], y % 2 ? 210 : 60) << y;
            ASSERT_EQ(pic.v[y * pic.chromaStride + 15], y % 2 ? 210 : 60) << y;
        }
        // A second flush finds nothing, so the two fields left as a single frame.
        EXPECT_EQ(H264Dec_Decode(d, nullptr, 0, 0, 0, &pic, H264DEC_DECODE_FLUSH),
                  H264DEC_NO_PICTURE);
        H264Dec_Destroy(d);
    }
}

// Each field given as one picture's input with the picture-end word: the
// first waits for its pair, which then leaves with it as one frame.
TEST(FieldPictures, PictureEndKeepsTheFirstFieldForItsPair) {
    for (uint32_t flags : {0u, uint32_t(H264DEC_FLAG_WORKERS)}) {
        SCOPED_TRACE(flags);
        H264DecoderParams p{};
        p.maxWidthMbs = 4;
        p.maxHeightMbs = 8;
        p.maxRefFrames = 2;
        p.flags = flags;
        H264Decoder* d = H264Dec_Create(&p);
        ASSERT_NE(d, nullptr);
        SpsFields sps;
        sps.profile = 77;
        sps.frameMbsOnly = false;
        // The first input holds the SPS, the PPS and the top field as one Annex-B buffer.
        std::vector<uint8_t> first = AnnexB({MakeSps(sps)});
        for (const auto& nal : {MakePps({}), PcmField(false, true, 50, 60)}) {
            const std::vector<uint8_t> b = AnnexB({nal});
            first.insert(first.end(), b.begin(), b.end());
        }
        const std::vector<uint8_t> second = AnnexB({PcmField(true, false, 200, 210)});
        DecodedPicture pic{};
        // Ending the picture after the top field outputs nothing: the field is held for its pair.
        EXPECT_EQ(H264Dec_Decode(d, first.data(), uint32_t(first.size()), 1, 0, &pic,
                                 H264DEC_DECODE_PICTURE_END),
                  H264DEC_NEED_INPUT);
        // The bottom field completes the pair, and the interleaved frame leaves on this call.
        ASSERT_EQ(H264Dec_Decode(d, second.data(), uint32_t(second.size()), 2, 0, &pic,
                                 H264DEC_DECODE_PICTURE_END),
                  H264DEC_PICTURE);
        EXPECT_EQ(pic.height, 64);
        EXPECT_EQ(pic.incomplete, 0);
        for (int y = 0; y < 64; ++y)
            ASSERT_EQ(pic.y[y * pic.lumaStride + 5], y % 2 ? 200 : 50) << y;
        // Another picture end with no data has nothing left to output.
        EXPECT_EQ(H264Dec_Decode(d, nullptr, 0, 3, 0, &pic, H264DEC_DECODE_PICTURE_END),
                  H264DEC_NEED_INPUT);
        EXPECT_EQ(H264Dec_Decode(d, nullptr, 0, 3, 0, &pic, H264DEC_DECODE_FLUSH),
                  H264DEC_NO_PICTURE);
        H264Dec_Destroy(d);
    }
}

}  // namespace
