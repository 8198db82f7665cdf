// The parameter sets the recorder keeps from the live stream's key frames,
// and where they go: before the first picture of a recording, or of a split
// file, that begins between key frames, and nowhere else.
#include "record_parameter_sets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "media_bytes.h"
#include "platform/file.h"
#include "recorder.h"
#include "recording_feed.h"
#include "test_support.h"

namespace {

using namespace plavextest;
using plavex::CRecorder;
using plavex::CRecordParameterSets;

const Bytes kSps = {0x67, 0x42, 0xC0, 0x0B, 0xDA, 0x0B, 0x13, 0xA1};
const Bytes kPps = {0x68, 0xCE, 0x0F, 0xC8};
const Bytes kPps2 = {0x68, 0xCE, 0x38, 0x80};
const Bytes kSei = {0x06, 0x05, 0x01, 0x11, 0x80};
const Bytes kIdr = {0x65, 0x88, 0x84, 0x21, 0x00, 0xA0};
const Bytes kSlice = {0x41, 0x9A, 0x02, 0x04, 0x00, 0x11};

// NAL units behind 3-byte (short) or 4-byte start codes.
Bytes Units(std::initializer_list<Bytes> units, bool shortCodes = false) {
    Bytes out;
    for (const Bytes& u : units) {
        if (!shortCodes) out.push_back(0);
        out.insert(out.end(), {0, 0, 1});
        out.insert(out.end(), u.begin(), u.end());
    }
    return out;
}

Bytes Kept(const CRecordParameterSets& sets) {
    return Bytes(sets.Bytes(), sets.Bytes() + sets.Length());
}

TEST(RecordParameterSets, KeepsTheSetsInFrontOfKeyFramesOnly) {
    const Bytes first = Units({kSps, kPps, kPps2});
    const Bytes big(CRecordParameterSets::kMaxBytes, 0x68);
    const struct {
        const char* name;
        Bytes frame;
        Bytes kept;  // after the key frame with kSps, kPps, kPps2
    } cases[] = {
        {"key frame", Units({kSps, kPps, kSei, kIdr}, true), Units({kSps, kPps})},
        {"delimiter first", Units({{0x09, 0x10}, kSps, kPps, kIdr}), Units({kSps, kPps})},
        {"PPS before SPS", Units({kPps2, kSps, kIdr}), Units({kSps, kPps2})},
        {"picture", Units({kSlice}), first},
        {"sets after the picture", Units({kSlice, kSps, kPps}), first},
        {"SPS alone", Units({kSps, kIdr}), first},
        {"PPS alone", Units({kPps, kIdr}), first},
        {"no start code", Bytes{0x67, 0x42, 0x68, 0xCE}, first},
        {"text first", Bytes{0x01, 0x00, 0x00, 0x01, 0x67, 0x42}, first},
        {"sets too big to keep", Units({kSps, big, kIdr}), first},
        {"empty", Bytes{}, first},
    };
    for (const auto& c : cases) {
        CRecordParameterSets sets;
        const Bytes key = Units({kSps, kPps, kPps2, kSei, kIdr});
        sets.Note(key.data(), uint32_t(key.size()));
        ASSERT_EQ(Kept(sets), first);
        sets.Note(c.frame.data(), uint32_t(c.frame.size()));
        EXPECT_EQ(Kept(sets), c.kept) << c.name;
    }
    CRecordParameterSets sets;
    sets.Note(nullptr, 100);
    EXPECT_EQ(sets.Length(), 0u);
}

TEST(RecordParameterSets, TellsAFrameThatBringsItsOwn) {
    EXPECT_TRUE(CRecordParameterSets::StartsWithSps(Units({kSps, kPps, kIdr}).data(), 20));
    EXPECT_TRUE(CRecordParameterSets::StartsWithSps(Units({kSps}, true).data(), 11));
    EXPECT_FALSE(CRecordParameterSets::StartsWithSps(Units({kPps, kIdr}).data(), 18));
    EXPECT_FALSE(CRecordParameterSets::StartsWithSps(Units({kSlice}).data(), 10));
    EXPECT_FALSE(CRecordParameterSets::StartsWithSps(kSps.data(), uint32_t(kSps.size())));
    EXPECT_FALSE(CRecordParameterSets::StartsWithSps(nullptr, 10));
}

// A raw recording holds the payloads as they came, except that a file
// begun between key frames starts with the sets of the last key frame.
TEST(RecordParameterSets, GoBeforeTheFirstPictureOfEveryFileThatNeedsThem) {
    QX_PLAYER_VideoAttr video = {QX_PLAYER_VIDEO_H264, 144, 176, 100000, 25};
    QX_PLAYER_AudioAttr audio = kLiveAlaw;
    NoState state;
    CRecorder recorder(&video, &audio, &state);
    const std::string dir = qxtest::ScratchDir();
    const Bytes key = Units({kSps, kPps, kIdr});
    const Bytes picture = Units({kSlice});
    const Bytes sets = Units({kSps, kPps});
    const auto write = [&](const Bytes& frame, int32_t type) {
        ASSERT_EQ(recorder.WriteVideo(frame.data(), int32_t(frame.size()), 0, 0, type), 0);
    };
    const auto record = [&](const char* name) {
        const std::string path = plat::JoinPath(dir, name);
        EXPECT_EQ(
            recorder.StartRecord(path.c_str(), QX_PLAYER_RECORD_RAW264, QX_PLAYER_RECORD_VIDEO), 0);
        return path;
    };
    // Nothing seen yet: nothing to add.
    std::string path = record("none.264");
    write(picture, 0);
    ASSERT_EQ(recorder.StopRecord(), 0);
    EXPECT_EQ(ReadFile(path), picture);
    // A key frame seen while idle; the next recording starts between key frames.
    recorder.NoteKeyFrame(key.data(), int32_t(key.size()));
    path = record("between.264");
    write(picture, 0);
    write(picture, 0);
    ASSERT_EQ(recorder.StopRecord(), 0);
    Bytes expected = sets;
    expected.insert(expected.end(), picture.begin(), picture.end());
    expected.insert(expected.end(), picture.begin(), picture.end());
    EXPECT_EQ(ReadFile(path), expected);
    // A recording that starts with a key frame is left as it came.
    path = record("key.264");
    write(key, 1);
    write(picture, 0);
    ASSERT_EQ(recorder.StopRecord(), 0);
    expected = key;
    expected.insert(expected.end(), picture.begin(), picture.end());
    EXPECT_EQ(ReadFile(path), expected);
    // Split files begun by the hard limit get them too.
    CRecorder::Limits limits;
    limits.hardSplitBytes = picture.size() + 40;
    recorder.SetLimits(limits);
    const std::string splits = plat::JoinPath(dir, "splits");
    std::filesystem::create_directories(splits);
    record("splits/a.264");
    write(picture, 0);
    write(picture, 0);
    ASSERT_EQ(recorder.StopRecord(), 0);
    Bytes withSets = sets;
    withSets.insert(withSets.end(), picture.begin(), picture.end());
    for (const auto& e : std::filesystem::directory_iterator(splits))
        EXPECT_EQ(ReadFile(e.path().string()), withSets) << e.path();
    // The player hands its records again before every recording: the same
    // stream keeps them, a stream of another size forgets them.
    const struct {
        const char* name;
        int32_t width;
        bool kept;
    } streams[] = {{"same.264", 176, true}, {"other.264", 352, false}};
    for (const auto& s : streams) {
        video.Width = s.width;
        ASSERT_EQ(recorder.SetMediaAttr(&video, &audio), 0);
        path = record(s.name);
        write(picture, 0);
        ASSERT_EQ(recorder.StopRecord(), 0);
        EXPECT_EQ(ReadFile(path), s.kept ? withSets : picture) << s.name;
    }
}

}  // namespace
