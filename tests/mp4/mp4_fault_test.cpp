// The MP4 reader on hand-made files: sizes and counts that a file can lie
// about, zero rates, framed audio, NAL lengths, 64-bit fields and seeking.
#include <gtest/gtest.h>

#include <vector>

#include "mp4/mp4ff.h"
#include "mp4_builder.h"

using namespace mp4test;
using namespace plavex::media::mp4;

namespace {

// Every call writes to the same case.mp4 in the test's folder, replacing the last case.
int32_t OpenBytes(const std::string& bytes, Mp4Handle* h) {
    const std::string path = TempPath("case.mp4");
    EXPECT_TRUE(WriteFile(path, bytes));
    return Mp4ff_Open(path.c_str(), 0, nullptr, h);
}

// The first video read's result and size on a one-track file.
int32_t FirstVideoRead(const TrackSpec& s, uint32_t* size) {
    Mp4Handle h = nullptr;
    EXPECT_EQ(OpenBytes(BuildFile(s), &h), kMp4Ok);
    // A null handle still returns a failure code, so the caller can go on safely after the EXPECT
    // above has already failed.
    if (h == nullptr) return kMp4OpenFailed;
    uint8_t buffer[64];
    uint32_t time = 0;
    uint8_t key = 0;
    *size = sizeof(buffer);
    const int32_t r = Mp4ff_ReadVideoSample(h, buffer, size, &key, &time);
    Mp4ff_Close(h);
    return r;
}

// An AMR-NB track of the given samples, one chunk each.
TrackSpec AmrTrack(const std::vector<std::string>& samples) {
    TrackSpec s;
    s.entry = AmrEntry();
    s.timescale = 8000;
    for (auto& x : samples) s.sizes.push_back(uint32_t(x.size()));
    s.samples = samples;
    // One run of 320 units per sample, which is 40 ms at 8000 units a second.
    s.stts = {{uint32_t(samples.size()), 160 * 2}};
    // From chunk 1 on, each chunk holds one sample with description 1.
    s.stsc = {1, 1, 1};
    return s;
}

// A 32-byte frame led by 0x3C. The test below expects each such frame to come back whole, 160
// units apart.
std::string AmrFrame(uint8_t fill) {
    std::string frame(32, char(fill));
    frame[0] = char(0x3C);
    return frame;
}

TEST(Mp4Faults, AmrSamplesSplitIntoFramesAndNeverOverRead) {
    // A sample whose last frame claims more bytes than the sample holds ends
    // with the sample, and the next sample starts clean.
    const std::string first = AmrFrame(1) + AmrFrame(2);
    // A full frame, then a 0x3C header followed by only 7 bytes, so the second frame is 8 bytes
    // long.
    const std::string second = AmrFrame(3) + std::string(1, char(0x3C)) + std::string(7, char(4));
    Mp4Handle h = nullptr;
    ASSERT_EQ(OpenBytes(BuildFile(AmrTrack({first, second, AmrFrame(5)}), "3gp4"), &h), kMp4Ok);
    std::vector<std::pair<uint32_t, uint32_t>> got;  // size, time
    uint8_t buffer[64];
    for (int i = 0; i < 10; ++i) {
        uint32_t size = sizeof(buffer), time = 0;
        const int32_t r = Mp4ff_ReadAudioSample(h, buffer, &size, &time);
        if (r == kMp4End) break;
        ASSERT_EQ(r, kMp4Ok);
        got.emplace_back(size, time);
    }
    // The first sample gives two frames at 0 and 160. The second gives frames at 320 and 480, the
    // last only 8 bytes. The third starts at 640, two stts deltas of 320 from the start.
    const std::vector<std::pair<uint32_t, uint32_t>> want = {
        {32, 0}, {32, 160}, {32, 320}, {8, 480}, {32, 640}};
    EXPECT_EQ(got, want);
    EXPECT_EQ(Mp4ff_Close(h), kMp4Ok);
}

TEST(Mp4Faults, NalLengthPastTheSampleDropsOnlyThatSample) {
    TrackSpec s;
    s.video = true;
    s.entry = AvcEntry(4, {std::string("\x67\x42\x00\x1e", 4)}, {"\x68\xce"});
    const std::string good = U32(10) + std::string(10, 'a') + U32(20) + std::string(20, 'b');
    // The first NAL fits. The second claims 100 bytes where only 5 remain.
    const std::string bad = U32(4) + "\x65xyz" + U32(100) + "short";
    s.samples = {bad, good};
    s.sizes = {uint32_t(bad.size()), uint32_t(good.size())};
    s.stts = {{2, 40}};
    s.stsc = {1, 2, 1};
    Mp4Handle h = nullptr;
    ASSERT_EQ(OpenBytes(BuildFile(s), &h), kMp4Ok);
    uint8_t buffer[512];
    uint32_t size = sizeof(buffer), time = 0;
    uint8_t key = 0;
    // The first read returns the parameter sets, each led by a three-byte start code: 3+4+3+2 = 12
    // bytes.
    ASSERT_EQ(Mp4ff_ReadVideoSample(h, buffer, &size, &key, &time), kMp4Ok);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size),
              std::string("\0\0\1\x67\x42\x00\x1e\0\0\1\x68\xce", 12));
    size = sizeof(buffer);
    EXPECT_EQ(Mp4ff_ReadVideoSample(h, buffer, &size, &key, &time), kMp4Dropped);
    size = sizeof(buffer);
    // Each 4-byte length becomes a 3-byte start code: 3+10+3+20 = 36. The time is the second
    // sample's 40.
    ASSERT_EQ(Mp4ff_ReadVideoSample(h, buffer, &size, &key, &time), kMp4Ok);
    EXPECT_EQ(size, 36u);
    EXPECT_EQ(time, 40u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), std::string("\0\0\1a", 4));
    size = sizeof(buffer);
    EXPECT_EQ(Mp4ff_ReadVideoSample(h, buffer, &size, &key, &time), kMp4End);
    Mp4ff_Close(h);
}

TEST(Mp4Faults, LengthFieldOfThreeBytesIsRefused) {
    TrackSpec s;
    s.video = true;
    s.entry = AvcEntry(3, {"\x67"}, {"\x68"});
    s.samples = {"abcd"};
    s.sizes = {4};
    s.stts = {{1, 40}};
    s.stsc = {1, 1, 1};
    uint32_t size = 0;
    // The file opens, and the length size is refused only at the first read.
    EXPECT_EQ(FirstVideoRead(s, &size), kMp4BadLengthSize);
}

// Files whose counts or sizes the boxes cannot hold: refused at open with
// the code given, never allocated for.
struct RefusedCase {
    const char* name;
    void (*edit)(TrackSpec*);
    int32_t code;
};

// Each edit breaks one table of a valid track. A stsz count of 0x40000001 times 4 bytes wraps to 4
// in 32 bits, which matches the single entry present. A stts count of 0x20000001 times 8 wraps to
// 8 in the same way. The stco count of 1000 sits over one offset, and the stsd count of 0xFFFFFF
// sits over one entry. An entry size of 5000 runs past its box. The two stsc edits give zero
// samples per chunk and no runs.
const RefusedCase kRefused[] = {
    {"stsz_count_wraps",
     [](TrackSpec* s) { s->stszBox = FullBox("stsz", 0, 0, U32(0) + U32(0x40000001) + U32(32)); },
     kMp4BadMovie},
    {"stco_count_past_box",
     [](TrackSpec* s) { s->stcoBox = FullBox("stco", 0, 0, U32(1000) + U32(8)); }, kMp4BadMovie},
    {"stts_count_wraps",
     [](TrackSpec* s) { s->sttsBox = FullBox("stts", 0, 0, U32(0x20000001) + U32(1) + U32(1)); },
     kMp4BadMovie},
    {"stsd_count_unbounded",
     [](TrackSpec* s) { s->stsdBox = FullBox("stsd", 0, 0, U32(0xFFFFFF) + AmrEntry()); },
     kMp4BadMovie},
    {"stsd_entry_past_box",
     [](TrackSpec* s) { s->stsdBox = FullBox("stsd", 0, 0, U32(1) + U32(5000) + "samr"); },
     kMp4BadMovie},
    {"stsd_empty", [](TrackSpec* s) { s->stsdBox = FullBox("stsd", 0, 0, U32(0)); }, kMp4BadMovie},
    {"samples_per_chunk_zero",
     [](TrackSpec* s) { s->stscBox = FullBox("stsc", 0, 0, U32(1) + U32(1) + U32(0) + U32(1)); },
     kMp4Refused},
    {"stsc_empty", [](TrackSpec* s) { s->stscBox = FullBox("stsc", 0, 0, U32(0)); }, kMp4Refused},
};

class Mp4Refused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(Mp4Refused, AtOpen) {
    TrackSpec s = AmrTrack({AmrFrame(1), AmrFrame(2)});
    GetParam().edit(&s);
    Mp4Handle h = nullptr;
    EXPECT_EQ(OpenBytes(BuildFile(s), &h), GetParam().code);
    // On refusal the handle is left null.
    EXPECT_EQ(h, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Tables, Mp4Refused, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Mp4Faults, DescriptorLengthsAreBoundedByTheirBox) {
    // "avcC" set lengths and "esds" descriptor lengths far past the box.
    TrackSpec s;
    s.video = true;
    // One SPS is claimed at length 0xFFFF, but only two bytes follow.
    std::string avcc = U8(1) + U8(66) + U8(0) + U8(30) + U8(0xFF) + U8(0xE1) + U16(0xFFFF) + "ab";
    s.entry = Box("avc1", std::string(6, '\0') + U16(1) + std::string(16, '\0') + U16(16) +
                              U16(16) + std::string(50, '\0') + Box("avcC", avcc) +
                              Box("esds", U32(0) + U8(3) + "\xff\xff\xff\x7f" + "xx"));
    s.samples = {U32(1) + "x"};
    s.sizes = {5};
    s.stts = {{1, 1}};
    s.stsc = {1, 1, 1};
    // The 99 proves the read overwrote the size.
    uint32_t size = 99;
    EXPECT_EQ(FirstVideoRead(s, &size), kMp4Ok);
    EXPECT_EQ(size, 0u);  // no parameter sets were kept
}

// A fragmented file whose movie box has empty tables (as ffmpeg writes
// them) opens; runs whose sample counts the file cannot hold are refused
// before any table grows.
TEST(Mp4Faults, FragmentRunsAreBoundedByTheirBoxAndTheFile) {
    const struct {
        uint32_t runFlags;
        uint32_t count;
        int32_t code;
    } cases[] = {{0x301, 2, kMp4Ok},
                 {0x301, 0x40000000, kMp4BadFragment},
                 {0x001, 0xFFFFFFF0, kMp4BadFragment}};
    for (const auto& c : cases) {
        TrackSpec s = AmrTrack({});
        s.stts.clear();
        s.stsc.clear();
        // The trex defaults for track 1 are description 1, duration 320 and size 32.
        s.movieExtra =
            Box("mvex", FullBox("trex", 0, 0, U32(1) + U32(1) + U32(320) + U32(32) + U32(0)));
        const std::string frames = AmrFrame(1) + AmrFrame(2);
        // The data offset counts from the "moof", whose size it does not change.
        auto moof = [&](uint32_t dataOffset) {
            std::string run = U32(c.count) + U32(dataOffset);
            // Only two entries are written, whatever the count.
            if (c.runFlags & 0x100) run += U32(320) + U32(32) + U32(320) + U32(32);
            return Box("moof", Box("traf", FullBox("tfhd", 0, 0x20000, U32(1)) +
                                               FullBox("trun", 0, c.runFlags, run)));
        };
        // Building moof(0) first gives the box size. The offset adds the 8-byte "mdat" heading, so
        // it points at the first frame.
        s.tail = moof(uint32_t(moof(0).size() + 8)) + Box("mdat", frames);
        Mp4Handle h = nullptr;
        ASSERT_EQ(OpenBytes(BuildFile(s), &h), c.code) << c.count;
        if (h == nullptr) continue;
        uint8_t buffer[64];
        std::vector<uint8_t> got;
        for (int i = 0; i < 4; ++i) {
            uint32_t size = sizeof(buffer), time = 0;
            if (Mp4ff_ReadAudioSample(h, buffer, &size, &time) != kMp4Ok) break;
            // The fill byte tells which frame was read.
            got.push_back(buffer[1]);
            EXPECT_EQ(time, uint32_t(i * 320));
        }
        EXPECT_EQ(got, (std::vector<uint8_t>{1, 2}));
        Mp4ff_Close(h);
    }
}

TEST(Mp4Faults, ZeroTimescaleDeltaAndFixedSizeAreUnknownNotDivisions) {
    TrackSpec s;
    s.entry = PcmEntry("sowt", 1, 16, 8000);
    s.timescale = 0;
    s.stts = {{4, 0}};
    s.stsc = {1, 4, 1};
    s.fixedSize = 0;
    s.sizes = {0, 0, 0, 0};
    s.samples = {"", "", "", ""};
    Mp4Handle h = nullptr;
    ASSERT_EQ(OpenBytes(BuildFile(s), &h), kMp4Ok);
    Mp4AudioInfo info{};
    ASSERT_EQ(Mp4ff_GetAudioInfo(h, &info), kMp4Ok);
    // A zero timescale gives a duration of 0 rather than a division.
    EXPECT_EQ(info.durationMs, 0u);
    uint32_t ms = 5000;
    EXPECT_EQ(Mp4ff_Seek(h, &ms, 3), kMp4Ok);
    uint8_t buffer[16];
    uint32_t size = sizeof(buffer), time = 0;
    EXPECT_EQ(Mp4ff_ReadAudioSample(h, buffer, &size, &time), kMp4Refused);
    Mp4ff_Close(h);
}

TEST(Mp4Faults, PcmRunsStayInsideTheChunkAndTheBuffer) {
    TrackSpec s;
    s.entry = PcmEntry("sowt", 2, 16, 8000);
    s.timescale = 8000;
    s.fixedSize = 4;
    // Each sample is its own index, big-endian, so byte 3 holds the low byte of its number.
    for (int i = 0; i < 3000; ++i) s.samples.push_back(U32(uint32_t(i)));
    s.stts = {{3000, 1}};
    // Chunk 1 holds 2000 samples, and every later chunk holds 1000.
    s.stsc = {1, 2000, 1, 2, 1000, 1};
    Mp4Handle h = nullptr;
    ASSERT_EQ(OpenBytes(BuildFile(s), &h), kMp4Ok);
    std::vector<uint8_t> buffer(4096);
    std::vector<uint32_t> sizes, times;
    for (int i = 0; i < 10; ++i) {
        uint32_t size = uint32_t(buffer.size()), time = 0;
        if (Mp4ff_ReadAudioSample(h, buffer.data(), &size, &time) != kMp4Ok) break;
        sizes.push_back(size);
        times.push_back(time);
        EXPECT_EQ(buffer[3], uint8_t(time));  // sample number in its low byte
    }
    // The first read fills 4096 bytes with 1024 samples. The next stops at the end of chunk 1 with
    // 2000−1024 = 976 samples, or 3904 bytes. The last reads chunk 2's 1000 samples.
    EXPECT_EQ(sizes, (std::vector<uint32_t>{4096, 3904, 4000}));
    EXPECT_EQ(times, (std::vector<uint32_t>{0, 1024, 2000}));
    Mp4ff_Close(h);
}

// Version-1 headers, a 64-bit "mdat" size and "co64" offsets read as the
// version-0 file does; a time in milliseconds times the timescale passes
// 32 bits.
TEST(Mp4Faults, WideFieldsAndLongTimes) {
    TrackSpec s = AmrTrack({});
    s.timescale = 90000;
    for (int i = 0; i < 1000; ++i) {
        s.samples.push_back(AmrFrame(uint8_t(i)));
        s.sizes.push_back(32);
    }
    // 1000 samples of 5 s each make 5,000 s. A seek to 4,000,000 ms is 360,000,000,000 units at
    // 90000, more than 32 bits can hold.
    s.stts = {{1000, 450000}};  // 5 s each
    for (int variant = 0; variant < 2; ++variant) {
        s.version = variant;
        // Variant 1 uses version-1 headers, co64 offsets and a 64-bit "mdat" size.
        s.wideOffsets = variant == 1;
        Mp4Handle h = nullptr;
        ASSERT_EQ(OpenBytes(BuildFile(s, "isom", variant == 1), &h), kMp4Ok) << variant;
        Mp4AudioInfo info{};
        ASSERT_EQ(Mp4ff_GetAudioInfo(h, &info), kMp4Ok);
        EXPECT_EQ(info.durationMs, 5000000u);
        uint32_t ms = 4000000;
        ASSERT_EQ(Mp4ff_Seek(h, &ms, 3), kMp4Ok);
        EXPECT_EQ(ms, 4000000u);
        uint8_t buffer[64];
        uint32_t size = sizeof(buffer), time = 0;
        ASSERT_EQ(Mp4ff_ReadAudioSample(h, buffer, &size, &time), kMp4Ok);
        // 4,000,000 ms at 5,000 ms per sample lands on sample index 800, whose fill byte is
        // uint8_t(800).
        EXPECT_EQ(buffer[1], uint8_t(800));
        EXPECT_EQ(time, uint32_t(800ull * 450000));
        Mp4ff_Close(h);
    }
}

TEST(Mp4Faults, EmptyEditDelaysTheTrack) {
    TrackSpec s = AmrTrack({AmrFrame(1)});
    s.startDelay = 2000;  // movie units (1000 per second): 2 s
    Mp4Handle h = nullptr;
    ASSERT_EQ(OpenBytes(BuildFile(s), &h), kMp4Ok);
    uint8_t buffer[64];
    uint32_t size = sizeof(buffer), time = 0;
    ASSERT_EQ(Mp4ff_ReadAudioSample(h, buffer, &size, &time), kMp4Ok);
    // 2000 movie units at 1000 a second is 2 s, which is 16000 units at the track's 8000.
    EXPECT_EQ(time, 16000u);
    Mp4ff_Close(h);
}

// An H.264 track of n samples of one NAL unit each (its byte: the sample's
// index), 100 ms apart at 1,000 units a second, in chunks of the given runs.
TrackSpec AvcTrack(int n, const std::vector<uint32_t>& stss, const std::vector<uint32_t>& stsc) {
    TrackSpec s;
    s.video = true;
    s.entry = AvcEntry(4, {"\x67"}, {"\x68"});
    for (int i = 0; i < n; ++i) {
        // A four-byte length of 1, then the sample's index as its only byte.
        s.samples.push_back(U32(1) + std::string(1, char(i)));
        s.sizes.push_back(5);
    }
    s.stts = {{uint32_t(n), 100}};
    s.stss = stss;
    s.stsc = stsc;
    return s;
}

TEST(Mp4Faults, SeekModesOnSyncSamples) {
    const TrackSpec s = AvcTrack(300, {1, 101, 201}, {1, 10, 1});
    Mp4Handle h = nullptr;
    ASSERT_EQ(OpenBytes(BuildFile(s), &h), kMp4Ok);
    struct Step {
        uint32_t ms;
        int mode;
        int32_t result;
        uint32_t reached;
    };
    // The steps share one handle and run in order. Sync samples 1, 101 and 201 start at 0, 10000
    // and 20000 ms. Mode 3 keeps the exact time, mode 0 goes back to a sync sample and mode 1 goes
    // forward. After the exact seek to 15000, mode 0 to 18000 must report kMp4NoSeek while ms
    // reads 10000.
    const Step steps[] = {{10500, 3, kMp4Ok, 10500},    {10500, 0, kMp4Ok, 10000},
                          {10500, 1, kMp4Ok, 20000},    {1000, 2, kMp4Ok, 0},
                          {25000, 0, kMp4Ok, 20000},    {15000, 3, kMp4Ok, 15000},
                          {18000, 0, kMp4NoSeek, 10000}};
    for (const Step& step : steps) {
        uint32_t ms = step.ms;
        EXPECT_EQ(Mp4ff_Seek(h, &ms, step.mode), step.result) << step.ms << " " << step.mode;
        EXPECT_EQ(ms, step.reached) << step.ms << " " << step.mode;
    }
    Mp4ff_Close(h);
}

// Sync numbers of no sample (0, or past the last) are passed over: a seek
// lands on a sample of the track, never beyond it, whatever order the table
// lists them in; one chunk run claims far more samples than the track holds.
TEST(Mp4Faults, SyncNumbersOutsideTheTrackAreNoSeekTargets) {
    struct Case {
        std::vector<uint32_t> stss;
        int mode;
        uint32_t reached;  // ms, and the sample read next (1-based) times 100
    };
    // Sample index i (0-based) starts at i×100 ms, so reached 1000 is index 10, stss number 11.
    // Mode 1 from 1500 finds only 3000000 ahead and falls back to 1000. In {3000000}, mode 1 ends
    // at 0.
    const Case cases[] = {{{1, 11, 3000000}, 1, 1000},
                          {{3000000, 6, 21}, 0, 500},
                          {{0, 11}, 0, 1000},
                          {{1, 11, 3000000}, 2, 1000},
                          {{3000000}, 1, 0}};
    for (const Case& c : cases) {
        Mp4Handle h = nullptr;
        // The single chunk run claims 0x7FFFFFFF samples, but only 30 exist.
        ASSERT_EQ(OpenBytes(BuildFile(AvcTrack(30, c.stss, {1, 0x7FFFFFFF, 1})), &h), kMp4Ok);
        uint32_t ms = 1500;
        EXPECT_EQ(Mp4ff_Seek(h, &ms, c.mode), kMp4Ok) << c.mode;
        EXPECT_EQ(ms, c.reached) << c.mode;
        uint8_t buffer[64];
        uint32_t size = sizeof(buffer), time = 0;
        uint8_t key = 0;
        ASSERT_EQ(Mp4ff_ReadVideoSample(h, buffer, &size, &key, &time), kMp4Ok);  // SPS, PPS
        size = sizeof(buffer);
        ASSERT_EQ(Mp4ff_ReadVideoSample(h, buffer, &size, &key, &time), kMp4Ok) << c.mode;
        // A three-byte start code plus the one NAL byte.
        EXPECT_EQ(size, 4u);
        EXPECT_EQ(buffer[3], uint8_t(c.reached / 100)) << c.mode;
        EXPECT_EQ(time, c.reached);
        Mp4ff_Close(h);
    }
}

TEST(Mp4Faults, BrandsGiveKindsAndQuickTimeIsRefused) {
    const std::pair<const char*, int32_t> brands[] = {
        {"3gp4", 1}, {"3g2a", 2}, {"isom", 0}, {"qt  ", kMp4Refused}};
    for (const auto& [brand, want] : brands) {
        // The same path is reused for each brand, so every file replaces the one before.
        const std::string path = TempPath("brand.mp4");
        ASSERT_TRUE(WriteFile(path, BuildFile(AmrTrack({AmrFrame(1)}), brand)));
        Mp4Handle h = nullptr;
        uint32_t kind = 99;
        const int32_t r = Mp4ff_Open(path.c_str(), 0, &kind, &h);
        if (want < 0) {
            EXPECT_EQ(r, want) << brand;
            continue;
        }
        ASSERT_EQ(r, kMp4Ok) << brand;
        EXPECT_EQ(kind, uint32_t(want)) << brand;
        Mp4ff_Close(h);
    }
}

}  // namespace
