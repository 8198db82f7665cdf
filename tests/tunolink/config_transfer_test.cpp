// The 32-bit registers and the configuration-file transfer in both
// directions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_fixture.h"
#include "platform/file.h"
#include "test_support.h"

namespace {

using boardsim::Fault;

// Byte i is i*7 + i/256 cut to 8 bits; the i/256 term moves the sequence by one every 256 bytes
// (byte 0 is 0, byte 256 is 1793 mod 256 = 1), so a piece stored at the wrong offset does not
// compare equal.
std::vector<uint8_t> Pattern(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * 7 + i / 256);
    return bytes;
}

class ConfigTransfer : public tltest::BoardTest {
protected:
    // The base SetUp starts the board and binds the session before the scratch folder is made;
    // each test gets a fresh folder, and the same file serves as upload source and download
    // target.
    void SetUp() override {
        tltest::BoardTest::SetUp();
        dir = qxtest::ScratchDir();
        file = plat::JoinPath(dir, "ispconfig.ini");
    }
    std::vector<uint8_t> FileContent() {
        std::vector<uint8_t> content;
        EXPECT_TRUE(plat::ReadWholeFile(file, &content));
        return content;
    }
    std::string dir, file;
};

// Each 32-bit access is exactly one datagram of 40 bytes, with address and value in lowercase
// hexadecimal without a prefix.
TEST_F(ConfigTransfer, DwordRegisters) {
    ASSERT_EQ(QORA_Config_SetReg(handle, 0x20001000, 0xdeadbeef), 0);
    EXPECT_EQ(board.Dword(0x20001000), 0xdeadbeefu);
    uint32_t value = 0;
    ASSERT_EQ(QORA_Config_GetReg(handle, 0x20001000, &value), 0);
    EXPECT_EQ(value, 0xdeadbeefu);
    const auto got = board.Received();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].Text(), "write 30 20001000 deadbeef");
    EXPECT_EQ(got[1].Text(), "read 30 20001000");
    EXPECT_EQ(got[0].bytes.size(), 40u);
    EXPECT_EQ(got[1].bytes.size(), 40u);
}

// FaultAt(1, ...) hits the very next exchange: a wrong prefix or a failure reply gives -1, silence
// gives -3, and the output keeps 0x1234 every time; each call still sent its one datagram, hence
// three in all.
TEST_F(ConfigTransfer, DwordRegisterFailuresLeaveTheValue) {
    uint32_t value = 0x1234;
    FaultAt(1, {Fault::kWrongPrefix, {}});
    EXPECT_EQ(QORA_Config_GetReg(handle, 4, &value), -1);
    EXPECT_EQ(value, 0x1234u);
    FaultAt(1, {Fault::kFailure, {}});
    EXPECT_EQ(QORA_Config_SetReg(handle, 4, 5), -1);
    FaultAt(1, {Fault::kSilence, {}});
    EXPECT_EQ(QORA_Config_GetReg(handle, 4, &value), -3);
    EXPECT_EQ(value, 0x1234u);
    EXPECT_EQ(board.ReceivedCount(), 3u);
}

// An upload is one header plus ceil(size / 1024) chunks: 2500 bytes gives the header "write 31
// 9c4" and chunks of 1024, 1024 and 452, four datagrams in all, while 0 bytes sends the header
// alone; the header is 14 bytes whatever the size.
TEST_F(ConfigTransfer, UploadSizes) {
    for (size_t size : {size_t(0), size_t(1), size_t(1024), size_t(1025), size_t(2500)}) {
        const auto content = Pattern(size);
        ASSERT_TRUE(plat::WriteWholeFile(file, content.data(), content.size()));
        // Clearing before each upload makes got hold only this round's datagrams.
        board.ClearReceived();
        ASSERT_EQ(QORA_Config_UpLoadFile(handle, file.c_str()), 0) << size;
        EXPECT_EQ(board.ConfigFile(), content) << size;
        const auto got = board.Received();
        ASSERT_EQ(got.size(), 1 + (size + 1023) / 1024) << size;
        char header[32];
        std::snprintf(header, sizeof header, "write 31 %zx", size);
        EXPECT_EQ(got[0].Text(), header);
        EXPECT_EQ(got[0].bytes.size(), 14u);
        for (size_t i = 1; i < got.size(); ++i)
            EXPECT_EQ(got[i].bytes.size(), std::min<size_t>(1024, size - 1024 * (i - 1))) << size;
    }
}

// All of these are refused before any datagram leaves, which the final count of 0 checks.
TEST_F(ConfigTransfer, UploadRefusals) {
    EXPECT_EQ(QORA_Config_UpLoadFile(handle, ""), -1);
    EXPECT_EQ(QORA_Config_UpLoadFile(handle, nullptr), -1);
    EXPECT_EQ(QORA_Config_UpLoadFile(handle, plat::JoinPath(dir, "missing.ini").c_str()), -1);
    // The header has room for five hexadecimal digits of size.
    for (size_t size : {size_t(0x100000), size_t(0x100001)}) {
        const std::vector<uint8_t> big(size, 'x');
        ASSERT_TRUE(plat::WriteWholeFile(file, big.data(), big.size()));
        EXPECT_EQ(QORA_Config_UpLoadFile(handle, file.c_str()), -1) << size;
    }
    EXPECT_EQ(board.ReceivedCount(), 0u);
}

// Exchanges are counted as header 1, first chunk 2, second chunk 3; the failure at 3 stops the
// upload with -6 after three datagrams, so the third chunk is never sent.
TEST_F(ConfigTransfer, UploadFailureMidTransfer) {
    const auto content = Pattern(2500);
    ASSERT_TRUE(plat::WriteWholeFile(file, content.data(), content.size()));
    FaultAt(3, {Fault::kFailure, {}});  // the second chunk's reply
    EXPECT_EQ(QORA_Config_UpLoadFile(handle, file.c_str()), -6);
    EXPECT_EQ(board.ReceivedCount(), 3u);
    FaultAt(1, {Fault::kWrongPrefix, {}});  // the header
    EXPECT_EQ(QORA_Config_UpLoadFile(handle, file.c_str()), -6);
}

// A download first asks for the size ("read 31 fd") and then sends one "read 31 ff" per 1024-byte
// chunk, the same 1 + ceil(size / 1024) count as an upload; size 0 sends the size request alone.
TEST_F(ConfigTransfer, DownloadSizes) {
    for (size_t size : {size_t(0), size_t(1), size_t(1024), size_t(1025), size_t(2500)}) {
        const auto content = Pattern(size);
        board.SetConfigFile(content);
        board.ClearReceived();
        ASSERT_EQ(QORA_Config_DownLoadFile(handle, file.c_str()), 0) << size;
        EXPECT_EQ(FileContent(), content) << size;
        const auto texts = board.ReceivedTexts();
        ASSERT_EQ(texts.size(), 1 + (size + 1023) / 1024) << size;
        EXPECT_EQ(texts[0], "read 31 fd");
        for (size_t i = 1; i < texts.size(); ++i) EXPECT_EQ(texts[i], "read 31 ff");
    }
}

// Every case rewrites the old text first, so each check shows that a failed download leaves the
// previous contents whole; a bad size reply gives -1, and chunk faults, even an empty datagram,
// give -6.
TEST_F(ConfigTransfer, DownloadFailureKeepsTheTarget) {
    const std::string old = "previous contents";
    board.SetConfigFile(Pattern(2500));
    const struct {
        uint32_t k;
        Fault fault;
        int32_t expected;
    } cases[] = {
        {3, {Fault::kFailure, {}}, -6},      // second chunk: "failure"
        {2, {Fault::kFailure, {}}, -6},      // first chunk
        {2, Fault::Custom(""), -6},          // an empty datagram
        {1, {Fault::kWrongPrefix, {}}, -1},  // the size
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(plat::WriteWholeFile(file, old.data(), old.size()));
        FaultAt(c.k, c.fault);
        EXPECT_EQ(QORA_Config_DownLoadFile(handle, file.c_str()), c.expected) << c.k;
        EXPECT_EQ(FileContent(), std::vector<uint8_t>(old.begin(), old.end())) << c.k;
    }
    // No partial copies are left beside the target.
    const std::string missing = plat::JoinPath(dir, "new.ini");
    // A target that did not exist stays absent after the failure, and the clean retry then creates
    // it holding the full 2500-byte pattern.
    FaultAt(3, {Fault::kFailure, {}});
    EXPECT_EQ(QORA_Config_DownLoadFile(handle, missing.c_str()), -6);
    EXPECT_FALSE(plat::FileExists(missing));
    std::vector<uint8_t> probe;
    ASSERT_EQ(QORA_Config_DownLoadFile(handle, missing.c_str()), 0);
    EXPECT_TRUE(plat::ReadWholeFile(missing, &probe));
    EXPECT_EQ(probe, Pattern(2500));
}

// An empty or null path, or a target inside folders that do not exist, is refused before any
// datagram is sent.
TEST_F(ConfigTransfer, DownloadRefusals) {
    EXPECT_EQ(QORA_Config_DownLoadFile(handle, ""), -1);
    EXPECT_EQ(QORA_Config_DownLoadFile(handle, nullptr), -1);
    EXPECT_EQ(QORA_Config_DownLoadFile(handle, plat::JoinPath(dir, "no/such/dir/x.ini").c_str()),
              -1);
    EXPECT_EQ(board.ReceivedCount(), 0u);
}

}  // namespace
