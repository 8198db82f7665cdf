// A live UDP stream takes its datagrams from the camera alone: another host
// sending to the stream's ports reaches neither callback, ends nothing and is
// counted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "live_fixture.h"
#include "platform/clock.h"
#include "platform/socket.h"
#include "rtp/rtp_receiver.h"

namespace strevotest {
namespace {

using namespace strevo;

constexpr uint8_t kMark[] = {'F', 'O', 'R', 'E', 'I', 'G', 'N'};

// An RTP packet of the payload type whose payload is the mark.
std::vector<uint8_t> ForeignPacket(uint8_t payloadType, uint16_t sequence) {
    std::vector<uint8_t> packet = {
        0x80, payloadType, uint8_t(sequence >> 8), uint8_t(sequence), 0, 0, 0x10, 0, 1, 2, 3, 4};
    packet.insert(packet.end(), std::begin(kMark), std::end(kMark));
    return packet;
}

bool Marked(const Packet& p) {
    return p.payload == std::vector<uint8_t>(std::begin(kMark), std::end(kMark));
}

// Waits until the session counted at least count foreign datagrams.
bool WaitForForeign(const LiveClientSession* s, uint32_t count) {
    const uint64_t deadline = plat::MonotonicMs() + kEventWaitMs;
    while (s->ForeignDatagrams.load() < count) {
        if (plat::MonotonicMs() > deadline) return false;
        plat::SleepMs(1);
    }
    return true;
}

class SocketLayer {
public:
    SocketLayer() : started_(plat::SocketLayerStart()) {}
    ~SocketLayer() {
        if (started_) plat::SocketLayerStop();
    }

private:
    bool started_;
};

// The intruders: another loopback host, and another port of the camera's
// own address, once the camera's first datagrams have arrived (under Wine a
// socket on 127.0.0.2 sends from 127.0.0.1, and only its port tells it).
TEST(UdpSenders, OnlyTheCamerasDatagramsReachTheStream) {
    SocketLayer layer;
    camsim::CameraSim camera(CameraOptions());
    ASSERT_TRUE(camera.Start());
    Recorder rec;
    ASSERT_EQ(rec.Start(StreamUrl(camera, "udp")), 0);
    ASSERT_TRUE(rec.WaitForPackets(0, 5));
    ASSERT_TRUE(rec.WaitForPackets(1, 2));
    const uint16_t ports[2] = {rec.session->MainReceiver->ClientPort,
                               rec.session->AudioReceiver->ClientPort};

    plat::UdpSocket otherHost, cameraHost;
    ASSERT_TRUE(otherHost.Open() && otherHost.Bind({plat::Ipv4(127, 0, 0, 2), 0}));
    ASSERT_TRUE(cameraHost.Open() && cameraHost.Bind({plat::kLoopback, 0}));
    constexpr uint16_t kRounds = 30;
    uint32_t sent = 0;
    for (uint16_t i = 0; i < kRounds; ++i) {
        for (int kind : {0, 1}) {
            const std::vector<uint8_t> packet = ForeignPacket(kind == 0 ? 96 : 97, i);
            const plat::Endpoint to{plat::kLoopback, ports[kind]};
            for (plat::UdpSocket* from : {&otherHost, &cameraHost}) {
                ASSERT_EQ(from->SendTo(packet.data(), packet.size(), to), int(packet.size()));
                // An empty datagram is no packet, but no end of the stream.
                ASSERT_EQ(from->SendTo(nullptr, 0, to), 0);
                sent += 2;
            }
        }
    }
    ASSERT_TRUE(WaitForForeign(rec.session, sent)) << rec.session->ForeignDatagrams.load();
    // The camera's pictures go on.
    const size_t seen = rec.Packets(0).size();
    ASSERT_TRUE(rec.WaitForPackets(0, seen + 20));
    ASSERT_EQ(LiveClient_Stop(rec.session), 0);

    EXPECT_EQ(rec.session->ForeignDatagrams.load(), sent);
    for (int kind : {0, 1}) {
        const std::vector<Packet> got = rec.Packets(kind);
        for (const Packet& p : got) ASSERT_FALSE(Marked(p)) << "kind " << kind;
        ExpectDeliveredInOrder(got, camera.Sent(kind), true);
    }
}

// Another host's datagrams do not keep a stream whose camera fell silent
// alive, nor reach it.
TEST(UdpSenders, AnotherHostNeitherFeedsNorKeepsASilentStream) {
    SocketLayer layer;
    camsim::CameraSim camera(SilentCameraOptions(12));
    ASSERT_TRUE(camera.Start());
    Recorder rec;
    ASSERT_EQ(rec.Start(StreamUrl(camera, "udp")), 0);
    ASSERT_TRUE(rec.WaitForPackets(0, 1));
    ASSERT_TRUE(rec.WaitForPackets(1, 1));
    plat::UdpSocket otherHost;
    ASSERT_TRUE(otherHost.Open() && otherHost.Bind({plat::Ipv4(127, 0, 0, 2), 0}));
    const uint16_t ports[2] = {rec.session->MainReceiver->ClientPort,
                               rec.session->AudioReceiver->ClientPort};
    // A datagram to each port every 20 ms, well inside the silence limit,
    // for up to ten limits: both receivers still end as silent.
    const uint64_t deadline = plat::MonotonicMs() + 10 * kShortSilenceMs;
    uint16_t sequence = 0;
    while (!rec.WaitForStatus(LIVE_STATUS_LINK_LOST, 20, 2) && plat::MonotonicMs() < deadline) {
        for (int kind : {0, 1}) {
            // A port whose receiver ended refuses; that is no failure here.
            const std::vector<uint8_t> packet = ForeignPacket(kind == 0 ? 96 : 97, sequence);
            otherHost.SendTo(packet.data(), packet.size(), {plat::kLoopback, ports[kind]});
        }
        ++sequence;
    }
    EXPECT_TRUE(rec.WaitForStatus(LIVE_STATUS_LINK_LOST, 0, 2));
    EXPECT_GT(rec.session->ForeignDatagrams.load(), 0u);
    ASSERT_EQ(LiveClient_Stop(rec.session), 0);
    for (int kind : {0, 1}) {
        const std::vector<Packet> got = rec.Packets(kind);
        for (const Packet& p : got) ASSERT_FALSE(Marked(p)) << "kind " << kind;
        ExpectDeliveredInOrder(got, camera.Sent(kind), true);
    }
}

}  // namespace
}  // namespace strevotest
