// Slice workers: the instance copy each worker decodes on, destroying a
// decoder with slices in flight, and the macroblock counts that come back
// from the workers. (Pictures with and without workers are compared in
// stream_decode_test.cpp.)
#include "slice_workers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "decode_helpers.h"
#include "decoder.h"
#include "deferred_deblock.h"
#include "nal_writer.h"
#include "test_support.h"

namespace {

using h264test::AnnexB;
using h264test::DecodeMd5s;
using h264test::DecodeOptions;

std::vector<uint8_t> Fixture(const std::string& name) {
    return h264test::ReadBytes(qxtest::BinaryPath("tests/h264/fixtures/" + name));
}

// Byte ranges of the NAL units of an Annex-B stream, start codes included.
std::vector<std::vector<uint8_t>> RawUnits(const std::vector<uint8_t>& s) {
    std::vector<size_t> starts;
    for (size_t i = 0; i + 2 < s.size(); ++i)
        if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1) starts.push_back(i);
    std::vector<std::vector<uint8_t>> units;
    for (size_t k = 0; k < starts.size(); ++k) {
        const size_t end = k + 1 < starts.size() ? starts[k + 1] : s.size();
        units.emplace_back(s.begin() + long(starts[k]), s.begin() + long(end));
    }
    return units;
}

bool StartsPicture(const std::vector<uint8_t>& unit) {
    const uint32_t type = unit[3] & 31;
    return (type == 1 || type == 5) && (unit[4] & 0x80);  // first_mb_in_slice 0
}

constexpr uint32_t kDownWidthMbs = 8, kDownHeightMbs = 16, kDownSliceRows = 4;

// An IDR frame of I_PCM macroblocks in four slices: smooth random samples,
// which the loop filter changes where it filters.
void WriteSmoothIdr(std::mt19937& rng, std::vector<std::vector<uint8_t>>* units) {
    for (uint32_t slice = 0; slice < kDownHeightMbs / kDownSliceRows; ++slice) {
        const uint32_t first = slice * kDownSliceRows * kDownWidthMbs;
        h264test::NalWriter w = h264test::IdrSliceHeader(0, first, 0);
        for (uint32_t mb = first; mb < first + kDownSliceRows * kDownWidthMbs; ++mb) {
            w.Ue(25).Align();  // I_PCM
            const uint32_t x0 = 16 * (mb % kDownWidthMbs), y0 = 16 * (mb / kDownWidthMbs);
            for (uint32_t i = 0; i < 256; ++i)
                w.Bits(20 + (x0 + i % 16) / 2 + (y0 + i / 16) / 2 + rng() % 8, 8);
            for (int i = 0; i < 128; ++i) w.Bits(124 + rng() % 8, 8);
        }
        units->push_back(w.Finish());
    }
}

// The vertical motion of a macroblock row of the P frames: the top three
// slices read 173.5 rows down in the frame before, so that the lowest row
// the top slice's interpolation reads is the bottom row of a macroblock
// row, which the filter of the next row's top edge still changes; the
// bottom slice reads upwards, a different vector on each row, so that the
// filter changes the edges between its rows.
int32_t DownMotion(uint32_t row) {
    if (row < 3 * kDownSliceRows) return 4 * 173 + 2;
    return row % 2 ? -248 : -256;
}

// P_L0_16x16 macroblocks without residual; each vector difference is to
// the median prediction, which is the row's vector left of the first
// macroblock of a slice row and the vector of the row above elsewhere.
void WriteDownwardP(uint32_t frameNum, std::vector<std::vector<uint8_t>>* units) {
    for (uint32_t slice = 0; slice < kDownHeightMbs / kDownSliceRows; ++slice) {
        h264test::NalWriter w(0x61);
        const uint32_t firstRow = slice * kDownSliceRows;
        w.Ue(firstRow * kDownWidthMbs).Ue(5).Ue(0).Bits(frameNum % 16, 4);
        w.Bit(0).Bit(0).Bit(0).Se(25).Ue(0).Se(0).Se(0);  // one reference, QP 51, filter on
        for (uint32_t row = firstRow; row < firstRow + kDownSliceRows; ++row) {
            for (uint32_t x = 0; x < kDownWidthMbs; ++x) {
                int32_t mvd = DownMotion(row) - DownMotion(row - 1);
                if (row == firstRow) mvd = x == 0 ? DownMotion(row) : 0;
                w.Ue(0).Ue(0).Se(0).Se(mvd).Ue(0);  // no skip, P_L0_16x16, cbp 0
            }
        }
        units->push_back(w.Finish());
    }
}

std::vector<uint8_t> DownwardMotionStream(uint32_t frames) {
    h264test::SpsFields sps;
    sps.widthMbs = kDownWidthMbs;
    sps.heightMbs = kDownHeightMbs;
    std::vector<std::vector<uint8_t>> units{h264test::MakeSps(sps),
                                            h264test::MakePps(h264test::PpsFields{})};
    std::mt19937 rng(16);
    WriteSmoothIdr(rng, &units);
    for (uint32_t f = 1; f < frames; ++f) WriteDownwardP(f, &units);
    return AnnexB(units);
}

// A worker takes a slice over by copying its parameters: no word of them
// may point into the slice context they are copied from (its rows, work
// area or neighbours), whatever member is added later.
TEST(SliceWorkers, SliceParametersPointIntoNoSliceContext) {
    H264DecoderParams p{};
    p.maxWidthMbs = 22;
    p.maxHeightMbs = 18;
    p.maxRefFrames = 4;
    H264Decoder* d = H264Dec_Create(&p);
    ASSERT_NE(d, nullptr);
    // A P picture under way: current picture, lists and neighbours set.
    const auto units = h264test::SplitNalUnits(Fixture("p_baseline_slices4.264"));
    int slices = 0;
    for (const auto& nal : units) {
        h264test::DecodeNal(d, nal);
        const uint32_t type = nal[0] & 31;
        if ((type == 1 || type == 5) && ++slices == 6) break;
    }
    ASSERT_NE(d->picture, nullptr);
    ASSERT_GT(d->refListSize[0], 0u);
    const h264::SliceContext& own = *d;
    const auto from = reinterpret_cast<uintptr_t>(&own);
    const auto* params = static_cast<const h264::SliceParams*>(&own);
    std::vector<uintptr_t> words(sizeof(h264::SliceParams) / sizeof(uintptr_t));
    std::memcpy(words.data(), params, words.size() * sizeof(uintptr_t));
    for (size_t i = 0; i < words.size(); ++i)
        EXPECT_FALSE(words[i] >= from && words[i] < from + sizeof(h264::SliceContext)) << i;
    H264Dec_Destroy(d);
}

// Threads of this process where the system lists them (Linux), else 0.
size_t ProcessThreads() {
#ifdef __linux__
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        (void)entry;
        ++n;
    }
    return n;
#else
    return 0;
#endif
}

// An instance for the fixtures' size, made with workers.
H264DecoderParams WorkerParams() {
    H264DecoderParams p{};
    p.maxWidthMbs = 22;
    p.maxHeightMbs = 18;
    p.maxRefFrames = 4;
    p.flags = H264DEC_FLAG_WORKERS;
    return p;
}

// An instance made with workers starts them with the picture after the
// first picture of several slices; a stream of one slice a picture is
// decoded on the calling thread alone.
TEST(SliceWorkers, StartWithThePictureAfterOneOfSeveralSlices) {
    const H264DecoderParams p = WorkerParams();
    for (const char* name : {"cabac_high.264", "cabac_high_slices4.264"}) {
        SCOPED_TRACE(name);
        H264Decoder* d = H264Dec_Create(&p);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->workers, nullptr);
        int pictures = 0, slices = 0;
        bool several = false;  // a picture of several slices was decoded
        for (const auto& nal : h264test::SplitNalUnits(Fixture(name))) {
            const uint32_t type = nal[0] & 31;
            const bool slice = type == 1 || type == 5;
            if (slice && (nal[1] & 0x80) != 0) {  // first_mb_in_slice 0
                several = several || slices > 1;
                ++pictures;
                // The picture after the first of several slices starts
                // them with its first slice.
                EXPECT_EQ(d->workers != nullptr, several && pictures > 2) << "picture " << pictures;
                slices = 0;
            }
            if (slice) ++slices;
            h264test::DecodeNal(d, nal);
        }
        EXPECT_GT(pictures, 2);
        EXPECT_EQ(d->workers != nullptr, std::string(name) != "cabac_high.264");
        H264Dec_Destroy(d);
    }
}

// Destroying a decoder while its workers decode slices: the slices end,
// then the threads (none is left; the sanitizer sees no use of freed
// memory). Most of the cut streams leave a picture's slices out.
TEST(SliceWorkers, DestroyWithSlicesInFlight) {
    const H264DecoderParams p = WorkerParams();
    // The threads a runtime starts with the first thread of a process (a
    // sanitizer's) are there before the count is taken.
    H264Decoder* first = H264Dec_Create(&p);
    ASSERT_NE(first, nullptr);
    for (const auto& nal : h264test::SplitNalUnits(Fixture("cabac_high_slices4.264")))
        h264test::DecodeNal(first, nal);
    ASSERT_NE(first->workers, nullptr);
    H264Dec_Destroy(first);
    const size_t threads = ProcessThreads();
    std::mt19937 rng(99);
    int inFlight = 0, runs = 0;
    for (const char* name :
         {"cabac_high_slices4.264", "p_baseline_slices4.264", "cabac_high_slice_max_mbs7.264"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> s = Fixture(name);
        ASSERT_FALSE(s.empty());
        for (int run = 0; run < 8; ++run, ++runs) {
            H264Decoder* d = H264Dec_Create(&p);
            ASSERT_NE(d, nullptr);
            // Up to a random point; the last complete slices are in flight.
            const uint32_t length = uint32_t(s.size() / 4 + rng() % (s.size() * 3 / 4));
            DecodedPicture pic{};
            const uint8_t* data = s.data();
            uint32_t left = length;
            for (int calls = 0; calls < 1000; ++calls) {
                if (H264Dec_Decode(d, data, left, 0, 0, &pic, 0) != H264DEC_PICTURE) break;
                data = nullptr;
                left = 0;
            }
            // The workers start with a stream's second picture.
            if (d->deferred != nullptr && d->deferred->pending) ++inFlight;
            H264Dec_Destroy(d);
            EXPECT_EQ(ProcessThreads(), threads) << "run " << run;
        }
    }
    EXPECT_GT(inFlight, runs / 2);
}

// Two pictures whose slice headers are identical are told apart by the
// macroblock count of the first: with workers the count comes back from
// them before the rule is applied.
TEST(SliceWorkers, MacroblockCountSeparatesPicturesWithEqualHeaders) {
    for (const char* name : {"p_baseline_slices4.264", "cabac_high_slices4.264"}) {
        SCOPED_TRACE(name);
        const auto units = RawUnits(Fixture(name));
        std::vector<uint8_t> stream;
        std::vector<std::vector<uint8_t>> second;
        int pictures = 0;
        for (const auto& u : units) {
            if (StartsPicture(u) && ++pictures == 3) break;
            if (pictures == 2 && ((u[3] & 31) == 1)) second.push_back(u);
            stream.insert(stream.end(), u.begin(), u.end());
        }
        ASSERT_EQ(second.size(), 4u);
        for (const auto& u : second) stream.insert(stream.end(), u.begin(), u.end());
        DecodeOptions o;
        o.flags = 0;
        const std::vector<std::string> oneThread = DecodeMd5s(stream, o);
        o.flags = H264DEC_FLAG_WORKERS;
        EXPECT_EQ(oneThread.size(), 3u);
        EXPECT_EQ(DecodeMd5s(stream, o), oneThread);
    }
}

// Lost slices leave macroblocks that no worker saves: the deblocking pass,
// which follows the reconstruction, filters around them once every slice
// of the picture has ended. A pass that waited for them would not end; one
// that filtered them, or their neighbours, before that would give pictures
// that change from run to run with the workers' timing.
TEST(SliceWorkers, LostSlicesGiveTheSamePicturesEveryRun) {
    for (const char* name :
         {"cabac_high_slices4.264", "p_baseline_slices4.264", "cabac_high_slice_max_mbs7.264"}) {
        SCOPED_TRACE(name);
        const auto units = RawUnits(Fixture(name));
        std::vector<uint8_t> stream;
        int slices = 0;
        for (const auto& u : units) {
            const uint32_t type = u[3] & 31;
            const bool slice = type == 1 || type == 5;
            if (slice && (++slices == 6 || slices == 10 || slices == 15)) continue;
            stream.insert(stream.end(), u.begin(), u.end());
        }
        DecodeOptions o;
        o.flags = H264DEC_FLAG_PICTURE_ORDER;
        const size_t pictures = DecodeMd5s(stream, o).size();
        o.flags |= H264DEC_FLAG_WORKERS;
        const std::vector<std::string> first = DecodeMd5s(stream, o);
        EXPECT_EQ(first.size(), pictures);
        for (int run = 0; run < 3; ++run) EXPECT_EQ(DecodeMd5s(stream, o), first) << "run " << run;
    }
}

// The slices of a frame start while the frame before still ends on other
// workers: a frame whose top reads the bottom rows of the frame before,
// after filtering, waits for them, in either output order.
TEST(SliceWorkers, FramesWaitForTheFilteredRowsTheyReadOfTheFrameBefore) {
    const std::vector<uint8_t> stream = DownwardMotionStream(12);
    DecodeOptions o;
    o.maxWidthMbs = kDownWidthMbs;
    o.maxHeightMbs = kDownHeightMbs;
    o.maxRefFrames = 1;
    for (uint32_t order : {0u, uint32_t(H264DEC_FLAG_PICTURE_ORDER)}) {
        o.flags = order;
        const std::vector<std::string> oneThread = DecodeMd5s(stream, o);
        ASSERT_EQ(oneThread.size(), 12u);
        EXPECT_NE(oneThread[10], oneThread[11]);
        o.flags = order | H264DEC_FLAG_WORKERS;
        for (int run = 0; run < 8; ++run)
            EXPECT_EQ(DecodeMd5s(stream, o), oneThread) << "order " << order << " run " << run;
    }
}

}  // namespace
