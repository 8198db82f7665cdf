// Replies of every kind and the codes the start gives for them.
#include <gtest/gtest.h>

#include <string>

#include "live_fixture.h"
#include "test_support.h"

namespace strevotest {
namespace {

using namespace strevo;

// The media description the accepted cases use: a video line with six slash-separated fields after
// its payload number and an audio line with three.
const char kMedia[] = "m=video 96 H264/90000/352/288/25/512\r\nm=audio 0 PCMU/8000/1\r\n";

// Content-Length is taken from the body, then the blank line, the body and a second block follow.
// Example: an empty body gives head + "Content-Length: 0\r\n\r\n\r\n". The "no second block" case
// shows the client needs that trailing block.
std::string Reply(const std::string& head, const std::string& body = kMedia,
                  const std::string& second = "\r\n") {
    return head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body + second;
}

// Session, a Cseq matching the first request and interleaved TCP framing, with no Content-Length,
// which Reply appends.
const std::string kOkHead =
    "HTTP/1.1 200 OK\r\nSession: 77\r\nCseq: 1\r\nTransport: "
    "RTP/AVP/TCP;unicast;interleaved=0-1\r\n";

// what is the message for a failure and the source of the test name; result is the code Start must
// return.
struct ReplyCase {
    const char* what;
    std::string reply;
    int result;
};

class LiveReplyTest : public ::testing::TestWithParam<ReplyCase> {};

// The camera sends c.reply verbatim instead of its own reply.
TEST_P(LiveReplyTest, StartGivesTheReplysCode) {
    const ReplyCase& c = GetParam();
    camsim::Options options = CameraOptions();
    options.rawReply = c.reply;
    camsim::CameraSim camera(options);
    ASSERT_TRUE(camera.Start());
    Recorder rec;
    EXPECT_EQ(rec.Start(StreamUrl(camera, "tcp")), c.result) << c.what;
    std::vector<int32_t> expected = {LIVE_STATUS_STARTING,
                                     c.result == 0 ? LIVE_STATUS_STARTED : LIVE_STATUS_FAILED};
    std::vector<int32_t> statuses = rec.Statuses();
    // Only the first two statuses are compared: STARTING, then STARTED or FAILED. Anything later
    // is cut off, and fewer than two fail the comparison.
    statuses.resize(std::min<size_t>(statuses.size(), 2));
    EXPECT_EQ(statuses, expected) << c.what;
    // A failed start must leave the session as if never started, with Cseq back to 0.
    if (c.result != 0) {
        EXPECT_EQ(rec.session->Started, 0);
        EXPECT_EQ(rec.session->Cseq, 0);  // reset
    }
}

// Forty characters, longer than the client accepts for a session, a video field or an audio rate,
// as the "too long" cases show.
const std::string k40 = std::string(40, '7');

// The cases run from the status line through headers and media lines to framing and length. A
// non-200 status gives its own code even without a Cseq (503). A UDP transport in reply to a TCP
// request still succeeds. An unreadable Content-Length has its own code, while a negative one, one
// past the buffer, a short body, a NUL in the body, an oversized header line and missing header
// ends all fail as LIVE_ERR_IO.
INSTANTIATE_TEST_SUITE_P(
    Table, LiveReplyTest,
    ::testing::Values(
        ReplyCase{"accepted", Reply(kOkHead), 0},
        ReplyCase{"private framing",
                  Reply("HTTP/1.1 200 OK\r\nSession: 77\r\nCseq: 1\r\n"
                        "Transport: RTP/AVP/TCP;unicast;vrexinterleaved=0-1\r\n"),
                  0},
        ReplyCase{"401", Reply("HTTP/1.1 401 Unauthorized\r\nCseq: 1\r\n", ""), LIVE_ERR_AUTH},
        ReplyCase{"416", Reply("HTTP/1.1 416 Range\r\nCseq: 1\r\n", ""), LIVE_ERR_RANGE},
        ReplyCase{"404", Reply("HTTP/1.1 404 NotFound\r\nCseq: 1\r\n", ""), LIVE_ERR_PLAY_REFUSED},
        ReplyCase{"503", Reply("HTTP/1.1 503 Busy\r\n", ""), LIVE_ERR_PLAY_REFUSED},
        ReplyCase{"no HTTP/", Reply("RTSP/1.0 200 OK\r\nSession: 77\r\nCseq: 1\r\n"),
                  LIVE_ERR_STATUS_LINE},
        ReplyCase{"two words", "HTTP/1.1 200\r\n\r\n\r\n", LIVE_ERR_STATUS_LINE},
        ReplyCase{"status not a number", Reply("HTTP/1.1 OK 200\r\n"), LIVE_ERR_STATUS_LINE},
        ReplyCase{
            "protocol word too long",
            Reply("HTTP/1.1" + std::string(40, 'x') + " 200 OK\r\nSession: 77\r\nCseq: 1\r\n"),
            LIVE_ERR_STATUS_LINE},
        ReplyCase{"no session",
                  Reply("HTTP/1.1 200 OK\r\nCseq: 1\r\nTransport: RTP/AVP/TCP;interleaved\r\n"),
                  LIVE_ERR_NO_SESSION},
        ReplyCase{"session too long",
                  Reply("HTTP/1.1 200 OK\r\nSession: " + k40 + "\r\nCseq: 1\r\n"),
                  LIVE_ERR_SESSION},
        ReplyCase{"no cseq", Reply("HTTP/1.1 200 OK\r\nSession: 77\r\n"), LIVE_ERR_NO_CSEQ},
        ReplyCase{"cseq 2", Reply("HTTP/1.1 200 OK\r\nSession: 77\r\nCseq: 2\r\n"), LIVE_ERR_CSEQ},
        ReplyCase{"cseq unreadable", Reply("HTTP/1.1 200 OK\r\nSession: 77\r\nCseq: x\r\n"),
                  LIVE_ERR_CSEQ},
        ReplyCase{"no transport", Reply("HTTP/1.1 200 OK\r\nSession: 77\r\nCseq: 1\r\n"),
                  LIVE_ERR_NO_TRANSPORT},
        ReplyCase{"unknown transport",
                  Reply("HTTP/1.1 200 OK\r\nSession: 77\r\nCseq: 1\r\nTransport: raw\r\n"),
                  LIVE_ERR_TRANSPORT},
        ReplyCase{
            "udp answer to a tcp request: udp receivers",
            Reply("HTTP/1.1 200 OK\r\nSession: 77\r\nCseq: 1\r\nTransport: RTP/AVP;unicast\r\n"),
            0},
        ReplyCase{"no video line", Reply(kOkHead, "m=audio 0 PCMU/8000/1\r\n"),
                  LIVE_ERR_NO_VIDEO_LINE},
        ReplyCase{"video line short",
                  Reply(kOkHead, "m=audio 0 PCMU/8000/1\r\nm=video 96 H264/90000/352/288\r\n"),
                  LIVE_ERR_VIDEO_LINE},
        ReplyCase{"video field too long",
                  Reply(kOkHead, "m=video 96 H264/90000/" + k40 +
                                     "/288/25/512\r\nm=audio 0 PCMU/8000/1\r\n"),
                  LIVE_ERR_VIDEO_LINE},
        ReplyCase{
            "video type",
            Reply(kOkHead, "m=video 26 JPEG/90000/352/288/25/512\r\nm=audio 0 PCMU/8000/1\r\n"),
            LIVE_ERR_VIDEO_TYPE},
        ReplyCase{"no audio line", Reply(kOkHead, "m=video 96 H264/90000/352/288/25/512\r\n"),
                  LIVE_ERR_NO_AUDIO_LINE},
        ReplyCase{"audio line short",
                  Reply(kOkHead, "m=video 96 H264/90000/352/288/25/512\r\nm=audio 0 PCMU\r\n"),
                  LIVE_ERR_AUDIO_LINE},
        ReplyCase{"audio rate field too long",
                  Reply(kOkHead,
                        "m=video 96 H264/90000/352/288/25/512\r\nm=audio 0 PCMU/" + k40 + "/1\r\n"),
                  LIVE_ERR_AUDIO_LINE},
        ReplyCase{
            "audio rate",
            Reply(kOkHead, "m=video 96 H264/90000/352/288/25/512\r\nm=audio 0 PCMU/44100/1\r\n"),
            LIVE_ERR_AUDIO_FORMAT},
        ReplyCase{
            "audio type",
            Reply(kOkHead, "m=video 96 H264/90000/352/288/25/512\r\nm=audio 14 MPA/8000/1\r\n"),
            LIVE_ERR_AUDIO_FORMAT},
        ReplyCase{"content length unreadable", kOkHead + "Content-Length: many\r\n\r\n\r\n",
                  LIVE_ERR_CONTENT_LENGTH},
        ReplyCase{"content length negative", kOkHead + "Content-Length: -5\r\n\r\n\r\n",
                  LIVE_ERR_IO},
        ReplyCase{"content length beyond the buffer",
                  kOkHead + "Content-Length: 5000\r\n\r\n" + std::string(5000, 'b') + "\r\n",
                  LIVE_ERR_IO},
        ReplyCase{"body shorter than its length", kOkHead + "Content-Length: 300\r\n\r\nm=video",
                  LIVE_ERR_IO},
        ReplyCase{"NUL inside the body", Reply(kOkHead, std::string("m=video 96 H\0/", 14)),
                  LIVE_ERR_IO},
        ReplyCase{"header line beyond the buffer",
                  "HTTP/1.1 200 OK\r\nX: " + std::string(5000, 'x') + "\r\n\r\n", LIVE_ERR_IO},
        ReplyCase{"no end of headers", "HTTP/1.1 200 OK\r\nSession: 77\r\n", LIVE_ERR_IO},
        ReplyCase{"no second block", kOkHead + "Content-Length: 0\r\n\r\n", LIVE_ERR_IO}),
    [](const auto& info) { return qxtest::CaseName(info.param.what); });

// The camera's options reach the callback as codes, not as raw values, for the video and audio
// types and the audio format.
TEST(LiveReply, ReplyFieldsGiveTheMediaDescription) {
    camsim::Options options = CameraOptions();
    options.width = 704;
    options.height = 576;
    options.frameRate = 30;
    options.bitRate = 2048;
    options.audioPayloadType = 8;
    options.sampleRate = 16000;
    options.channels = 2;
    camsim::CameraSim camera(options);
    ASSERT_TRUE(camera.Start());
    Recorder rec;
    ASSERT_EQ(rec.Start(StreamUrl(camera, "tcp")), 0);
    LiveMediaInfo info = rec.MediaInfo();
    // The media info callback runs exactly once for a successful start.
    EXPECT_EQ(rec.MediaInfoCalls(), 1);
    EXPECT_EQ(info.VideoType, 4);
    EXPECT_EQ(info.Width, 704);
    EXPECT_EQ(info.Height, 576);
    EXPECT_EQ(info.FrameRate, 30);
    EXPECT_EQ(info.BitRate, 2048);
    EXPECT_EQ(info.AudioType, 1);
    EXPECT_EQ(info.SampleRateCode, 2);
    EXPECT_EQ(info.SampleBitsCode, 1);
    EXPECT_EQ(info.ChannelsCode, 1);
    EXPECT_EQ(rec.session->Framing, LIVE_FRAMING_INTERLEAVED);
}

struct StatusCase {
    int status;
    int result;
};

// Only 401 and 416 have codes of their own here; 404 and 500 both end as a refused play.
TEST(LiveReply, CameraStatusesGiveTheirCodes) {
    const StatusCase cases[] = {{401, LIVE_ERR_AUTH},
                                {404, LIVE_ERR_PLAY_REFUSED},
                                {416, LIVE_ERR_RANGE},
                                {500, LIVE_ERR_PLAY_REFUSED}};
    for (const StatusCase& c : cases) {
        camsim::Options options = CameraOptions();
        options.status = c.status;
        camsim::CameraSim camera(options);
        ASSERT_TRUE(camera.Start());
        Recorder rec;
        EXPECT_EQ(rec.Start(StreamUrl(camera, "tcp")), c.result) << c.status;
    }
}

// Each camera serves a single transport, and asking for the other is refused.
TEST(LiveReply, TransportTheCameraDoesNotServeIsRefused) {
    struct Case {
        camsim::Transport serves;
        const char* asked;
    } cases[] = {{camsim::Transport::kTcpOnly, "udp"}, {camsim::Transport::kUdpOnly, "tcp"}};
    for (const Case& c : cases) {
        camsim::Options options = CameraOptions();
        options.transport = c.serves;
        camsim::CameraSim camera(options);
        ASSERT_TRUE(camera.Start());
        Recorder rec;
        EXPECT_EQ(rec.Start(StreamUrl(camera, c.asked)), LIVE_ERR_PLAY_REFUSED) << c.asked;
        EXPECT_EQ(rec.session->MainReceiver, nullptr);  // the bound ports are given back
    }
}

// Both faults make the reply exceed what the client reads, and each must end as LIVE_ERR_IO.
TEST(LiveReply, OversizeRepliesFailWithoutOverrun) {
    for (camsim::Fault fault : {camsim::Fault::kOversizeReply, camsim::Fault::kHugeContentLength}) {
        camsim::Options options = CameraOptions();
        options.fault = fault;
        camsim::CameraSim camera(options);
        ASSERT_TRUE(camera.Start());
        Recorder rec;
        EXPECT_EQ(rec.Start(StreamUrl(camera, "tcp")), LIVE_ERR_IO);
    }
}

// kept spans all 32 bytes of the session buffer, so restoring it brings the camera's session back
// byte for byte.
TEST(LiveReply, PauseRefusalsAndSessionMismatchChangeNothing) {
    camsim::CameraSim camera(CameraOptions());
    ASSERT_TRUE(camera.Start());
    Recorder rec;
    ASSERT_EQ(rec.Start(StreamUrl(camera, "tcp")), 0);
    // The camera knows no such session and refuses with 404.
    char kept[32];
    memcpy(kept, rec.session->Session, sizeof kept);
    strcpy(rec.session->Session, "nosuch");
    EXPECT_EQ(LiveClient_Pause(rec.session, LIVE_MEDIA_VIDEO), LIVE_ERR_PAUSE_REFUSED);
    EXPECT_EQ(rec.session->VideoState, LIVE_MEDIA_PLAYING);
    memcpy(rec.session->Session, kept, sizeof kept);
    // Video is still playing, so resume is refused; pausing it once succeeds and a second pause is
    // refused.
    EXPECT_EQ(LiveClient_Resume(rec.session, LIVE_MEDIA_VIDEO), LIVE_ERR_VIDEO_NOT_PAUSED);
    EXPECT_EQ(LiveClient_Pause(rec.session, LIVE_MEDIA_VIDEO), 0);
    EXPECT_EQ(LiveClient_Pause(rec.session, LIVE_MEDIA_VIDEO), LIVE_ERR_VIDEO_NOT_PLAYING);
}

// Each check fails in turn: null callbacks, then an rtsp scheme before any status is raised, then
// a missing username after STARTING and FAILED. A 300-character password makes the URL too long,
// and the host name "localhost" fails to connect. Stop rejects null and returns 0 on a session
// that never started.
TEST(LiveReply, ArgumentAndUrlErrorsReturnBeforeAnyConnection) {
    Recorder rec;
    LiveMediaInfo out;
    EXPECT_EQ(LiveClient_Start(rec.session, "http://127.0.0.1/1", 0, nullptr, nullptr, nullptr,
                               nullptr, &out),
              LIVE_ERR_NULL_ARG);
    EXPECT_EQ(rec.Start("rtsp://127.0.0.1/1?username=a&password=b"), LIVE_ERR_NOT_HTTP);
    EXPECT_TRUE(rec.Statuses().empty());
    EXPECT_EQ(rec.Start("http://127.0.0.1:1/1?password=b"), LIVE_ERR_AUTH);
    EXPECT_EQ(rec.Statuses(), (std::vector<int32_t>{LIVE_STATUS_STARTING, LIVE_STATUS_FAILED}));
    std::string longUrl = "http://127.0.0.1/1?username=a&password=" + std::string(300, 'p');
    EXPECT_EQ(rec.Start(longUrl), LIVE_ERR_URL);
    EXPECT_EQ(rec.Start("http://localhost/1?username=a&password=b"), LIVE_ERR_CONNECT);
    EXPECT_EQ(LiveClient_Stop(nullptr), LIVE_ERR_NULL_ARG);
    EXPECT_EQ(LiveClient_Stop(rec.session), 0);
}

}  // namespace
}  // namespace strevotest
