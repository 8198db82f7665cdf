// The exact bytes of the requests, as the simulated camera receives them.
#include <gtest/gtest.h>

#include <string>

#include "live/live_protocol.h"
#include "live_fixture.h"
#include "rtp/rtp_receiver.h"

namespace strevotest {
namespace {

using namespace strevo;

// Channel 11 is StreamUrl's default, and the URL's credentials appear as "Authorization: admin
// secret". Content-Length counts only body: "Cseq: 1\r\n" gives 9.
std::string Expected(uint16_t port, const char* action, const char* media,
                     const std::string& body) {
    return "GET http://127.0.0.1:" + std::to_string(port) + "/livestream/11?action=" + action +
           media +
           " HTTP/1.1\r\n"
           "User-Agent: QxIpcam/V100R003 VodClient/1.0.0\r\n"
           "Connection: Keep-Alive\r\n"
           "Cache-Control: no-cache\r\n"
           "Authorization: admin secret\r\n"
           "Content-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Play carries no Session line; pause and replay carry the one from the reply. Cseq runs 1, 2, 3,
// leaving 4 for the next request.
TEST(LiveRequest, PlayPauseAndReplayOverTcp) {
    camsim::CameraSim camera(CameraOptions());
    ASSERT_TRUE(camera.Start());
    Recorder rec;
    ASSERT_EQ(rec.Start(StreamUrl(camera, "tcp")), 0);
    ASSERT_EQ(LiveClient_Pause(rec.session, LIVE_MEDIA_AUDIO), 0);
    ASSERT_EQ(LiveClient_Resume(rec.session, LIVE_MEDIA_AUDIO), 0);
    ASSERT_TRUE(camera.WaitForRequests(3, kEventWaitMs));
    std::vector<std::string> requests = camera.Requests();
    const std::string session = rec.session->Session;
    EXPECT_EQ(requests[0],
              Expected(camera.Port(), "play", "&media=video_audio_data",
                       "Cseq: 1\r\nTransport: RTP/AVP/TCP;unicast;interleaved=0-1\r\n"));
    EXPECT_EQ(requests[1], Expected(camera.Port(), "pause", "&media=_audio",
                                    "Session: " + session + "\r\nCseq: 2\r\n"));
    EXPECT_EQ(requests[2], Expected(camera.Port(), "replay", "&media=_audio",
                                    "Session: " + session + "\r\nCseq: 3\r\n"));
    EXPECT_EQ(rec.session->Cseq, 4);
}

// The request advertises exactly the ports the receivers have bound: video
// on p, audio on p + 2.
TEST(LiveRequest, PlayOverUdpAdvertisesTheBoundPorts) {
    camsim::CameraSim camera(CameraOptions());
    ASSERT_TRUE(camera.Start());
    Recorder rec;
    ASSERT_EQ(rec.Start(StreamUrl(camera, "udp"), LIVE_MEDIA_VIDEO | LIVE_MEDIA_AUDIO), 0);
    ASSERT_NE(rec.session->MainReceiver, nullptr);
    ASSERT_NE(rec.session->AudioReceiver, nullptr);
    // The advertised range is p to p + 1; the audio port p + 2 is not named in the request.
    const uint16_t p = rec.session->MainReceiver->ClientPort;
    EXPECT_GE(p, 1024);
    EXPECT_EQ(rec.session->AudioReceiver->ClientPort, p + 2);
    ASSERT_TRUE(camera.WaitForRequests(1, kEventWaitMs));
    EXPECT_EQ(camera.Requests()[0],
              Expected(camera.Port(), "play", "&media=video_audio",
                       "Cseq: 1\r\nTransport: RTP/AVP;unicast;client_port=" + std::to_string(p) +
                           "-" + std::to_string(p + 1) + "\r\n"));
    // Both media arrive on those ports.
    EXPECT_TRUE(rec.WaitForPackets(0, 5));
    EXPECT_TRUE(rec.WaitForPackets(1, 2));
}

// Mask bits 1, 2 and 4 give video, audio and data, joined with underscores, so audio and data
// start with one even when alone; mask 0 drops the parameter.
TEST(LiveRequest, MediaParameterFollowsTheMask) {
    struct Case {
        int32_t mask;
        const char* media;
    } cases[] = {{1, "&media=video"},       {2, "&media=_audio"},           {4, "&media=_data"},
                 {3, "&media=video_audio"}, {7, "&media=video_audio_data"}, {0, ""}};
    // No camera is needed: BuildLiveRequest is run directly on a session filled by hand.
    LiveClientSession s;
    strcpy(s.Host, "10.1.2.3");
    s.Port = 80;
    s.Channel = 2;
    s.Cseq = 5;
    strcpy(s.Session, "S1");
    for (const Case& c : cases) {
        ASSERT_TRUE(BuildLiveRequest(&s, LiveAction::kPause, c.mask, 0));
        // Only the request line up to " HTTP/1.1" is compared.
        std::string line =
            std::string(s.Request).substr(0, std::string(s.Request).find(" HTTP/1.1"));
        EXPECT_EQ(line, std::string("GET http://10.1.2.3:80/livestream/2?action=pause") + c.media);
    }
}

}  // namespace
}  // namespace strevotest
