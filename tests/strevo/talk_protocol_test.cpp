// The talk client's protocol against the simulated camera: the invite and
// its offer, the camera's answer, the ack, the talk packets, and the URL
// and answer readers on their own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>

#include "camsim/camera_sim.h"
#include "live_fixture.h"
#include "qx_strkit.h"
#include "talk/talk_client.h"
#include "talk/talk_message.h"
#include "talk/talk_url.h"

namespace {

// Four abilities. The invite writes the first as "amr 12200 0 1", the second as "g726 32000 0 1"
// and the last two as "xxx 64000 0 1", in offer order, and never writes the fifth field.
const QX_NET_TalkAbility kOffer[4] = {
    {5, 12200, 0, 1, 0}, {4, 32000, 0, 1, 0}, {1, 64000, 0, 1, 0}, {2, 64000, 0, 1, 0}};

class TalkProtocolTest : public ::testing::Test {
protected:
    // Each call makes a new camera, so one test can run several cameras with different options in
    // turn; url carries its port, channel 11, the user and the password.
    void Start(camsim::Options options = strevotest::CameraOptions()) {
        camera = std::make_unique<camsim::CameraSim>(options);
        ASSERT_TRUE(camera->Start());
        port = std::to_string(camera->Port());
        // The form callers build: the password last.
        url = "http://127.0.0.1:" + port + "/11?trans=tcp&username=admin&password=secret";
    }
    void TearDown() override {
        // The wait bound set by TalkClient_SetWaitMs outlives the test, so it is put back to 0
        // here.
        strevo::TalkClient_SetWaitMs(0);
        if (camera) camera->Stop();
    }
    std::unique_ptr<camsim::CameraSim> camera;
    std::string port;
    std::string url;
};

TEST_F(TalkProtocolTest, TheInviteOffersEveryEncoderAndTheAckNamesTheSession) {
    Start();
    // -1 before the start, so the test sees the start replace it.
    int32_t socket = -1;
    int32_t result[5] = {};
    ASSERT_EQ(QX_NET_TalkStart(&socket, url.c_str(), kOffer, 4, nullptr, nullptr, result), 0);
    EXPECT_NE(socket, -1);
    // The invite, then the ack.
    ASSERT_TRUE(camera->WaitForRequests(2, 5000));
    // Audio-Channel comes from the URL's channel 11, and AEnc-Ability lists all four offers joined
    // by '/'; Content-Length counts this body only.
    const std::string body =
        "Audio-Channel: 11\r\nAEnc-Ability: amr 12200 0 1/g726 32000 0 1/xxx 64000 0 1/xxx 64000 0 "
        "1\r\nTransport-Ability: udp RTP/tcp RTP\r\nAudio-Port: 1200\r\n";
    const std::string head =
        "POST http://127.0.0.1:" + port +
        "/call_invite HTTP/1.1\r\nUser-Agent: zentrovia-Client\r\nContent-Type: "
        "application/octet-stream\r\n";
    // Authorization carries the user and password exactly as given in the URL, after
    // Content-Length and before the blank line.
    EXPECT_EQ(camera->Requests()[0], head + "Content-Length: " + std::to_string(body.size()) +
                                         "\r\nAuthorization: admin secret\r\n\r\n" + body);
    // The ack has no Content-Length; its body carries the session number 4321 from the camera's
    // answer.
    EXPECT_EQ(camera->Requests()[1],
              "POST http://127.0.0.1:" + port +
                  "/call_ack HTTP/1.1\r\nUser-Agent: zentrovia-Client\r\nContent-Type: "
                  "application/octet-stream\r\nAuthorization: admin secret\r\n\r\nSession-ID : "
                  "4321\r\n\r\n");
    EXPECT_EQ(result[0], 4);
    EXPECT_EQ(result[1], 32000);
    EXPECT_EQ(result[2], 2);
    EXPECT_EQ(result[3], 1);
    EXPECT_EQ(QX_NET_TalkStop(&socket), 0);
    EXPECT_EQ(socket, -1);
    EXPECT_EQ(QX_NET_TalkStop(&socket), 0);  // nothing left to close
    EXPECT_EQ(QX_NET_TalkStop(nullptr), -1);
}

TEST_F(TalkProtocolTest, TheAnswerSelectsTheCodecAndMustNameItsAudioPort) {
    struct Case {
        const char* codec;
        bool audioPort;
        int32_t result;
        int32_t type;
    };
    // Upper-case "G726" still gives type 4, and "pcm" and "amr" give 5; an answer without
    // Audio-Port is refused and leaves the socket at -1.
    for (const Case& c : {Case{"G726", true, 0, 4}, Case{"pcm", true, 0, 5},
                          Case{"amr", true, 0, 5}, Case{"g726", false, -1, 0}}) {
        camsim::Options options = strevotest::CameraOptions();
        options.talkCodec = c.codec;
        options.talkAudioPort = c.audioPort;
        Start(options);
        int32_t socket = -1;
        int32_t result[5] = {};
        EXPECT_EQ(QX_NET_TalkStart(&socket, url.c_str(), kOffer, 2, nullptr, nullptr, result),
                  c.result)
            << c.codec;
        EXPECT_EQ(result[0], c.type) << c.codec;
        if (c.result != 0) {
            EXPECT_EQ(socket, -1);
        }
        // The stop and the camera's stop end each case, so the next Start(options) begins with a
        // fresh camera.
        QX_NET_TalkStop(&socket);
        camera->Stop();
    }
}

TEST_F(TalkProtocolTest, PacketsCarryTheRtpLayout) {
    Start();
    int32_t socket = -1;
    int32_t result[5] = {};
    ASSERT_EQ(QX_NET_TalkStart(&socket, url.c_str(), kOffer, 4, nullptr, nullptr, result), 0);
    uint8_t audio[321];
    for (int i = 0; i < 321; ++i) audio[i] = uint8_t(i * 7);
    // 320 bytes at time 90000000 with 0x1234 as the last argument. The packet is '$', channel 0,
    // length 332 (12 header bytes + 320), then 0x80 and payload type 97 for type 4. Next come
    // sequence 0x1234, timestamp 90000000 / 1000 = 90000 = 0x00015F90, and four zero bytes.
    EXPECT_EQ(QX_NET_TalkSendData(&socket, 4, audio, 320, 90000000u, 0, 0x1234), 0);
    EXPECT_EQ(QX_NET_TalkSendData(&socket, 5, audio, 10, 0, 1, 7), 0);
    // 320 bytes is the most one send takes. 321, zero, a negative length and a null buffer are all
    // refused, so only two packets reach the camera.
    EXPECT_EQ(QX_NET_TalkSendData(&socket, 1, audio, 321, 0, 0, 8), -1);
    EXPECT_EQ(QX_NET_TalkSendData(&socket, 1, audio, 0, 0, 0, 8), -1);
    EXPECT_EQ(QX_NET_TalkSendData(&socket, 1, audio, -4, 0, 0, 8), -1);
    EXPECT_EQ(QX_NET_TalkSendData(&socket, 1, nullptr, 10, 0, 0, 8), -1);
    ASSERT_TRUE(camera->WaitForTalkPackets(2, 5000));
    std::vector<std::vector<uint8_t>> packets = camera->TalkPackets();
    ASSERT_EQ(packets.size(), 2u);
    const std::vector<uint8_t>& p = packets[0];
    // 336 = 4-byte '$' prefix + 12-byte header + 320 audio bytes.
    ASSERT_EQ(p.size(), 336u);
    EXPECT_EQ((std::vector<uint8_t>(p.begin(), p.begin() + 16)),
              (std::vector<uint8_t>{'$', 0, 332 >> 8, 332 & 0xFF, 0x80, 97, 0x12, 0x34, 0, 1, 0x5F,
                                    0x90, 0, 0, 0, 0}));
    EXPECT_EQ(memcmp(p.data() + 16, audio, 320), 0);
    // Payload type 3 for AMR-NB; 2^32 / 1000 = 4294967.
    const std::vector<uint8_t>& q = packets[1];
    EXPECT_EQ(q[5], 3);
    EXPECT_EQ((uint32_t(q[8]) << 24 | uint32_t(q[9]) << 16 | uint32_t(q[10]) << 8 | q[11]),
              4294967u);
    EXPECT_EQ(QX_NET_TalkStop(&socket), 0);
    EXPECT_EQ(QX_NET_TalkSendData(&socket, 4, audio, 10, 0, 0, 1), -1);  // after the stop
}

TEST_F(TalkProtocolTest, ASilentCameraFailsTheStartWithinItsBound) {
    camsim::Options options = strevotest::CameraOptions();
    options.talkSilent = true;
    Start(options);
    // A 300 ms wait bound; the start must give up well inside 5 s and leave the socket at -1.
    strevo::TalkClient_SetWaitMs(300);
    int32_t socket = -1;
    int32_t result[5] = {};
    auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(QX_NET_TalkStart(&socket, url.c_str(), kOffer, 1, nullptr, nullptr, result), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
    EXPECT_EQ(socket, -1);
}

TEST(TalkUrlTest, FieldsEndAtTheEndOfTheTextAndOverlongOnesAreRefused) {
    strevo::TalkUrlParts parts;
    // Every field present: peer, port, channel, user and password each end at the next delimiter
    // or at the end of the text.
    ASSERT_EQ(strevo::TalkUrl_Read("http://10.1.2.3:8080/12?username=u1&password=p2", &parts), 0);
    EXPECT_STREQ(parts.peer, "10.1.2.3");
    EXPECT_EQ(parts.port, 8080);
    EXPECT_EQ(parts.channel, 12);
    EXPECT_STREQ(parts.user, "u1");
    EXPECT_STREQ(parts.password, "p2");
    // Without a port, user or password the reader gives port 80, user "anonymous" and a
    // 17-character default password.
    ASSERT_EQ(strevo::TalkUrl_Read("http://10.1.2.3/7?trans=tcp", &parts), 0);
    EXPECT_EQ(parts.port, 80);
    EXPECT_STREQ(parts.user, "anonymous");
    EXPECT_EQ(strlen(parts.password), 17u);
    struct Case {
        std::string url;
        int32_t result;
    };
    // Limits: 19 characters is the shortest URL taken and 257 is refused. A peer of 18 and a user
    // of 64 are refused, a 63-character password is taken, and port 99999 is refused.
    for (const Case& c : {Case{"http://1.2.3.4/1?ab", 0},               // 19 characters
                          Case{"http://1.2.3.4/1?a", -1},               // 18 characters
                          Case{"http://" + std::string(250, 'h'), -1},  // 257
                          Case{"http://1234567890123456.x/1", -1},      // peer of 18
                          Case{"http://1.2.3.4/1?username=" + std::string(64, 'u'), -1},
                          Case{"http://1.2.3.4/1?password=" + std::string(63, 'p'), 0},
                          Case{"http://1.2.3.4:99999/1?a=b", -1}}) {
        EXPECT_EQ(strevo::TalkUrl_Read(c.url.c_str(), &parts), c.result) << c.url;
    }
    EXPECT_EQ(strevo::TalkUrl_Read(nullptr, &parts), -1);
}

// The query may begin before the path: host, port and channel end there,
// as the live session reads them, so that talk goes to the stream's camera.
TEST(TalkUrlTest, TheHostEndsWhereTheQueryBegins) {
    strevo::TalkUrlParts parts;
    // '?' ends the host, so ":99/7" inside the query is never read: the port falls back to 80 and
    // the channel to 0.
    ASSERT_EQ(strevo::TalkUrl_Read("http://10.1.2.3?a=1:99/7&username=u", &parts), 0);
    EXPECT_STREQ(parts.peer, "10.1.2.3");
    EXPECT_EQ(parts.port, 80);
    EXPECT_EQ(parts.channel, 0);
    // '&' ends the port the same way, leaving channel 0 although "/7" follows.
    ASSERT_EQ(strevo::TalkUrl_Read("http://10.1.2.3:81&b=/7", &parts), 0);
    EXPECT_STREQ(parts.peer, "10.1.2.3");
    EXPECT_EQ(parts.port, 81);
    EXPECT_EQ(parts.channel, 0);
}

TEST(TalkReplyTest, TheAnswerNeedsStatus200AndAllFourFields) {
    // Each value carries trailing spaces, which the reader accepts; "g726" gives audio type 4 and
    // "udp" gives transport 0.
    const std::string good =
        "HTTP/1.1 200 OK\r\nSession-ID: 77 \r\nAEnc-Format: g726 24000 2 1 \r\nTransport-Type: udp "
        "\r\nAudio-Port: 5000 \r\n\r\n";
    strevo::TalkAnswer answer;
    ASSERT_EQ(strevo::TalkReply_Check(good, &answer), 0);
    EXPECT_EQ(answer.session, 77);
    EXPECT_EQ(answer.audioType, 4);
    EXPECT_EQ(answer.numbers[0], 24000);
    EXPECT_EQ(answer.transport, 0);
    EXPECT_EQ(answer.audioPort, 5000);
    // Refused: a 401 status, a non-numeric Session-ID, an answer missing fields with a short
    // AEnc-Format, an empty text and a cut-off status line.
    for (const char* bad :
         {"HTTP/1.1 401 Unauthorized\r\nSession-ID: 1\r\n", "HTTP/1.1 200 OK\r\nSession-ID: x\r\n",
          "HTTP/1.1 200 OK\r\nSession-ID: 1\r\nAEnc-Format: g726 1 2\r\n", "", "HTTP/1.1 2"}) {
        EXPECT_EQ(strevo::TalkReply_Check(bad, &answer), -1) << bad;
    }
}

}  // namespace
