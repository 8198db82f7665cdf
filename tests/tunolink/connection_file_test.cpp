// The board address a new session takes from "D:\config.cfg". Natively drive
// D: is a scratch folder named by QX_DRIVE_D; under Wine it is the build
// tree's scratch/d, shared by the tree's tests (hence the resource lock on
// this program's tests).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "cmd_client.h"
#include "platform/file.h"
#include "test_support.h"

namespace {

constexpr char kConnectionFile[] = "D:\\config.cfg";

class ConnectionFile : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef _WIN32
        ::setenv("QX_DRIVE_D", qxtest::ScratchDir().c_str(), 1);
#endif
        path_ = plat::NativePath(kConnectionFile);
        hadFile_ = plat::ReadWholeFile(path_, &saved_);
    }
    void TearDown() override {
        if (hadFile_)
            plat::WriteWholeFile(path_, saved_.data(), saved_.size());
        else
            plat::RemoveFile(path_);
    }

    // The address of a session made while the file holds content (or is
    // missing when content is null).
    std::string SessionAddress(const char* content, size_t length) {
        if (content)
            EXPECT_TRUE(plat::WriteWholeFile(path_, content, length));
        else
            plat::RemoveFile(path_);
        QORA_Handle handle = nullptr;
        EXPECT_EQ(QORA_Init(&handle), 0);
        auto* client = reinterpret_cast<tunolink::CCmdClient*>(handle);
        const std::string address = client->Address();
        EXPECT_EQ(client->Port(), 8000);
        QORA_DeInit(handle);
        return address;
    }

    std::string path_;
    bool hadFile_ = false;
    std::vector<uint8_t> saved_;
};

TEST_F(ConnectionFile, AddressFromTheFile) {
    const struct {
        const char* content;  // null: no file
        size_t length;
        const char* address;
    } cases[] = {
        {nullptr, 0, QORA_DEFAULT_BOARD_ADDRESS},
        {"010203041f40C:\\", 15, "1.2.3.4"},
        {"0a0b0cff1f40", 12, "10.11.12.255"},
        {"FFfE00011f40", 12, "255.254.0.1"},
        {"zz0102031f40", 12, "0.1.2.3"},  // not hexadecimal: 0
        {"1z0102031f40", 12, "1.1.2.3"},  // the leading digit counts
        {"0a0b", 4, "10.11.0.0"},         // short file: missing pairs are 0
        {"0a0b0", 5, "10.11.0.0"},
        {"", 0, "0.0.0.0"},
        {"c0a8\0"
         "\0"
         "011f40",
         12, "192.168.0.1"},  // NULs are no digits
    };
    for (const auto& c : cases)
        EXPECT_EQ(SessionAddress(c.content, c.length), c.address)
            << (c.content ? std::string(c.content, c.length) : "(no file)");
}

TEST_F(ConnectionFile, SessionTalksToTheBoardTheFileNames) {
    boardsim::BoardSimulator board;
    const std::string address = tltest::StartOnFreeLoopback(board);
    ASSERT_FALSE(address.empty());
    uint32_t ip = 0;
    ASSERT_TRUE(plat::ParseIpv4(address.c_str(), &ip));
    char content[32];
    std::snprintf(content, sizeof content, "%02x%02x%02x%02x1f40C:\\", ip >> 24, (ip >> 16) & 0xff,
                  (ip >> 8) & 0xff, ip & 0xff);
    ASSERT_TRUE(plat::WriteWholeFile(path_, content, 15));
    QORA_Handle handle = nullptr;
    ASSERT_EQ(QORA_Init(&handle), 0);
    EXPECT_EQ(QORA_SendCmd(handle, "write 38 8e 0", 14), 0);
    EXPECT_EQ(board.ReceivedCount(), 1u);
    QORA_DeInit(handle);
}

}  // namespace
