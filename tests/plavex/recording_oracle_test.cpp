// Recordings of conformance streams and A-law sound, fed through the live
// input as the player feeds them, checked by ffprobe and ffmpeg: every
// packet's bytes and key flag, a decode without a warning, and the decoded
// pictures' MD5 of the manifest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "md5.h"
#include "media_bytes.h"
#include "platform/file.h"
#include "recorder.h"
#include "recording_feed.h"
#include "test_support.h"

namespace {

using namespace plavextest;
using plavex::CRecorder;

// Runs the command through the shell and reads only its standard output, so callers that want
// ffmpeg's messages append 2>&1. With binary set, every byte goes there and the returned text
// stays empty. A failed popen gives "".
std::string RunTool(const std::string& command, Bytes* binary = nullptr) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "";
    std::string text;
    char buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        if (binary != nullptr)
            binary->insert(binary->end(), buffer, buffer + got);
        else
            text.append(buffer, got);
    }
    pclose(pipe);
    return text;
}

// ffmpeg's warnings on reading a file, without the addresses it prints.
std::set<std::string> Warnings(const std::string& path) {
    // Decoding to the null muxer makes ffmpeg read every packet without writing a file, so every
    // warning it has about the file reaches the merged output.
    std::istringstream lines(
        RunTool(std::string(QX_FFMPEG) + " -nostdin -v warning -i '" + path + "' -f null - 2>&1"));
    std::set<std::string> out;
    std::string line;
    while (std::getline(lines, line)) {
        // Removes the context's address so that the same warning from two runs compares equal,
        // e.g. "[h264 @ 0x55d0] x" becomes "[h264] x"; with no ']' after it, erase clamps and cuts
        // the line to its end.
        const size_t at = line.find(" @ 0x");
        if (at != std::string::npos) line.erase(at, line.find(']', at) - at);
        out.insert(line);
    }
    return out;
}

// No warning beyond the notes ffmpeg makes on its own file of the same
// streams (it guesses the layout of every mono A-law stream in AVI).
void ExpectNoWarningsBeyond(const std::string& path, const std::string& reference) {
    // Both are sets, so a warning repeated for many packets counts once, and each distinct line of
    // ours needs only to appear somewhere in the reference's.
    const std::set<std::string> ours = Warnings(path), theirs = Warnings(reference);
    for (const std::string& w : ours) EXPECT_EQ(theirs.count(w), 1u) << path << ": " << w;
}

std::string Md5Of(const Bytes& b) {
    h264tool::Md5 md5;
    md5.Update(b.data(), b.size());
    return md5.HexDigest();
}

// Returns the sixth tab-separated field of the row whose first field is the stream's name, or ""
// when no row matches, which makes the later MD5 comparison fail.
std::string ManifestMd5(const std::string& stream) {
    std::ifstream in(qxtest::TestDataPath("h264/MANIFEST.tsv"));
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        std::string field;
        while (std::getline(parts, field, '\t')) fields.push_back(field);
        if (fields.size() > 5 && fields[0] == stream) return fields[5];
    }
    return "";
}

struct Packet {
    int stream;
    bool key;
    std::string md5;
};

// With compact=p=0 each packet is one line of key=value pairs joined by '|'; lines without
// data_hash, such as the packet count, are skipped.
std::vector<Packet> Probe(const std::string& path) {
    const std::string out = RunTool(std::string(QX_FFPROBE) +
                                    " -v error -count_packets -show_packets -show_data_hash md5 "
                                    "-of compact=p=0 '" +
                                    path + "'");
    std::vector<Packet> packets;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::map<std::string, std::string> fields;
        std::istringstream parts(line);
        std::string part;
        while (std::getline(parts, part, '|')) {
            const size_t eq = part.find('=');
            if (eq != std::string::npos) fields[part.substr(0, eq)] = part.substr(eq + 1);
        }
        if (fields.count("data_hash") == 0) continue;
        // A packet is key when its flags begin with 'K'; substr(4) drops the four-character
        // algorithm prefix so the hex digest compares with Md5Of.
        packets.push_back({std::stoi(fields["stream_index"]), fields["flags"].find('K') == 0,
                           fields["data_hash"].substr(4)});
    }
    return packets;
}

class RecordingOracle : public ::testing::Test {
protected:
    void Record(const Bytes& stream, int32_t videoType, int32_t format, int32_t mode,
                const std::string& path) {
        video_.Type = videoType;
        // A fresh tee per recording keeps its frame lists to this recording, while recorder_
        // itself is reused by every recording of a test.
        tee_.reset(new TeeRecorder(recorder_));
        RecordThroughLiveInput(stream, &video_, &audio_, tee_.get(), format, mode, path);
    }

    // ffprobe's packets are the recorded frames, byte for byte, with their
    // key flags (video is stream 0 when present), of the streams recorded.
    void ExpectPackets(const std::string& path, bool video, bool audio, const std::string& name) {
        // Packets are matched to recorded frames in file order; v and a index the next unmatched
        // video and audio frame.
        size_t v = 0, a = 0;
        for (const Packet& p : Probe(path)) {
            if (video && p.stream == 0) {
                ASSERT_LT(v, tee_->video.size()) << name;
                EXPECT_EQ(p.md5, Md5Of(tee_->video[v].bytes)) << name << " video " << v;
                EXPECT_EQ(p.key, tee_->video[v].key) << name << " video " << v;
                ++v;
            } else {
                ASSERT_LT(a, tee_->audio.size()) << name;
                EXPECT_EQ(p.md5, Md5Of(tee_->audio[a].bytes)) << name << " audio " << a;
                ++a;
            }
        }
        // Every recorded frame of a stream that should be in the file must have appeared, and none
        // of a stream that should not.
        EXPECT_EQ(v, video ? tee_->video.size() : 0u) << name;
        EXPECT_EQ(a, audio ? tee_->audio.size() : 0u) << name;
    }

    NoState state_;
    QX_PLAYER_VideoAttr video_ = {QX_PLAYER_VIDEO_H264, 144, 176, 100000, 25};
    QX_PLAYER_AudioAttr audio_ = kLiveAlaw;
    CRecorder recorder_{&video_, &audio_, &state_};
    std::unique_ptr<TeeRecorder> tee_;
};

// Decodes the first video stream to raw yuv420p on standard output, so the MD5 covers all pictures
// concatenated, the form the manifest holds.
std::string DecodedMd5(const std::string& path) {
    Bytes pictures;
    RunTool(std::string(QX_FFMPEG) + " -nostdin -v error -i '" + path +
                "' -map 0:v:0 -f rawvideo -pix_fmt yuv420p -",
            &pictures);
    return Md5Of(pictures);
}

TEST_F(RecordingOracle, AviMatchesWhatWasRecordedByteForByte) {
    for (const char* name : {"BA_MW_D.264", "BANM_MW_D.264", "CI_MW_D.264"}) {
        // Each stream is recorded over the same path, so each iteration checks only its own
        // recording.
        const std::string path = plat::JoinPath(qxtest::ScratchDir(), "rec.avi");
        Record(H264Stream(name), QX_PLAYER_VIDEO_H264, QX_PLAYER_RECORD_AVI, QX_PLAYER_RECORD_AV,
               path);
        ASSERT_FALSE(tee_->video.empty());
        ASSERT_FALSE(tee_->audio.empty());
        ExpectPackets(path, true, true, name);
        ExpectNoWarningsBeyond(path,
                               qxtest::BinaryPath("tests/plavex/fixtures/ffmpeg_h264_alaw.avi"));
        EXPECT_EQ(DecodedMd5(path), ManifestMd5(name)) << name;
        // Audio timing: 40 ms of A-law per chunk, back to back.
        const std::string times =
            RunTool(std::string(QX_FFPROBE) +
                    " -v error -select_streams a -show_entries packet=pts_time -of csv=p=0 '" +
                    path + "' | head -3");
        // head -3 keeps the first three audio timestamps, each printed with a trailing newline.
        EXPECT_EQ(times, "0.000000\n0.040000\n0.080000\n") << name;
    }
}

// Motion JPEG is labelled as such: ffmpeg decodes every recorded picture as
// it decodes the pictures themselves.
TEST_F(RecordingOracle, MjpegAviIsLabelledAndDecodes) {
    const std::string dir = qxtest::ScratchDir();
    const std::string path = plat::JoinPath(dir, "mjpeg.avi");
    Record(ReadFile(qxtest::BinaryPath("tests/plavex/fixtures/clip.mjpeg")), QX_PLAYER_VIDEO_MJPEG,
           QX_PLAYER_RECORD_AVI, QX_PLAYER_RECORD_VIDEO, path);
    // The clip must give at least this many recorded pictures for the comparison to cover more
    // than a few.
    ASSERT_GE(tee_->video.size(), 19u);
    ExpectPackets(path, true, false, "mjpeg");
    EXPECT_EQ(RunTool(std::string(QX_FFPROBE) +
                      " -v error -show_entries stream=codec_name -of csv=p=0 '" + path + "'"),
              "mjpeg\n");
    ExpectNoWarningsBeyond(path, qxtest::BinaryPath("tests/plavex/fixtures/ffmpeg_mjpeg.avi"));
    const std::string pictures = plat::JoinPath(dir, "pictures.mjpeg");
    Bytes all;
    // The recorded JPEG frames concatenated form a plain Motion JPEG file; decoding it gives the
    // pictures the AVI's decode must equal.
    for (const auto& v : tee_->video) all.insert(all.end(), v.bytes.begin(), v.bytes.end());
    ASSERT_TRUE(plat::WriteWholeFile(pictures, all.data(), all.size()));
    EXPECT_EQ(DecodedMd5(path), DecodedMd5(pictures));
}

TEST_F(RecordingOracle, AudioOnlyAviIsReadByFfprobe) {
    const std::string dir = qxtest::ScratchDir();
    const std::string path = plat::JoinPath(dir, "sound.avi");
    Record(H264Stream("BA_MW_D.264"), QX_PLAYER_VIDEO_H264, QX_PLAYER_RECORD_AVI,
           QX_PLAYER_RECORD_AUDIO, path);
    ExpectPackets(path, false, true, "audio only");
    // A one-second 8000 Hz sine encoded by ffmpeg itself as mono A-law AVI; its warnings are the
    // ones tolerated in ours.
    const std::string reference = plat::JoinPath(dir, "ffmpeg_alaw.avi");
    RunTool(std::string(QX_FFMPEG) +
            " -nostdin -v error -y -f lavfi -i sine=sample_rate=8000:duration=1"
            " -c:a pcm_alaw -ac 1 '" +
            reference + "'");
    ExpectNoWarningsBeyond(path, reference);
}

TEST_F(RecordingOracle, RawStreamDecodesToTheManifest) {
    const std::string path = plat::JoinPath(qxtest::ScratchDir(), "rec.264");
    Record(H264Stream("BA_MW_D.264"), QX_PLAYER_VIDEO_H264, QX_PLAYER_RECORD_RAW264,
           QX_PLAYER_RECORD_AV, path);
    Bytes all;
    for (const auto& v : tee_->video) all.insert(all.end(), v.bytes.begin(), v.bytes.end());
    // A raw recording is nothing but the recorded video frames back to back.
    EXPECT_TRUE(ReadFile(path) == all);
    EXPECT_EQ(DecodedMd5(path), ManifestMd5("BA_MW_D.264"));
}

// Every picture of the file decoded, with ffmpeg's complaints: pictures
// whose references lie before the file are concealed, not dropped.
struct Decoded {
    size_t pictures = 0;
    std::vector<std::string> complaints;
};

Decoded DecodeEveryPicture(const std::string& path) {
    // A short raw stream without a key frame is not recognised by its content.
    const bool raw = path.size() > 4 && path.substr(path.size() - 4) == ".264";
    std::istringstream lines(
        RunTool(std::string(QX_FFMPEG) + " -nostdin -v error -flags output_corrupt " +
                (raw ? "-f h264 " : "") + "-i '" + path + "' -map 0:v:0 -f framecrc - 2>&1"));
    Decoded out;
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("0,", 0) == 0)
            ++out.pictures;
        else if (!line.empty() && line[0] != '#')
            out.complaints.push_back(line);
    }
    return out;
}

std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files.push_back(entry.path().string());
    // directory_iterator's order is unspecified; sorting makes the file order, and any failure
    // message, the same on each run.
    std::sort(files.begin(), files.end());
    return files;
}

// Where the third picture after the stream's second key frame begins.
size_t BetweenKeyFrames(const Bytes& stream) {
    int keys = 0, pictures = 0;
    // Scans for three-byte start codes; the returned offset is at the 00 00 01, after any leading
    // zero of a four-byte code.
    for (size_t i = 0; i + 3 < stream.size(); ++i) {
        if (stream[i] != 0 || stream[i + 1] != 0 || stream[i + 2] != 1) continue;
        // The low five bits of the NAL header are its type: 5 is an IDR slice, 1 a non-IDR slice.
        const int type = stream[i + 3] & 0x1F;
        if (type == 5) ++keys;
        // Only non-IDR slices after the second IDR count; in IDR P P IDR P P P the offset of the
        // last P is returned. Since the fixture's pictures are counted one per slice, a slice is
        // taken as a picture. With fewer pictures the result is 0 and recording starts at once.
        if (type == 1 && keys == 2 && ++pictures == 3) return i;
    }
    return 0;
}

// A recording started between key frames, and split files that begin
// between them (the hard limit), hold the stream's parameter sets before
// their first picture: every recorded picture decodes, none is lost.
TEST_F(RecordingOracle, FilesStartedBetweenKeyFramesDecodeEveryPicture) {
    const Bytes stream = ReadFile(qxtest::BinaryPath("tests/plavex/fixtures/single_slice.264"));
    for (const int32_t format : {QX_PLAYER_RECORD_AVI, QX_PLAYER_RECORD_RAW264}) {
        const std::string dir =
            plat::JoinPath(qxtest::ScratchDir(), "mid" + std::to_string(format));
        std::filesystem::create_directories(dir);
        // The hard limit of 3500 bytes forces splits within a recording of this small stream; it
        // is set before the tee wraps recorder_.
        CRecorder::Limits limits;
        limits.hardSplitBytes = 3500;
        recorder_.SetLimits(limits);
        video_.Type = QX_PLAYER_VIDEO_H264;
        tee_.reset(new TeeRecorder(recorder_));
        // Recording starts with the first 1500-byte piece at or after this offset, so the first
        // recorded frame lies further into the stream than the offset itself.
        RecordThroughLiveInput(
            stream, &video_, &audio_, tee_.get(), format, QX_PLAYER_RECORD_VIDEO,
            plat::JoinPath(dir, format == QX_PLAYER_RECORD_AVI ? "first.avi" : "first.264"),
            BetweenKeyFrames(stream));
        ASSERT_FALSE(tee_->video.empty());
        ASSERT_FALSE(tee_->video.front().key) << "the recording must start between key frames";
        const std::vector<std::string> files = FilesIn(dir);
        // At least three files means at least two of them began at a split rather than at the
        // start.
        ASSERT_GE(files.size(), 3u) << format;
        size_t pictures = 0;
        for (const std::string& file : files) {
            const Decoded d = DecodeEveryPicture(file);
            EXPECT_TRUE(d.complaints.empty()) << file << ": " << d.complaints.front();
            EXPECT_GT(d.pictures, 0u) << file;
            pictures += d.pictures;
        }
        // Summed over all files, the decoded pictures must equal the recorded video frames, so no
        // picture was dropped at a split or at the start.
        EXPECT_EQ(pictures, tee_->video.size()) << format;
    }
}

}  // namespace
