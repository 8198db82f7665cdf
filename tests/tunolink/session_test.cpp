// The session: a silent board, request framing, argument checks and the
// session's lifetime.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_fixture.h"
#include "cmd_client.h"

namespace {

using tltest::BoardTest;

TEST_F(BoardTest, SilentBoardGivesTransportFailureAfterOneDatagram) {
    board.InjectFaultFrom(1, {boardsim::Fault::kSilence, {}});
    int32_t value = 0x1234;
    EXPECT_EQ(QORA_Top_GetRggb(handle, &value), -3);
    EXPECT_EQ(value, 0x1234);
    EXPECT_EQ(board.ReceivedCount(), 1u);
}

TEST_F(BoardTest, RequestsAreFixedLengthWithNulPadding) {
    EXPECT_EQ(QORA_SendCmd(handle, "write 38 8e 0", 14), 0);    // 13 characters
    EXPECT_EQ(QORA_SendCmd(handle, "write 38 11 ab", 14), 0);   // exactly 14
    EXPECT_EQ(QORA_SendCmd(handle, "write 38 11 abc", 14), 0);  // cut to 14
    EXPECT_EQ(QORA_SendCmd(handle, "read 38 0", 40), 0);
    const auto got = board.Received();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].bytes, std::vector<uint8_t>({'w', 'r', 'i', 't', 'e', ' ', '3', '8', ' ', '8',
                                                  'e', ' ', '0', 0}));
    EXPECT_EQ(std::string(got[1].bytes.begin(), got[1].bytes.end()), "write 38 11 ab");
    EXPECT_EQ(std::string(got[2].bytes.begin(), got[2].bytes.end()), "write 38 11 ab");
    ASSERT_EQ(got[3].bytes.size(), 40u);
    EXPECT_EQ(got[3].Text(), "read 38 0");
    for (size_t i = 9; i < 40; ++i) EXPECT_EQ(got[3].bytes[i], 0) << i;
}

TEST_F(BoardTest, SendCmdRefusesLengthsNoDatagramCarries) {
    for (int32_t length : {0, -1, -14, tunolink::kMaxDatagram + 1, 0x7fffffff})
        EXPECT_EQ(QORA_SendCmd(handle, "write 38 8e 0", length), -1) << length;
    EXPECT_EQ(QORA_SendCmd(handle, nullptr, 14), -1);
    EXPECT_EQ(board.ReceivedCount(), 0u);
    // The largest datagram still goes out whole, padded with NULs.
    EXPECT_EQ(QORA_SendCmd(handle, "write 38 8e 0", tunolink::kMaxDatagram), 0);
    ASSERT_EQ(board.ReceivedCount(), 1u);
    EXPECT_EQ(board.Received()[0].bytes.size(), size_t(tunolink::kMaxDatagram));
}

TEST_F(BoardTest, SendCmdWriteAndRead) {
    EXPECT_EQ(QORA_SendCmd(handle, "write 38 8e 0", 14), 0);
    EXPECT_EQ(QORA_SendCmd(handle, "write 38 0 c3", 14), 0);
    EXPECT_EQ(QORA_SendCmd(handle, "read 38 0", 14), 0xc3);
    EXPECT_EQ(board.Register(0x8e, 0, 0), 0xc3);
}

TEST_F(BoardTest, SetUrlTakesEffectWithTheNextExchange) {
    ASSERT_EQ(QORA_SetUrl(handle, "not an address", 8000), 0);
    EXPECT_EQ(QORA_SendCmd(handle, "write 38 8e 0", 14), -3);
    EXPECT_EQ(board.ReceivedCount(), 0u);
    ASSERT_EQ(QORA_SetUrl(handle, address.c_str(), 8000), 0);
    EXPECT_EQ(QORA_SendCmd(handle, "write 38 8e 0", 14), 0);
    EXPECT_EQ(board.ReceivedCount(), 1u);
}

// Wine 8 binds a UDP socket given any loopback address but 127.0.0.1 to all
// addresses: there the first board takes the board port of every 127.0.0.N,
// hears whatever address the session uses, and a second board cannot start.
// Only where boards can share the port is there a second one to move to.
TEST_F(BoardTest, SetUrlMovesTheSessionToAnotherBoard) {
    boardsim::BoardSimulator other;
    const std::string otherAddress = tltest::StartOnFreeLoopback(other);
    if (otherAddress.empty()) GTEST_SKIP() << "the first board holds the port on every address";
    ASSERT_EQ(QORA_SetUrl(handle, otherAddress.c_str(), 1234), 0);
    EXPECT_EQ(QORA_SendCmd(handle, "write 38 8e 0", 14), 0);
    EXPECT_EQ(other.ReceivedCount(), 1u);
    EXPECT_EQ(board.ReceivedCount(), 0u);
}

TEST(Session, SetUrlKeepsAtMost255Characters) {
    QORA_Handle handle = nullptr;
    ASSERT_EQ(QORA_Init(&handle), 0);
    const std::string longText(300, '7');
    EXPECT_EQ(QORA_SetUrl(handle, longText.c_str(), 9000), 0);
    auto* client = reinterpret_cast<tunolink::CCmdClient*>(handle);
    EXPECT_EQ(std::string(client->Address()), longText.substr(0, 255));
    EXPECT_EQ(client->Port(), 9000);
    EXPECT_EQ(QORA_DeInit(handle), 0);
}

TEST(Session, UnusableAddressFailsWithoutSending) {
    QORA_Handle handle = nullptr;
    ASSERT_EQ(QORA_Init(&handle), 0);
    ASSERT_EQ(QORA_SetUrl(handle, "not an address", 8000), 0);
    EXPECT_EQ(QORA_SendCmd(handle, "read 38 0", 14), -3);
    EXPECT_EQ(QORA_DeInit(handle), 0);
}

TEST(Session, DeInitOfNullDoesNothing) {
    EXPECT_EQ(QORA_DeInit(nullptr), 0);
}

TEST(Session, InitWithoutPlaceForTheHandle) {
    EXPECT_EQ(QORA_Init(nullptr), -1);
}

TEST(Session, SocketLayerReleasedOnlyWhenStarted) {
    boardsim::BoardSimulator board;
    const std::string address = tltest::StartOnFreeLoopback(board);
    ASSERT_FALSE(address.empty());
    QORA_Handle session = nullptr;
    ASSERT_EQ(QORA_Init(&session), 0);
    EXPECT_TRUE(reinterpret_cast<tunolink::CCmdClient*>(session)->SocketLayerStarted());
    ASSERT_EQ(QORA_SetUrl(session, address.c_str(), 8000), 0);
    // Sessions whose start of the socket layer never happened give nothing
    // back: were they to, the layer would be gone for the session and the
    // board (Winsock counts its starts).
    for (int i = 0; i < 3; ++i) {
        tunolink::CCmdClient unstarted;
        EXPECT_FALSE(unstarted.SocketLayerStarted());
    }
    EXPECT_EQ(QORA_SendCmd(session, "write 38 8e 0", 14), 0);
    EXPECT_EQ(QORA_SendCmd(session, "read 38 0", 14), 0);
    EXPECT_EQ(QORA_DeInit(session), 0);
}

}  // namespace
