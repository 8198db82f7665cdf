// Streams from the simulated camera in every transport and framing.
#include <gtest/gtest.h>

#include <string>

#include "live_fixture.h"
#include "platform/clock.h"
#include "platform/socket.h"
#include "rtp/rtp_receiver.h"

namespace strevotest {
namespace {

using namespace strevo;

constexpr size_t kVideoPackets = 60;
constexpr size_t kAudioPackets = 12;

struct TransportCase {
    const char* name;
    const char* trans;
    camsim::Framing framing;
    bool extras;
    int32_t framingSeen;
};

class LiveStreamTest : public ::testing::TestWithParam<TransportCase> {};

TEST_P(LiveStreamTest, PayloadsArriveInOrder) {
    const TransportCase& c = GetParam();
    camsim::Options options = CameraOptions();
    options.framing = c.framing;
    options.rtpExtras = c.extras;
    options.dataMessages = true;
    camsim::CameraSim camera(options);
    ASSERT_TRUE(camera.Start());
    Recorder rec;
    ASSERT_EQ(rec.Start(StreamUrl(camera, c.trans)), 0);
    EXPECT_EQ(rec.session->Framing, c.framingSeen);
    ASSERT_TRUE(rec.WaitForPackets(0, kVideoPackets));
    ASSERT_TRUE(rec.WaitForPackets(1, kAudioPackets));
    ASSERT_EQ(LiveClient_Stop(rec.session), 0);

    const bool udp = std::string(c.trans) == "udp";
    for (int kind : {0, 1}) {
        ExpectDeliveredInOrder(rec.Packets(kind), camera.Sent(kind), udp);
    }
    // Data messages reach the data callback only over TCP, where one
    // receiver carries all three media.
    if (std::string(c.trans) == "tcp") {
        EXPECT_FALSE(rec.Packets(2).empty());
    }
    EXPECT_EQ(rec.Statuses().back(), LIVE_STATUS_STOPPED);
}

INSTANTIATE_TEST_SUITE_P(
    Transports, LiveStreamTest,
    ::testing::Values(
        TransportCase{"dollar", "tcp", camsim::Framing::kDollar, false, LIVE_FRAMING_INTERLEAVED},
        TransportCase{"private", "tcp", camsim::Framing::kPrivate, false, LIVE_FRAMING_PRIVATE},
        TransportCase{"udp", "udp", camsim::Framing::kDollar, false, LIVE_FRAMING_RTP},
        TransportCase{"dollar with RTP extras", "tcp", camsim::Framing::kDollar, true,
                      LIVE_FRAMING_INTERLEAVED},
        TransportCase{"udp with RTP extras", "udp", camsim::Framing::kDollar, true,
                      LIVE_FRAMING_RTP}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

struct FaultCase {
    const char* name;
    const char* trans;
    camsim::Framing framing;
    camsim::Fault fault;
    bool streamGoesOn;  // else the link is lost
};

class LiveFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(LiveFaultTest, FaultEndsTheStreamOrIsDropped) {
    const FaultCase& c = GetParam();
    camsim::Options options = CameraOptions();
    options.framing = c.framing;
    options.fault = c.fault;
    options.faultAfter = 10;
    camsim::CameraSim camera(options);
    ASSERT_TRUE(camera.Start());
    Recorder rec;
    ASSERT_EQ(rec.Start(StreamUrl(camera, c.trans)), 0);
    if (c.streamGoesOn) {
        EXPECT_TRUE(rec.WaitForPackets(0, 40)) << c.name;
        LiveClient_Stop(rec.session);
        EXPECT_EQ(rec.Statuses().back(), LIVE_STATUS_STOPPED) << c.name;
        ExpectDeliveredInOrder(rec.Packets(0), camera.Sent(0), std::string(c.trans) == "udp");
    } else {
        // Each receiver ends by itself: one over TCP, video and audio over UDP.
        const size_t receivers = std::string(c.trans) == "udp" ? 2 : 1;
        EXPECT_TRUE(rec.WaitForStatus(LIVE_STATUS_LINK_LOST, kEventWaitMs, receivers)) << c.name;
        EXPECT_LE(rec.Packets(0).size() + rec.Packets(1).size(), 10u) << c.name;
        LiveClient_Stop(rec.session);
        // The receiver ended by itself; the stop reports nothing more.
        EXPECT_EQ(rec.Statuses().back(), LIVE_STATUS_LINK_LOST) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LiveFaultTest,
    ::testing::Values(
        FaultCase{"silence_tcp", "tcp", camsim::Framing::kDollar, camsim::Fault::kSilence, false},
        FaultCase{"silence_udp", "udp", camsim::Framing::kDollar, camsim::Fault::kSilence, false},
        FaultCase{"drop", "tcp", camsim::Framing::kPrivate, camsim::Fault::kDrop, false},
        FaultCase{"huge_private_length", "tcp", camsim::Framing::kPrivate,
                  camsim::Fault::kHugeLength, false},
        FaultCase{"short_dollar_length", "tcp", camsim::Framing::kDollar,
                  camsim::Fault::kShortLength, true},
        FaultCase{"short_private_length", "tcp", camsim::Framing::kPrivate,
                  camsim::Fault::kShortLength, true},
        FaultCase{"bad_rtp_header", "tcp", camsim::Framing::kDollar, camsim::Fault::kBadRtpHeader,
                  true},
        FaultCase{"short_datagram", "udp", camsim::Framing::kDollar, camsim::Fault::kShortDatagram,
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

// All media paused: the camera sends nothing, and the receiver waits well
// past its silence limit without losing the link; a resume brings media back.
TEST(LiveStream, PausedReceiverDoesNotTimeOut) {
    for (const char* trans : {"tcp", "udp"}) {
        camsim::CameraSim camera(CameraOptions());
        ASSERT_TRUE(camera.Start());
        Recorder rec;
        ASSERT_EQ(rec.Start(StreamUrl(camera, trans)), 0);
        ASSERT_TRUE(rec.WaitForPackets(0, 5));
        ASSERT_EQ(LiveClient_Pause(rec.session, 7), 0) << trans;
        EXPECT_EQ(rec.session->MainReceiver->State.load(), RTP_RX_PAUSED);
        plat::SleepMs(4 * kShortSilenceMs);
        EXPECT_FALSE(rec.WaitForStatus(LIVE_STATUS_LINK_LOST, 1)) << trans;
        size_t before = rec.Packets(0).size();
        ASSERT_EQ(LiveClient_Resume(rec.session, 7), 0) << trans;
        EXPECT_EQ(rec.session->MainReceiver->State.load(), RTP_RX_RUNNING);
        EXPECT_TRUE(rec.WaitForPackets(0, before + 10)) << trans;
        EXPECT_FALSE(rec.WaitForStatus(LIVE_STATUS_LINK_LOST, 1)) << trans;
    }
}

TEST(LiveStream, PausingOneMediumOverTcpKeepsTheReceiverRunning) {
    camsim::CameraSim camera(CameraOptions());
    ASSERT_TRUE(camera.Start());
    Recorder rec;
    ASSERT_EQ(rec.Start(StreamUrl(camera, "tcp")), 0);
    ASSERT_EQ(LiveClient_Pause(rec.session, LIVE_MEDIA_AUDIO), 0);
    EXPECT_EQ(rec.session->AudioState, LIVE_MEDIA_PAUSED);
    EXPECT_EQ(rec.session->MainReceiver->State.load(), RTP_RX_RUNNING);
    ASSERT_EQ(LiveClient_Pause(rec.session, LIVE_MEDIA_VIDEO | LIVE_MEDIA_DATA), 0);
    EXPECT_EQ(rec.session->MainReceiver->State.load(), RTP_RX_PAUSED);
}

// The receive time-out as the camera meets it: ten seconds unless set.
TEST(LiveStream, SilenceTimeoutIsTenSecondsUnlessSet) {
    LiveClientSession* fresh = nullptr;
    ASSERT_EQ(LiveClient_Create(nullptr, &fresh), 0);
    EXPECT_EQ(fresh->SilenceTimeoutMs, 10000u);
    LiveClient_Destroy(fresh);
}

// The limit set is the limit the receiver keeps: the link is lost after
// it, not sooner. A limit well above the fixture's short one shows that
// without waiting the full ten seconds.
TEST(LiveStream, SilenceAsLongAsTheLimitLosesTheLink) {
    constexpr uint32_t kLimitMs = 1500;
    camsim::CameraSim camera(SilentCameraOptions(5));
    ASSERT_TRUE(camera.Start());
    Recorder rec;
    ASSERT_EQ(LiveClient_SetSilenceTimeout(rec.session, kLimitMs), 0);
    ASSERT_EQ(rec.Start(StreamUrl(camera, "tcp")), 0);
    EXPECT_EQ(rec.session->MainReceiver->SilenceTimeoutMs, kLimitMs);
    uint64_t begin = plat::MonotonicMs();
    ASSERT_TRUE(rec.WaitForStatus(LIVE_STATUS_LINK_LOST, 20000));
    EXPECT_GE(plat::MonotonicMs() - begin, kLimitMs * 9 / 10);
}

// Each UDP start binds the next pair 4 ports up; a taken pair is skipped,
// and what is advertised is always what was bound.
TEST(LiveStream, UdpStartsBindPortsFourApart) {
    camsim::CameraSim camera(CameraOptions());
    ASSERT_TRUE(camera.Start());
    Recorder first;
    ASSERT_EQ(first.Start(StreamUrl(camera, "udp")), 0);
    const uint16_t p1 = first.session->MainReceiver->ClientPort;
    Recorder second;
    ASSERT_EQ(second.Start(StreamUrl(camera, "udp")), 0);
    EXPECT_EQ(second.session->MainReceiver->ClientPort, p1 + 4);
    EXPECT_EQ(second.session->AudioReceiver->ClientPort, p1 + 6);

    plat::SocketLayerStart();
    plat::UdpSocket taken;
    ASSERT_TRUE(taken.Open());
    ASSERT_TRUE(taken.Bind(plat::Endpoint{0, uint16_t(p1 + 8)}));
    Recorder third;
    ASSERT_EQ(third.Start(StreamUrl(camera, "udp")), 0);
    const uint16_t p3 = third.session->MainReceiver->ClientPort;
    EXPECT_NE(p3, p1 + 8);
    EXPECT_EQ(p1 % 2, 0);
    EXPECT_EQ(p3 % 2, 0);
    EXPECT_EQ(third.session->AudioReceiver->ClientPort, p3 + 2);
    ASSERT_TRUE(camera.WaitForRequests(3, kEventWaitMs));
    EXPECT_NE(camera.Requests()[2].find("client_port=" + std::to_string(p3) + "-" +
                                        std::to_string(p3 + 1)),
              std::string::npos);
    EXPECT_TRUE(third.WaitForPackets(0, 5));
    taken.Close();
    plat::SocketLayerStop();
}

TEST(LiveStream, HostNamesAreResolved) {
    camsim::CameraSim camera(CameraOptions());
    ASSERT_TRUE(camera.Start());
    Recorder recorder;
    std::string url = StreamUrl(camera, "tcp");
    url.replace(url.find("127.0.0.1"), 9, "localhost");
    ASSERT_EQ(recorder.Start(url), 0);
    EXPECT_TRUE(recorder.WaitForPackets(0, 5));
}

TEST(LiveStream, RestartAfterStopStreamsAgain) {
    camsim::CameraSim camera(CameraOptions());
    ASSERT_TRUE(camera.Start());
    Recorder rec;
    ASSERT_EQ(rec.Start(StreamUrl(camera, "tcp")), 0);
    EXPECT_EQ(rec.Start(StreamUrl(camera, "tcp")), LIVE_ERR_STARTED);
    ASSERT_TRUE(rec.WaitForPackets(0, 5));
    ASSERT_EQ(LiveClient_Stop(rec.session), 0);
    size_t before = rec.Packets(0).size();
    ASSERT_EQ(rec.Start(StreamUrl(camera, "tcp")), 0);
    EXPECT_EQ(rec.session->Cseq, 2);
    EXPECT_TRUE(rec.WaitForPackets(0, before + 5));
}

// The camera's answer is read in pieces: a connect takes its reply in a
// receive or two (read a byte per receive, it would take one per byte, each a
// round trip to Wine's server there), and the stream bytes that come in the same
// pieces reach the receiver, so a camera that sends its reply and the
// stream's first packets together loses nothing. The reply arrives in one
// piece on loopback; a second receive is allowed for a reply that the network
// hands over in two.
constexpr uint64_t kReceivesPerPlayReply = 2;
constexpr size_t kPacketsSeen = 40;

struct ReplyPiecesCase {
    const char* name;
    camsim::Framing framing;
    int packetsWithReply;  // 0: the reply goes out alone
};

class LiveReplyPieces : public ::testing::TestWithParam<ReplyPiecesCase> {};

TEST_P(LiveReplyPieces, TheReplyTakesFewReceivesAndEveryPacketAfterItArrives) {
    const ReplyPiecesCase& c = GetParam();
    camsim::Options options = CameraOptions();
    options.framing = c.framing;
    options.packetsWithReply = c.packetsWithReply;
    camsim::CameraSim camera(options);
    ASSERT_TRUE(camera.Start());
    Recorder rec;
    ASSERT_EQ(rec.Start(StreamUrl(camera, "tcp")), 0);
    EXPECT_GE(rec.session->ReplyReceives, 1u);
    EXPECT_LE(rec.session->ReplyReceives, kReceivesPerPlayReply);
    ASSERT_TRUE(rec.WaitForPackets(0, kPacketsSeen));
    ASSERT_EQ(LiveClient_Stop(rec.session), 0);
    // From the first packet on: the stream's parameter sets and its first
    // picture come first, and none of it may be lost.
    ExpectDeliveredInOrder(rec.Packets(0), camera.Sent(0), false);
    ExpectDeliveredInOrder(rec.Packets(1), camera.Sent(1), false);
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, LiveReplyPieces,
    ::testing::Values(ReplyPiecesCase{"ReplyAlone", camsim::Framing::kDollar, 0},
                      ReplyPiecesCase{"ReplyWithOnePacket", camsim::Framing::kDollar, 1},
                      ReplyPiecesCase{"ReplyWithTwelvePackets", camsim::Framing::kDollar, 12},
                      ReplyPiecesCase{"PrivateReplyWithTwelvePackets", camsim::Framing::kPrivate,
                                      12}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace strevotest
