/*
 * Exercises the UDP wrapper over loopback. MakePair opens a receiver and a sender and binds both
 * to free loopback ports, and the tests send datagrams between them. They check the reported
 * sender, truncation of oversized datagrams, exact-fit buffers and timeouts. They also check that
 * a send to a closed port does not break later receives, that a bound port is refused to a second
 * socket, that closed sockets fail, that a failed receive clears the sender, and that a moved
 * socket keeps its port. A last test checks that the socket layer stays started until its last
 * matching stop.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/socket.h"
#include "socket_fixture.h"
#include "test_support.h"

namespace {

using UdpTest = SocketTest;

struct Pair {
    plat::UdpSocket receiver;
    plat::UdpSocket sender;
    plat::Endpoint to;
};

// Port 0 lets the system choose, so the receiver's LocalEndpoint gives the real address to send
// to. The sender is bound too, so its port is known before it sends.
void MakePair(Pair* pair) {
    ASSERT_TRUE(pair->receiver.Open());
    ASSERT_TRUE(pair->receiver.Bind({plat::kLoopback, 0}));
    pair->to = pair->receiver.LocalEndpoint();
    ASSERT_EQ(pair->to.address, plat::kLoopback);
    ASSERT_NE(pair->to.port, 0);
    ASSERT_TRUE(pair->sender.Open());
    ASSERT_TRUE(pair->sender.Bind({plat::kLoopback, 0}));
}

TEST_F(UdpTest, DatagramArrivesWithSender) {
    Pair pair;
    MakePair(&pair);
    const std::string text = "hello board";
    ASSERT_EQ(pair.sender.SendTo(text.data(), text.size(), pair.to), int(text.size()));
    char buffer[64];
    plat::Endpoint from;
    // Given an endpoint, RecvFrom fills it with the sender's address and port.
    int got = pair.receiver.RecvFrom(buffer, sizeof buffer, kLong, &from);
    ASSERT_EQ(got, int(text.size()));
    EXPECT_EQ(std::string(buffer, size_t(got)), text);
    EXPECT_EQ(from.address, plat::kLoopback);
    EXPECT_EQ(from.port, pair.sender.LocalEndpoint().port);
}

TEST_F(UdpTest, OversizedDatagramIsReportedAsTruncated) {
    Pair pair;
    MakePair(&pair);
    char big[100];
    std::memset(big, 'x', sizeof big);
    ASSERT_EQ(pair.sender.SendTo(big, sizeof big, pair.to), int(sizeof big));
    ASSERT_EQ(pair.sender.SendTo("ok", 2, pair.to), 2);
    char buffer[10];
    plat::Endpoint from;
    // The 100-byte datagram does not fit 10 bytes, so RecvFrom returns kSocketTruncated rather
    // than a byte count.
    EXPECT_EQ(pair.receiver.RecvFrom(buffer, sizeof buffer, kLong, &from), plat::kSocketTruncated);
    // The cut datagram still names its sender, so that a receiver can tell
    // whose it was; the buffer holds its beginning.
    EXPECT_EQ(from.address, plat::kLoopback);
    EXPECT_EQ(from.port, pair.sender.LocalEndpoint().port);
    EXPECT_EQ(std::memcmp(buffer, big, sizeof buffer), 0);
    // The cut datagram is gone; the next one is whole.
    ASSERT_EQ(pair.receiver.RecvFrom(buffer, sizeof buffer, kLong), 2);
    EXPECT_EQ(std::memcmp(buffer, "ok", 2), 0);
}

TEST_F(UdpTest, DatagramExactlyFillingBufferIsWhole) {
    Pair pair;
    MakePair(&pair);
    ASSERT_EQ(pair.sender.SendTo("0123456789", 10, pair.to), 10);
    char buffer[10];
    // Ten bytes into a ten-byte buffer is a whole read, not a truncation.
    EXPECT_EQ(pair.receiver.RecvFrom(buffer, sizeof buffer, kLong), 10);
}

TEST_F(UdpTest, WaitsTimeOutWhenNothingComes) {
    Pair pair;
    MakePair(&pair);
    char buffer[16];
    // Both forms of WaitReadable return 0 when nothing is queued and 1 once a datagram is waiting.
    // RecvFrom reports the same timeout as kSocketTimeout.
    EXPECT_EQ(pair.receiver.WaitReadable(0, 20000), 0);
    EXPECT_EQ(pair.receiver.WaitReadable(30), 0);
    EXPECT_EQ(pair.receiver.RecvFrom(buffer, sizeof buffer, 30), plat::kSocketTimeout);
    ASSERT_EQ(pair.sender.SendTo("x", 1, pair.to), 1);
    EXPECT_EQ(pair.receiver.WaitReadable(kLong), 1);
}

TEST_F(UdpTest, SendingToClosedPortDoesNotBreakLaterReceives) {
    Pair pair;
    MakePair(&pair);
    plat::UdpSocket gone;
    // Bind succeeds on a socket that was never opened, so it opens the socket itself when needed.
    ASSERT_TRUE(gone.Bind({plat::kLoopback, 0}));
    plat::Endpoint closed = gone.LocalEndpoint();
    gone.Close();
    // The send to the closed port still succeeds locally. The sender's next receive must then read
    // as a plain timeout, not as an error left behind by that send.
    ASSERT_EQ(pair.sender.SendTo("lost", 4, closed), 4);
    char buffer[16];
    EXPECT_EQ(pair.sender.RecvFrom(buffer, sizeof buffer, 50), plat::kSocketTimeout);
}

TEST_F(UdpTest, PortInUseIsRefusedWithoutReuse) {
    plat::UdpSocket first, second;
    ASSERT_TRUE(first.Bind({plat::kLoopback, 0}));
    // A second socket cannot bind the address and port the first holds.
    EXPECT_FALSE(second.Bind(first.LocalEndpoint()));
}

TEST_F(UdpTest, ClosedSocketFailsCleanly) {
    plat::UdpSocket socket;
    char buffer[4];
    EXPECT_FALSE(socket.IsOpen());
    // Every call on a socket that was never opened gives kSocketError, including RecvFrom with and
    // without a timeout.
    EXPECT_EQ(socket.SendTo("x", 1, {plat::kLoopback, 9}), plat::kSocketError);
    EXPECT_EQ(socket.RecvFrom(buffer, sizeof buffer), plat::kSocketError);
    EXPECT_EQ(socket.RecvFrom(buffer, sizeof buffer, 10), plat::kSocketError);
    EXPECT_EQ(socket.WaitReadable(10), plat::kSocketError);
}

// A receive that read no datagram names no sender, whatever the caller's
// endpoint held before, so that it is never taken for an earlier sender's.
TEST_F(UdpTest, NoDatagramLeavesTheSenderUnknown) {
    Pair pair;
    MakePair(&pair);
    plat::UdpSocket closed;
    char buffer[4];
    const plat::Endpoint earlier{plat::kLoopback, 8000};
    plat::Endpoint from = earlier;
    // Both the error and the timeout reset from, starting from a filled-in earlier endpoint each
    // time.
    EXPECT_EQ(closed.RecvFrom(buffer, sizeof buffer, &from), plat::kSocketError);
    EXPECT_EQ(from.address, 0u);
    from = earlier;
    EXPECT_EQ(pair.receiver.RecvFrom(buffer, sizeof buffer, 10, &from), plat::kSocketTimeout);
    EXPECT_EQ(from.address, 0u);
    EXPECT_EQ(from.port, 0u);
}

TEST_F(UdpTest, MovedSocketKeepsItsPort) {
    plat::UdpSocket first;
    ASSERT_TRUE(first.Bind({plat::kLoopback, 0}));
    uint16_t port = first.LocalEndpoint().port;
    plat::UdpSocket second(std::move(first));
    // The moved-from socket reports closed, and the new owner keeps the bound port.
    EXPECT_FALSE(first.IsOpen());
    EXPECT_EQ(second.LocalEndpoint().port, port);
}

}  // namespace

namespace {

// Start and Stop are counted: after two starts the layer needs two stops before it is released.
TEST(SocketLayerTest, StaysStartedUntilLastStop) {
    plat::SocketLayerStop();  // unmatched: must not release anything
    ASSERT_TRUE(plat::SocketLayerStart());
    ASSERT_TRUE(plat::SocketLayerStart());
    // One stop after two starts leaves the layer running, so Open still succeeds.
    plat::SocketLayerStop();
    plat::UdpSocket socket;
    EXPECT_TRUE(socket.Open());
    socket.Close();
    plat::SocketLayerStop();
    // Windows refuses sockets once the last user has stopped the layer.
    if (qxtest::kWindows) {
        EXPECT_FALSE(socket.Open());
    }
}

}  // namespace
