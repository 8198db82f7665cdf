/*
 * Drives the RTP receiver over a real loopback TCP pair and over UDP sockets. Each TCP test
 * creates a receiver on the client end, sets its mode, framing, status callback and silence
 * timeout, and only then starts it. The test writes frames from the camera end, either
 * '$'-interleaved (channel byte plus a 16-bit length) or private (an 8-byte head whose bytes 4–7
 * hold the length). Payloads and statuses land in a mutex-guarded Sink whose condition variable
 * lets each test wait with a bound. The UDP tests cover datagram mode, bind failure, and how the
 * receiver filters senders through PeerAddress, PeerPort and the Foreign counter.
 */
#include "rtp/rtp_receiver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <initializer_list>
#include <iterator>
#include <mutex>
#include <vector>

#include "platform/socket.h"

namespace strevo {
namespace {

// Bounds every wait that should succeed, so a broken receiver fails the test instead of hanging
// it.
constexpr uint32_t kWaitMs = 10000;

// Collects everything the receiver hands out, in arrival order. Each callback copies the bytes
// into its own vector under the lock, then wakes any waiter.
struct Sink {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::vector<uint8_t>> video, audio;
    std::vector<uint32_t> videoTimes;
    std::vector<int32_t> statuses;

    // Owner is the &sink given at creation. The timestamp is kept beside each video payload so
    // tests can check it was carried through.
    static int OnVideo(const uint8_t* p, int32_t n, uint32_t ts, void* owner) {
        auto* s = static_cast<Sink*>(owner);
        std::lock_guard<std::mutex> guard(s->lock);
        s->video.emplace_back(p, p + n);
        s->videoTimes.push_back(ts);
        s->changed.notify_all();
        return 0;
    }
    static int OnAudio(const uint8_t* p, int32_t n, uint32_t ts, void* owner) {
        auto* s = static_cast<Sink*>(owner);
        std::lock_guard<std::mutex> guard(s->lock);
        s->audio.emplace_back(p, p + n);
        s->changed.notify_all();
        return 0;
    }
    // Statuses are kept in order, so tests can assert that exactly one status arrived and which
    // one it was.
    static int OnStatus(void* owner, int32_t status) {
        auto* s = static_cast<Sink*>(owner);
        std::lock_guard<std::mutex> guard(s->lock);
        s->statuses.push_back(status);
        s->changed.notify_all();
        return 0;
    }
    // Returns false on timeout so an ASSERT stops the test. After it returns true, the first n
    // entries are in place.
    bool WaitVideo(size_t n) {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::milliseconds(kWaitMs),
                                [&] { return video.size() >= n; });
    }
    // Waits for any status at all. Tests then compare the whole list to check that no second
    // status followed.
    bool WaitStatus() {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::milliseconds(kWaitMs),
                                [&] { return !statuses.empty(); });
    }
};

// A connected loopback pair: the camera's end and the receiver's end.
class RtpReceiverTest : public ::testing::Test {
protected:
    // The socket layer must be up before any socket call. Listening on port 0 lets the system pick
    // a free port, which LocalEndpoint then reports to the connecting client.
    void SetUp() override {
        ASSERT_TRUE(plat::SocketLayerStart());
        ASSERT_TRUE(listener.Listen(plat::Endpoint{plat::kLoopback, 0}));
        ASSERT_TRUE(client.Connect(listener.LocalEndpoint(), kWaitMs));
        ASSERT_TRUE(listener.Accept(&camera, kWaitMs));
    }
    // The receiver is freed first, because it reads from client. Tests that free it themselves set
    // receiver to nullptr so it is not freed twice here.
    void TearDown() override {
        if (receiver) RtpReceiver_Free(receiver);
        camera.Close();
        plat::SocketLayerStop();
    }
    // The fields must be set between create and Start. The default 10-second silence limit keeps
    // the timeout out of ordinary tests; only the silence test passes 200 ms.
    void StartReceiver(int32_t framing, uint32_t silenceMs = 10000) {
        ASSERT_EQ(
            RtpReceiver_CreateTcp(&receiver, &client, Sink::OnVideo, Sink::OnAudio, nullptr, &sink),
            0);
        receiver->Mode = RTP_RX_STREAM;
        receiver->Framing = framing;
        receiver->StatusFn = Sink::OnStatus;
        receiver->SilenceTimeoutMs = silenceMs;
        ASSERT_EQ(RtpReceiver_Start(receiver), 0);
    }
    // Every byte must go out in one call, or the framing the test builds would be cut.
    void Send(const std::vector<uint8_t>& bytes) {
        ASSERT_EQ(camera.SendAll(bytes.data(), bytes.size()), int(bytes.size()));
    }
    // Head and body are copied into a vector sized once: growing a vector
    // made from a short initializer list trips GCC 12's -Warray-bounds.
    static std::vector<uint8_t> Joined(std::initializer_list<uint8_t> head,
                                       const std::vector<uint8_t>& body) {
        std::vector<uint8_t> out(head.size() + body.size());
        // The inner copy returns the position just past the head, which is where the body is
        // written.
        std::copy(body.begin(), body.end(), std::copy(head.begin(), head.end(), out.begin()));
        return out;
    }
    // Builds a 12-byte header: 0x80, the payload type, sequence 7, the timestamp big-endian
    // (0x00ABCDEF becomes 00 AB CD EF), then SSRC 1.
    static std::vector<uint8_t> Rtp(uint8_t pt, uint32_t ts, const std::vector<uint8_t>& payload) {
        return Joined({0x80, pt, 0, 7, uint8_t(ts >> 24), uint8_t(ts >> 16), uint8_t(ts >> 8),
                       uint8_t(ts), 0, 0, 0, 1},
                      payload);
    }
    static std::vector<uint8_t> Dollar(const std::vector<uint8_t>& rtp) {
        // Channel 0, then the RTP packet's size as a big-endian 16-bit length.
        return Joined({'$', 0, uint8_t(rtp.size() >> 8), uint8_t(rtp.size())}, rtp);
    }

    plat::TcpListener listener;
    plat::TcpSocket client;
    plat::TcpSocket camera;
    // Stays nullptr until StartReceiver succeeds, so TearDown frees only a receiver that exists.
    RtpReceiver* receiver = nullptr;
    Sink sink;
};

TEST_F(RtpReceiverTest, DollarFrameGivesOneVideoPacketWithItsTimeStamp) {
    StartReceiver(LIVE_FRAMING_INTERLEAVED);
    std::vector<uint8_t> payload = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::vector<uint8_t> frame = Dollar(Rtp(96, 0x00ABCDEF, payload));
    // Checks the length the test relies on: 12 header bytes + 12 payload bytes = 24 = 0x18.
    ASSERT_EQ(frame[3], 0x18);
    Send(frame);
    ASSERT_TRUE(sink.WaitVideo(1));
    EXPECT_EQ(sink.video[0], payload);
    EXPECT_EQ(sink.videoTimes[0], 0x00ABCDEFu);
}

TEST_F(RtpReceiverTest, PrivateHeaderTakesItsLengthFromBytesFourToSeven) {
    StartReceiver(LIVE_FRAMING_PRIVATE);
    std::vector<uint8_t> rtp = Rtp(102, 5, {9, 9, 9});
    // The first four bytes play no part in the length. Bytes 4–7 carry rtp.size(), which is 12 + 3
    // = 15 and fits in the low byte.
    std::vector<uint8_t> frame = {0xDE, 0xAD, 0xBE, 0xEF, 0, 0, 0, uint8_t(rtp.size())};
    frame.insert(frame.end(), rtp.begin(), rtp.end());
    Send(frame);
    ASSERT_TRUE(sink.WaitVideo(1));
    EXPECT_EQ(sink.video[0], (std::vector<uint8_t>{9, 9, 9}));
}

// Each bad frame is dropped whole, and the receiver still finds the next frame boundary. The audio
// and video packets sent last are the only ones delivered, and no status is raised.
TEST_F(RtpReceiverTest, UnknownPayloadTypesAndShortLengthsAreDroppedWithoutLosingTheFraming) {
    StartReceiver(LIVE_FRAMING_INTERLEAVED);
    Send(Dollar(Rtp(72, 1, {0xEE, 0xEE})));                        // no medium
    // The length 8 is honoured (eight bytes follow), but eight bytes are shorter than the 12-byte
    // header.
    Send({'$', 0, 0, 8, 0x80, 96, 0, 0, 0, 0, 0, 0});              // shorter than a header
    Send({'$', 0, 0, 0});                                          // empty
    Send(Dollar({0x8F, 96, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2}));  // CSRCs past the end
    Send(Dollar(Rtp(97, 2, {0xA0})));
    Send(Dollar(Rtp(96, 3, {0xB0})));
    ASSERT_TRUE(sink.WaitVideo(1));
    EXPECT_EQ(sink.video, (std::vector<std::vector<uint8_t>>{{0xB0}}));
    EXPECT_EQ(sink.audio, (std::vector<std::vector<uint8_t>>{{0xA0}}));
    EXPECT_TRUE(sink.statuses.empty());
}

// More than the receiver reads ahead at once, sent in one piece: packets
// that straddle its store come whole and in order.
TEST_F(RtpReceiverTest, BurstLargerThanTheReadAheadArrivesWholeAndInOrder) {
    StartReceiver(LIVE_FRAMING_INTERLEAVED);
    std::vector<std::vector<uint8_t>> payloads;
    std::vector<uint8_t> wire;
    for (int i = 0; i < 400; ++i) {
        // Sizes vary from 1 to 1400 bytes. For example, i = 1 gives 978 bytes and i = 2 gives 1 +
        // 1954 % 1400 = 555. Each payload is filled with i's low byte, so packets stay
        // distinguishable.
        std::vector<uint8_t> payload(size_t(1 + (i * 977) % 1400), uint8_t(i));
        const std::vector<uint8_t> frame = Dollar(Rtp(96, uint32_t(i), payload));
        wire.insert(wire.end(), frame.begin(), frame.end());
        payloads.push_back(std::move(payload));
    }
    Send(wire);
    ASSERT_TRUE(sink.WaitVideo(payloads.size()));
    EXPECT_EQ(sink.video, payloads);
    EXPECT_TRUE(sink.statuses.empty());
}

TEST_F(RtpReceiverTest, PrivateLengthBeyondTheBufferEndsWithLinkLost) {
    StartReceiver(LIVE_FRAMING_PRIVATE);
    // A length of 0x7FFFFFF0 can't be buffered. The receiver reports a lost link and closes its
    // connection instead of waiting for the bytes.
    Send({0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xF0});
    ASSERT_TRUE(sink.WaitStatus());
    EXPECT_EQ(sink.statuses, (std::vector<int32_t>{LIVE_STATUS_LINK_LOST}));
    EXPECT_TRUE(sink.video.empty());
    EXPECT_FALSE(client.IsOpen());  // the receiver closed the connection it read
}

TEST_F(RtpReceiverTest, ClosedConnectionEndsWithLinkLost) {
    StartReceiver(LIVE_FRAMING_INTERLEAVED);
    // The frame declares 40 bytes, but only one arrives before the camera closes.
    Send({'$', 0, 0, 40, 0x80});  // a frame cut short by the close
    camera.Close();
    ASSERT_TRUE(sink.WaitStatus());
    EXPECT_EQ(sink.statuses, (std::vector<int32_t>{LIVE_STATUS_LINK_LOST}));
}

TEST_F(RtpReceiverTest, FreeReportsStoppedBeforeItReturns) {
    StartReceiver(LIVE_FRAMING_INTERLEAVED);
    // Free reports STOPPED to the status callback before it returns, so statuses can be read right
    // away. receiver is nulled so TearDown does not free it again.
    ASSERT_EQ(RtpReceiver_Free(receiver), 0);
    receiver = nullptr;
    EXPECT_EQ(sink.statuses, (std::vector<int32_t>{LIVE_STATUS_STOPPED}));
}

TEST_F(RtpReceiverTest, SilenceWhileRunningIsALostLink) {
    // No bytes are ever sent, so after 200 ms of silence the running receiver reports LINK_LOST.
    StartReceiver(LIVE_FRAMING_INTERLEAVED, 200);
    ASSERT_TRUE(sink.WaitStatus());
    EXPECT_EQ(sink.statuses, (std::vector<int32_t>{LIVE_STATUS_LINK_LOST}));
}

TEST_F(RtpReceiverTest, StateSetterRefusesUnknownStates) {
    StartReceiver(LIVE_FRAMING_INTERLEAVED);
    // States 4 and -1 are refused with the same code as a null receiver.
    EXPECT_EQ(RtpReceiver_SetState(receiver, 4), LIVE_ERR_NULL_ARG);
    EXPECT_EQ(RtpReceiver_SetState(receiver, -1), LIVE_ERR_NULL_ARG);
    EXPECT_EQ(RtpReceiver_SetState(nullptr, 1), LIVE_ERR_NULL_ARG);
    EXPECT_EQ(RtpReceiver_SetState(receiver, RTP_RX_PAUSED), 0);
}

TEST(RtpReceiverUdp, DatagramsShorterThanAHeaderAreDroppedAndTheStreamGoesOn) {
    ASSERT_TRUE(plat::SocketLayerStart());
    Sink sink;
    RtpReceiver* r = nullptr;
    // Local port 0 makes the receiver pick its own port, which it reports in ClientPort.
    ASSERT_EQ(RtpReceiver_CreateUdp(&r, 0, {0, 0}, Sink::OnVideo, &sink), 0);
    ASSERT_NE(r->ClientPort, 0);
    r->Mode = RTP_RX_DATAGRAM;
    r->Framing = LIVE_FRAMING_RTP;
    r->StatusFn = Sink::OnStatus;
    ASSERT_EQ(RtpReceiver_Start(r), 0);
    plat::UdpSocket camera;
    ASSERT_TRUE(camera.Open());
    plat::Endpoint to{plat::kLoopback, r->ClientPort};
    const uint8_t tiny[5] = {0x80, 96, 0, 0, 1};
    // Five bytes are shorter than a header. This datagram is dropped and the receiver keeps
    // reading.
    camera.SendTo(tiny, sizeof tiny, to);
    const uint8_t good[14] = {0x80, 96, 0, 1, 0, 0, 0, 5, 0, 0, 0, 1, 0x42, 0x43};
    camera.SendTo(good, sizeof good, to);
    ASSERT_TRUE(sink.WaitVideo(1));
    EXPECT_EQ(sink.video[0], (std::vector<uint8_t>{0x42, 0x43}));
    EXPECT_EQ(RtpReceiver_Free(r), 0);
    EXPECT_EQ(sink.statuses, (std::vector<int32_t>{LIVE_STATUS_STOPPED}));
    plat::SocketLayerStop();
}

TEST(RtpReceiverUdp, TakenPortIsABindFailureAndNothingIsKept) {
    ASSERT_TRUE(plat::SocketLayerStart());
    plat::UdpSocket taken;
    ASSERT_TRUE(taken.Open());
    ASSERT_TRUE(taken.Bind(plat::Endpoint{0, 0}));
    // A non-null sentinel shows that a failed create writes nullptr into the output.
    RtpReceiver* r = reinterpret_cast<RtpReceiver*>(1);
    // Binding to the port another socket already holds makes the create return 2.
    EXPECT_EQ(RtpReceiver_CreateUdp(&r, 0, {0, taken.LocalEndpoint().port}, nullptr, nullptr), 2);
    EXPECT_EQ(r, nullptr);
    plat::SocketLayerStop();
}

// A video packet of payload type 96 whose two payload bytes name its sender.
std::vector<uint8_t> MarkedPacket(uint8_t mark, uint8_t sequence) {
    // The sequence number goes into both the header's low sequence byte and the second payload
    // byte, so each delivery can be traced to its send.
    return {0x80, 96, 0, sequence, 0, 0, 0, 5, 0, 0, 0, 1, mark, sequence};
}

// The camera at 127.0.0.1: after its first datagram, datagrams from
// another port of its address (and so from any other address) never reach
// the callback and are counted; the camera's go on. (Under Wine a socket on
// 127.0.0.2 sends from 127.0.0.1, so the sockets here differ by port.)
TEST(RtpReceiverUdp, OnlyTheCamerasFirstPortIsTaken) {
    ASSERT_TRUE(plat::SocketLayerStart());
    Sink sink;
    std::atomic<uint32_t> foreign{0};
    RtpReceiver* r = nullptr;
    // The receiver's socket is bound on loopback with a system-chosen port.
    ASSERT_EQ(RtpReceiver_CreateUdp(&r, 0, {plat::kLoopback, 0}, Sink::OnVideo, &sink), 0);
    r->Mode = RTP_RX_DATAGRAM;
    r->Framing = LIVE_FRAMING_RTP;
    // Set before Start so the very first datagram is already filtered by address. Foreign counts
    // every datagram that is refused.
    r->PeerAddress = plat::kLoopback;
    r->Foreign = &foreign;
    ASSERT_EQ(RtpReceiver_Start(r), 0);
    const plat::Endpoint to{plat::kLoopback, r->ClientPort};
    plat::UdpSocket camera, other;
    ASSERT_TRUE(camera.Open() && camera.Bind({plat::kLoopback, 0}));
    ASSERT_TRUE(other.Open() && other.Bind({plat::kLoopback, 0}));
    const struct {
        plat::UdpSocket* from;
        uint8_t mark;
    } sends[] = {{&camera, 0xca}, {&other, 0xee}, {&other, 0xee}, {&camera, 0xca}, {&other, 0xee}};
    uint8_t sequence = 0;
    for (const auto& send : sends) {
        const std::vector<uint8_t> packet = MarkedPacket(send.mark, sequence++);
        ASSERT_EQ(send.from->SendTo(packet.data(), packet.size(), to), int(packet.size()));
    }
    // Sequence 5 from the camera brings the expected deliveries to three.
    const std::vector<uint8_t> last = MarkedPacket(0xca, sequence);
    ASSERT_EQ(camera.SendTo(last.data(), last.size(), to), int(last.size()));
    ASSERT_TRUE(sink.WaitVideo(3));
    EXPECT_EQ(RtpReceiver_Free(r), 0);
    const std::vector<std::vector<uint8_t>> expected = {{0xca, 0}, {0xca, 3}, {0xca, 5}};
    EXPECT_EQ(sink.video, expected);
    EXPECT_EQ(foreign.load(), 3u);
    plat::SocketLayerStop();
}

// Which senders a receiver takes, in order: another host is refused before
// the camera's first datagram too; that datagram fixes the camera's port.
TEST(RtpReceiverUdp, TakeSenderFollowsTheCamerasAddressThenItsPort) {
    const uint32_t cameraAddress = plat::Ipv4(192, 168, 1, 20);
    const struct {
        plat::Endpoint from;
        bool taken;
        uint16_t portAfter;
    } steps[] = {
        {{plat::Ipv4(192, 168, 1, 66), 6000}, false, 0},  // another host first
        {{cameraAddress, 6000}, true, 6000},              // the camera's first
        {{cameraAddress, 6000}, true, 6000},
        {{cameraAddress, 6001}, false, 6000},  // its address, not its port
        {{plat::Ipv4(192, 168, 1, 66), 6000}, false, 6000},
    };
    std::atomic<uint32_t> foreign{0};
    // A default receiver starts with PeerPort 0, which is what the first row expects after a
    // refusal.
    RtpReceiver r;
    r.PeerAddress = cameraAddress;
    r.Foreign = &foreign;
    // Tracks how many rows have been refused so far. Foreign must match it after every step, so
    // each refusal counts once.
    uint32_t refused = 0;
    for (size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_EQ(RtpReceiver_TakeSender(&r, steps[i].from), steps[i].taken) << i;
        EXPECT_EQ(r.PeerPort, steps[i].portAfter) << i;
        refused += steps[i].taken ? 0 : 1;
        EXPECT_EQ(foreign.load(), refused) << i;
    }
    // Without a camera address (as before a stream knows its camera) every
    // sender is taken and nothing is learnt.
    RtpReceiver open;
    // With no PeerAddress set, senders from different hosts and ports are all taken.
    EXPECT_TRUE(RtpReceiver_TakeSender(&open, {plat::Ipv4(10, 0, 0, 9), 4000}));
    EXPECT_TRUE(RtpReceiver_TakeSender(&open, {plat::kLoopback, 4002}));
    EXPECT_EQ(open.PeerPort, 0);
}

}  // namespace
}  // namespace strevo
