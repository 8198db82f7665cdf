// Recordings of conformance streams and A-law sound, fed through the live
// input as the player feeds them, checked by ffprobe and ffmpeg: every
// packet's bytes and key flag, a decode without a warning, and the decoded
// pictures' MD5 of the manifest.
#include <gtest/gtest.h>

#include <cstdio>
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
#include "stream_input.h"
#include "stream_records.h"
#include "test_support.h"

namespace {

using namespace plavextest;
using plavex::CRecorder;

constexpr QX_PLAYER_AudioAttr kAlaw = {QX_PLAYER_AUDIO_G711A, 8000, 8, 64000, 1, 1, 0, 0};

class NoState : public plavex::IPlayerStateSink {
public:
    int32_t ReportState(int32_t, int32_t) override { return 0; }
};

// Passes every frame on to the real recorder and keeps what was recorded.
class TeeRecorder : public plavex::IRecorder {
public:
    explicit TeeRecorder(CRecorder& real) : real_(real) {}
    int32_t SetMediaAttr(const QX_PLAYER_VideoAttr* v, const QX_PLAYER_AudioAttr* a) override {
        return real_.SetMediaAttr(v, a);
    }
    int32_t StartRecord(const char* p, int32_t f, int32_t m) override {
        return real_.StartRecord(p, f, m);
    }
    int32_t StopRecord() override { return real_.StopRecord(); }
    int32_t IsRecording() const override { return real_.IsRecording(); }
    int32_t WriteVideo(const uint8_t* d, int32_t n, uint32_t lo, uint32_t hi, int32_t t) override {
        video.push_back({Bytes(d, d + n), t == 1});
        return real_.WriteVideo(d, n, lo, hi, t);
    }
    int32_t WriteAudio(const uint8_t* d, int32_t n, uint32_t lo, uint32_t hi, int32_t t) override {
        audio.push_back({Bytes(d + 4, d + n), true});
        return real_.WriteAudio(d, n, lo, hi, t);
    }
    int32_t Reset() override { return real_.Reset(); }

    struct Seen {
        Bytes bytes;
        bool key;
    };
    std::vector<Seen> video, audio;

private:
    CRecorder& real_;
};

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
    std::istringstream lines(
        RunTool(std::string(QX_FFMPEG) + " -nostdin -v warning -i '" + path + "' -f null - 2>&1"));
    std::set<std::string> out;
    std::string line;
    while (std::getline(lines, line)) {
        const size_t at = line.find(" @ 0x");
        if (at != std::string::npos) line.erase(at, line.find(']', at) - at);
        out.insert(line);
    }
    return out;
}

// No warning beyond the notes ffmpeg makes on its own file of the same
// streams (it guesses the layout of every mono A-law stream in AVI).
void ExpectNoWarningsBeyond(const std::string& path, const std::string& reference) {
    const std::set<std::string> ours = Warnings(path), theirs = Warnings(reference);
    for (const std::string& w : ours) EXPECT_EQ(theirs.count(w), 1u) << path << ": " << w;
}

std::string Md5Of(const Bytes& b) {
    h264tool::Md5 md5;
    md5.Update(b.data(), b.size());
    return md5.HexDigest();
}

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
        packets.push_back({std::stoi(fields["stream_index"]), fields["flags"].find('K') == 0,
                           fields["data_hash"].substr(4)});
    }
    return packets;
}

// The stream's first NAL unit (its SPS): pushed after the stream, it ends
// the last picture and is itself kept back by the framing.
Bytes FirstNal(const Bytes& stream) {
    size_t next = 4;
    while (next + 3 < stream.size() &&
           !(stream[next] == 0 && stream[next + 1] == 0 && stream[next + 2] == 1)) {
        ++next;
    }
    if (next > 0 && stream[next - 1] == 0) --next;
    return Bytes(stream.begin(), stream.begin() + long(next));
}

// A conformance stream with its own SPS once more at the end, which ends the
// last picture.
Bytes H264Stream(const std::string& name) {
    Bytes stream = ReadFile(qxtest::TestDataPath("h264/" + name));
    const Bytes sps = stream.empty() ? Bytes() : FirstNal(stream);
    stream.insert(stream.end(), sps.begin(), sps.end());
    return stream;
}

class RecordingOracle : public ::testing::Test {
protected:
    // Feeds the stream to the live input in pieces as a camera would, with
    // 20 ms of A-law sound after each piece, and records it.
    void Record(const Bytes& stream, int32_t videoType, int32_t format, int32_t mode,
                const std::string& path) {
        ASSERT_FALSE(stream.empty());
        video_.Type = videoType;
        plavex::CStreamRingBuffer ring;
        ASSERT_EQ(ring.Init(4 << 20), 0);
        plavex::CStreamInput input;
        input.SetRing(&ring);
        ASSERT_EQ(input.Open(&video_, &audio_), 0);
        tee_.reset(new TeeRecorder(recorder_));
        input.SetRecorder(tee_.get());
        ASSERT_EQ(recorder_.SetMediaAttr(&video_, &audio_), 0);
        ASSERT_EQ(recorder_.StartRecord(path.c_str(), format, mode), 0);
        uint8_t tone = 0;
        for (size_t at = 0; at < stream.size(); at += 1500) {
            const size_t n = std::min<size_t>(1500, stream.size() - at);
            ASSERT_EQ(input.InputVideo(stream.data() + at, int32_t(n), uint32_t(at), 0), 0);
            DrainRing(ring);
            Bytes packet = {0x00, 0x01, 80, 0x00};  // speech header of the live packet
            for (int k = 0; k < 160; ++k) packet.push_back(uint8_t(0xD5 ^ (tone++ & 0x3F)));
            input.InputAudio(packet.data(), int32_t(packet.size()), 0, 0);
        }
        ASSERT_EQ(recorder_.StopRecord(), 0);
    }

    // ffprobe's packets are the recorded frames, byte for byte, with their
    // key flags (video is stream 0 when present), of the streams recorded.
    void ExpectPackets(const std::string& path, bool video, bool audio, const std::string& name) {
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
        EXPECT_EQ(v, video ? tee_->video.size() : 0u) << name;
        EXPECT_EQ(a, audio ? tee_->audio.size() : 0u) << name;
    }

    NoState state_;
    QX_PLAYER_VideoAttr video_ = {QX_PLAYER_VIDEO_H264, 144, 176, 100000, 25};
    QX_PLAYER_AudioAttr audio_ = kAlaw;
    CRecorder recorder_{&video_, &audio_, &state_};
    std::unique_ptr<TeeRecorder> tee_;
};

std::string DecodedMd5(const std::string& path) {
    Bytes pictures;
    RunTool(std::string(QX_FFMPEG) + " -nostdin -v error -i '" + path +
                "' -map 0:v:0 -f rawvideo -pix_fmt yuv420p -",
            &pictures);
    return Md5Of(pictures);
}

TEST_F(RecordingOracle, AviMatchesWhatWasRecordedByteForByte) {
    for (const char* name : {"BA_MW_D.264", "BANM_MW_D.264", "CI_MW_D.264"}) {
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
    ASSERT_GE(tee_->video.size(), 19u);
    ExpectPackets(path, true, false, "mjpeg");
    EXPECT_EQ(RunTool(std::string(QX_FFPROBE) +
                      " -v error -show_entries stream=codec_name -of csv=p=0 '" + path + "'"),
              "mjpeg\n");
    ExpectNoWarningsBeyond(path, qxtest::BinaryPath("tests/plavex/fixtures/ffmpeg_mjpeg.avi"));
    const std::string pictures = plat::JoinPath(dir, "pictures.mjpeg");
    Bytes all;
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
    EXPECT_TRUE(ReadFile(path) == all);
    EXPECT_EQ(DecodedMd5(path), ManifestMd5("BA_MW_D.264"));
}

}  // namespace
