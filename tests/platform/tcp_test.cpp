/*
 * Exercises the TCP wrappers over loopback. Connect builds a listener on a free port, a client
 * connected to it and the accepted server end. The tests cover transfer in both directions and a
 * large send on a second thread while the main thread receives. They also cover peer close,
 * timeouts, Shutdown ending a blocked receive or send, handing the host socket out and back, and
 * failures on closed ports and unopened sockets. The SocketTest fixture starts the socket layer
 * before each test and stops it after.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/socket.h"
#include "platform/thread.h"
#include "socket_fixture.h"

namespace {

using TcpTest = SocketTest;

// Members are destroyed in reverse order: server first, then client, then listener.
struct Connection {
    plat::TcpListener listener;
    plat::TcpSocket client;
    plat::TcpSocket server;
};

// Port 0 asks the system for a free port, which LocalEndpoint then reports. Accept runs after
// Connect, so the pending connection waits in the listen queue until it is taken. A failed ASSERT
// leaves only this helper, not the calling test.
void Connect(Connection* c) {
    ASSERT_TRUE(c->listener.Listen({plat::kLoopback, 0}));
    plat::Endpoint at = c->listener.LocalEndpoint();
    ASSERT_NE(at.port, 0);
    ASSERT_TRUE(c->client.Connect(at, kLong));
    ASSERT_TRUE(c->listener.Accept(&c->server, kLong));
}

TEST_F(TcpTest, BytesFlowBothWays) {
    Connection c;
    Connect(&c);
    // Each end sees the other's port: the server's peer is the client's local port, and the
    // client's peer is the listening port.
    EXPECT_EQ(c.server.PeerEndpoint().port, c.client.LocalEndpoint().port);
    EXPECT_EQ(c.client.PeerEndpoint().port, c.listener.LocalEndpoint().port);
    const std::string request = "GET /status";
    ASSERT_EQ(c.client.SendAll(request.data(), request.size()), int(request.size()));
    char buffer[32] = {};
    // RecvExact returns only when all 11 requested bytes have arrived. The 32-byte buffer is
    // zeroed first.
    ASSERT_EQ(c.server.RecvExact(buffer, request.size(), kLong), int(request.size()));
    EXPECT_EQ(std::string(buffer, request.size()), request);
    ASSERT_EQ(c.server.SendAll("ok", 2), 2);
    ASSERT_EQ(c.client.RecvExact(buffer, 2, kLong), 2);
    EXPECT_EQ(std::memcmp(buffer, "ok", 2), 0);
}

TEST_F(TcpTest, LargeTransferArrivesWhole) {
    Connection c;
    Connect(&c);
    // A 1 MiB payload is sent from a second thread so the main thread can receive while the send
    // is still writing.
    std::string data(1 << 20, '\0');
    // i * 7 cut to a char gives a changing pattern, so lost or reordered chunks show up in the
    // final compare.
    for (size_t i = 0; i < data.size(); ++i) data[i] = char(i * 7);
    std::atomic<int> sent{0};
    plat::Thread sender;
    ASSERT_TRUE(sender.Start([&] { sent = c.client.SendAll(data.data(), data.size()); }));
    std::string got(data.size(), '\0');
    // Join follows the receive, so sent is read only after the sender's thread has ended.
    EXPECT_EQ(c.server.RecvExact(got.data(), got.size(), kLong), int(got.size()));
    sender.Join();
    EXPECT_EQ(sent.load(), int(data.size()));
    EXPECT_TRUE(got == data);
}

TEST_F(TcpTest, PeerCloseReadsAsZero) {
    Connection c;
    Connect(&c);
    ASSERT_EQ(c.client.SendAll("ab", 2), 2);
    c.client.Close();
    char buffer[8];
    // Only two bytes came before the close, so a RecvExact for four returns 0 rather than a
    // partial count, and a later Recv also reads 0.
    EXPECT_EQ(c.server.RecvExact(buffer, 4, kLong), 0);  // closed before all 4 came
    EXPECT_EQ(c.server.Recv(buffer, sizeof buffer, kLong), 0);
}

TEST_F(TcpTest, ReceiveTimesOutWhenPeerIsSilent) {
    Connection c;
    Connect(&c);
    char buffer[8];
    // With nothing pending, WaitReadable returns 0 while Recv reports kSocketTimeout. After one
    // byte, a RecvExact for two still times out because the second byte never comes.
    EXPECT_EQ(c.server.WaitReadable(30), 0);
    EXPECT_EQ(c.server.Recv(buffer, sizeof buffer, 30), plat::kSocketTimeout);
    ASSERT_EQ(c.client.SendAll("a", 1), 1);
    EXPECT_EQ(c.server.RecvExact(buffer, 2, 50), plat::kSocketTimeout);
}

TEST_F(TcpTest, ShutdownWakesBlockedReceive) {
    Connection c;
    Connect(&c);
    std::atomic<int> result{1};
    std::atomic<bool> started{false};
    plat::Thread reader;
    ASSERT_TRUE(reader.Start([&] {
        char buffer[8];
        started = true;
        result = c.server.Recv(buffer, sizeof buffer, 20000);
    }));
    // Waits up to about a second for the reader to start, then lets it block. The 20 s receive
    // limit means a pass comes from Shutdown, not from the timeout.
    for (int i = 0; i < 1000 && !started; ++i) plat::SleepMs(1);
    plat::SleepMs(50);  // let the reader block
    c.server.Shutdown();
    reader.Join();
    // The result must be end-of-stream or an error, never a timeout.
    EXPECT_LE(result.load(), 0);
    EXPECT_NE(result.load(), plat::kSocketTimeout);
}

// A peer that never reads: the bounded send gives up within its limit, and
// a shutdown from another thread ends a send that waits for room at once.
TEST_F(TcpTest, BoundedSendStopsAtItsLimitAndAtAShutdown) {
    Connection c;
    Connect(&c);
    // 64 MiB to a peer that never reads cannot all be taken, so SendAll has to wait for room.
    std::string big(64 * 1024 * 1024, 'x');
    uint64_t begin = plat::MonotonicMs();
    // The 200 ms limit covers the whole SendAll, which must end well inside kLong.
    EXPECT_EQ(c.client.SendAll(big.data(), big.size(), 200), plat::kSocketTimeout);
    EXPECT_LT(plat::MonotonicMs() - begin, uint64_t(kLong));
    std::atomic<int> result{1};
    plat::Thread sender;
    ASSERT_TRUE(sender.Start([&] { result = c.client.SendAll(big.data(), big.size(), kLong); }));
    // Whether the send already waits for room or has yet to start, it ends.
    c.client.Shutdown();
    // After the Shutdown the sender ends with kSocketError, not kSocketTimeout, even though its
    // own limit is kLong.
    sender.Join();
    EXPECT_EQ(result.load(), plat::kSocketError);
}

// The host socket handed out as a number is the same connection when taken back.
TEST_F(TcpTest, ReleasedSocketCanBeAdoptedAgain) {
    Connection c;
    Connect(&c);
    // Release hands out the host socket and leaves the wrapper closed. -1 would mean there was no
    // socket to hand out.
    intptr_t number = c.client.Release();
    EXPECT_FALSE(c.client.IsOpen());
    EXPECT_NE(number, -1);
    plat::TcpSocket again;
    again.Adopt(number);
    ASSERT_EQ(again.SendAll("hi", 2, kLong), 2);
    char buffer[2] = {};
    ASSERT_EQ(c.server.RecvExact(buffer, 2, kLong), 2);
    EXPECT_EQ(std::string(buffer, 2), "hi");
}

TEST_F(TcpTest, ConnectToClosedPortFails) {
    plat::Endpoint closed;
    {
        // The inner scope destroys the listener, so its port is known but nothing listens on it.
        plat::TcpListener listener;
        ASSERT_TRUE(listener.Listen({plat::kLoopback, 0}));
        closed = listener.LocalEndpoint();
    }
    plat::TcpSocket client;
    EXPECT_FALSE(client.Connect(closed, kLong));
    // A failed connect leaves the socket closed.
    EXPECT_FALSE(client.IsOpen());
}

TEST_F(TcpTest, AcceptTimesOutWithoutClient) {
    plat::TcpListener listener;
    ASSERT_TRUE(listener.Listen({plat::kLoopback, 0}));
    plat::TcpSocket server;
    // With no client, Accept gives up after 30 ms and leaves server closed.
    EXPECT_FALSE(listener.Accept(&server, 30));
    EXPECT_FALSE(server.IsOpen());
}

TEST_F(TcpTest, UnconnectedSocketFailsCleanly) {
    plat::TcpSocket socket;
    char buffer[4];
    // Every call on a socket that was never opened returns kSocketError, and Shutdown simply
    // returns. A listener that never listened refuses Accept.
    EXPECT_EQ(socket.SendAll("x", 1), plat::kSocketError);
    EXPECT_EQ(socket.Recv(buffer, sizeof buffer, 10), plat::kSocketError);
    EXPECT_EQ(socket.RecvExact(buffer, sizeof buffer, 10), plat::kSocketError);
    EXPECT_EQ(socket.WaitReadable(10), plat::kSocketError);
    socket.Shutdown();
    plat::TcpListener listener;
    EXPECT_FALSE(listener.Accept(&socket, 10));
}

}  // namespace
