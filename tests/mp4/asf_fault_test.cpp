// The ASF reader on hand-made files whose sizes, lengths and format blocks
// lie: refused or skipped, never read past, 64-bit sizes kept whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asf/asf_source.h"
#include "asf_builder.h"
#include "media/media_source.h"
#include "mp4_builder.h"

using namespace mp4test;
using plavex::media::kSourceNoReader;
using plavex::media::kSourceNoStream;
using plavex::media::kSourceOpenFailed;

namespace {

struct Outcome {
    int32_t open;
    int frames;  // complete objects read
};

// Each object read must be the claimed objectSize long, stamped n * 400000 (40 ms in 100 ns
// units), and begin and end with 'a' + n, the fill of packet n.
Outcome OpenAndRead(const AsfSpec& spec) {
    const std::string path = TempPath("case.asf");
    EXPECT_TRUE(WriteFile(path, BuildAsf(spec)));
    MediaSourceHandle h = nullptr;
    Outcome out{AsfSource_Open(&h, path.c_str()), 0};
    // A refused open leaves no handle, so frames stays 0.
    if (h == nullptr) return out;
    MediaFrame frame{};
    // At most 100 reads keep a reader that never reports an end from looping forever.
    for (int n = 0; n < 100 && AsfSource_GetFrame(h, &frame) == 0; ++n) {
        ++out.frames;
        EXPECT_EQ(frame.length, spec.objectSize);
        const uint64_t stamp = uint64_t(frame.timeStampHigh) << 32 | frame.timeStampLow;
        EXPECT_EQ(stamp, uint64_t(n) * 400000);
        EXPECT_EQ(frame.data[0], 'a' + n);
        EXPECT_EQ(frame.data[frame.length - 1], 'a' + n);
    }
    AsfSource_Close(h);
    return out;
}

struct FaultCase {
    const char* name;
    void (*edit)(AsfSpec*);
    int32_t open;
    int frames;
};

// With the defaults each packet carries 100 payload bytes: objectSize 50 makes the payload overrun
// its object, and padding 200 claims 273 bytes of padding in a 200-byte packet; both open yet give
// no object.
const FaultCase kCases[] = {
    {"valid", [](AsfSpec*) {}, 0, 3},
    {"file_properties_short", [](AsfSpec* s) { s->filePropertiesLength = 60; }, kSourceOpenFailed,
     0},
    {"wave_format_short", [](AsfSpec* s) { s->formatLength = s->formatLengthClaimed = 10; },
     kSourceNoStream, 0},
    {"wave_format_past_object", [](AsfSpec* s) { s->formatLengthClaimed = 5000; }, kSourceNoStream,
     0},
    {"header_size_above_4g", [](AsfSpec* s) { s->headerSizeHigh = 1ull << 32; }, kSourceOpenFailed,
     0},
    {"data_size_above_4g", [](AsfSpec* s) { s->dataSizeHigh = 1ull << 32; }, 0, 3},
    {"object_larger_than_cap", [](AsfSpec* s) { s->objectSize = 0x7FFFFFFF; }, 0, 0},
    {"payload_past_object", [](AsfSpec* s) { s->objectSize = 50; }, 0, 0},
    {"padding_past_packet", [](AsfSpec* s) { s->padding = 200; }, 0, 0},
};

class AsfFaults : public ::testing::TestWithParam<FaultCase> {};

// Applies the case's edit to the default spec, then compares the open code and the object count.
TEST_P(AsfFaults, RefusedOrSkipped) {
    AsfSpec spec;
    GetParam().edit(&spec);
    const Outcome got = OpenAndRead(spec);
    EXPECT_EQ(got.open, GetParam().open);
    EXPECT_EQ(got.frames, GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(Files, AsfFaults, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A reader that holds no media information, never opened or refused at its
// open, has no duration to seek in.
TEST(AsfSeekWithoutInfo, IsRefusedAsNoReader) {
    const std::string missing = TempPath("missing.asf");
    AsfSpec noKnownStream;
    noKnownStream.formatLength = noKnownStream.formatLengthClaimed = 10;
    const std::string unknown = TempPath("unknown.asf");
    ASSERT_TRUE(WriteFile(unknown, BuildAsf(noKnownStream)));
    // A null path is a reader never opened; the others expect their open to fail with the given
    // code.
    const std::pair<const char*, int32_t> opens[] = {
        {nullptr, 0}, {missing.c_str(), kSourceOpenFailed}, {unknown.c_str(), kSourceNoStream}};
    for (const auto& [path, open] : opens) {
        plavex::media::AsfFileReader reader;
        if (path != nullptr) {
            EXPECT_EQ(reader.Open(path), open) << path;
        }
        // Both the start and a later time are refused the same way.
        EXPECT_EQ(reader.Seek(0), kSourceNoReader) << (path ? path : "not opened");
        EXPECT_EQ(reader.Seek(1000), kSourceNoReader) << (path ? path : "not opened");
    }
}

}  // namespace
