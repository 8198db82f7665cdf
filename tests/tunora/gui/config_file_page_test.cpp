// The Config File page against the board simulator: one 32-bit register
// read and written, and the configuration file saved and sent, compared
// byte for byte with what the board holds.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "board_dialog_fixture.h"
#include "file_config_dlg.h"
#include "resource.h"
#include "test_support.h"

namespace {

using tunora_test::Settle;
using tunora_test::TextOf;

// Produces deterministic bytes from a linear congruential step (state * 1664525 + 1013904223),
// keeping the top byte of each state. The same size and seed always give the same content, so
// saved or sent files can be compared byte for byte.
std::vector<uint8_t> Pattern(size_t size, uint32_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 1664525u + 1013904223u;
        bytes[i] = static_cast<uint8_t>(seed >> 24);
    }
    return bytes;
}

// Reads the whole file in binary mode so that no byte is translated before the comparison.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class ConfigFilePageTest : public tunora_test::BoardDialogTest {
protected:
    void SetUp() override {
        BoardDialogTest::SetUp();
        // A skipped base setup (board port held) or a fatal failure leaves nothing to open.
        // Clearing the received log after Open means ReceivedCount only counts what the page
        // itself causes.
        if (IsSkipped() || HasFatalFailure()) return;
        Open(dialog_);
        board_.ClearReceived();
        dialog_.ShowPanel(qxTREEPANEL_CONFIG_FILE);
        Settle();
        page_ = static_cast<CFileConfigDlg*>(dialog_.Page(qxTREEPANEL_CONFIG_FILE));
        ASSERT_NE(page_, nullptr);
    }
    void Press(UINT id) {
        ::SendMessageA(PageItem(dialog_, id, qxTREEPANEL_CONFIG_FILE), BM_CLICK, 0, 0);
        Settle();
    }
    // Types the high and low halves of the register address, each ended with Return. For example,
    // "12" and "3456" address 0x123456.
    void At(const char* high, const char* low) {
        Type(dialog_, IDC_CFG_ADDR_HIGH, high, qxTREEPANEL_CONFIG_FILE);
        Type(dialog_, IDC_CFG_ADDR_LOW, low, qxTREEPANEL_CONFIG_FILE);
    }
    std::string Scratch(const char* name) { return qxtest::ScratchDir() + "\\" + name; }

    CTunoraDlg dialog_;
    CFileConfigDlg* page_ = nullptr;
};

TEST_F(ConfigFilePageTest, ShowingThePageReadsNothing) {
    EXPECT_EQ(board_.ReceivedCount(), 0u);
    EXPECT_EQ(Status(dialog_), "Get Values Success.");
}

// The board holds 0xABCD1234, but the value edit shows only the low half, "1234". Writing 5678
// joins it with the upper half that was read, ABCD, so the board ends up with 0xABCD5678.
TEST_F(ConfigFilePageTest, ReadShowsTheLowHalfAndWriteKeepsTheHighHalf) {
    board_.SetDword(0x123456, 0xABCD1234);
    At("12", "3456");
    Press(IDC_CFG_READ);
    EXPECT_EQ(Status(dialog_), "Read Data Success.");
    EXPECT_EQ(TextOf(EditOf(dialog_, IDC_CFG_VALUE, qxTREEPANEL_CONFIG_FILE)), "1234");
    Type(dialog_, IDC_CFG_VALUE, "5678", qxTREEPANEL_CONFIG_FILE);
    Press(IDC_CFG_WRITE);
    EXPECT_EQ(Status(dialog_), "Write Data Success.");
    EXPECT_EQ(board_.Dword(0x123456), 0xABCD5678u);
    // An address never read gets 0 as its upper half.
    board_.SetDword(0x120001, 0xFFFFFFFF);
    // Address 0x120001 was never read, so the stored 0xFFFFFFFF is replaced by 0x5678.
    At("12", "1");
    Press(IDC_CFG_WRITE);
    EXPECT_EQ(board_.Dword(0x120001), 0x5678u);
}

TEST_F(ConfigFilePageTest, AFailedReadLeavesTheValue) {
    board_.SetDword(0x20, 0x9999);
    At("0", "20");
    const std::string before = TextOf(EditOf(dialog_, IDC_CFG_VALUE, qxTREEPANEL_CONFIG_FILE));
    // NextExchange is the read's exchange, so the fault hits the read itself and the edit must
    // keep its text.
    board_.InjectFault(NextExchange(), boardsim::Fault{boardsim::Fault::kFailure, ""});
    Press(IDC_CFG_READ);
    EXPECT_EQ(TextOf(EditOf(dialog_, IDC_CFG_VALUE, qxTREEPANEL_CONFIG_FILE)), before);
}

TEST_F(ConfigFilePageTest, DownloadSavesTheBoardsFileByteForByte) {
    const std::vector<uint8_t> content = Pattern(2500, 7);
    board_.SetConfigFile(content);
    // The recording prompts answer file dialogs with chosenPath and record each request together
    // with its owner window.
    tunora_test::RecordingPrompts prompts;
    prompts.chosenPath = Scratch("downloaded.ini");
    Press(IDC_CFG_DOWNLOAD);
    EXPECT_EQ(Status(dialog_), "Download File Success.");
    EXPECT_EQ(ReadFile(prompts.chosenPath), content);
    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    const wf::FileDialogRequest& asked = prompts.fileRequests[0];
    EXPECT_FALSE(asked.open);
    EXPECT_EQ(asked.defaultName, "ispconfig");
    EXPECT_EQ(asked.defaultExtension, "txt");
    EXPECT_EQ(asked.filter, "files (*.ini)|*.ini||");
    EXPECT_EQ(prompts.fileOwners[0], page_->Handle());  // owned: the program waits for it
}

// The scope closes the stream, so the file is flushed before the upload reads it back.
TEST_F(ConfigFilePageTest, UploadSendsTheFileByteForByte) {
    const std::vector<uint8_t> content = Pattern(3000, 11);
    const std::string path = Scratch("upload.ini");
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(content.data()),
                  static_cast<std::streamsize>(content.size()));
    }
    tunora_test::RecordingPrompts prompts;
    prompts.chosenPath = path;
    Press(IDC_CFG_UPLOAD);
    EXPECT_EQ(Status(dialog_), "Upload File Success.");
    EXPECT_EQ(board_.ConfigFile(), content);
    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    EXPECT_TRUE(prompts.fileRequests[0].open);
    EXPECT_EQ(prompts.fileRequests[0].filter, "All File|*.*|");
    EXPECT_EQ(prompts.fileOwners[0], page_->Handle());
}

TEST_F(ConfigFilePageTest, CancellingTheDialogChangesNothingAndAllowsTheNextDownload) {
    board_.SetConfigFile(Pattern(100, 3));
    tunora_test::RecordingPrompts prompts;
    // No chosen path is set yet, so this first dialog is cancelled. The status must stay the same
    // and nothing may reach the board.
    const std::string before = Status(dialog_);
    Press(IDC_CFG_DOWNLOAD);
    EXPECT_EQ(Status(dialog_), before);
    EXPECT_EQ(board_.ReceivedCount(), 0u);
    prompts.chosenPath = Scratch("again.ini");
    // A second download after the cancel still succeeds, and no message box appears at any point.
    Press(IDC_CFG_DOWNLOAD);
    EXPECT_EQ(Status(dialog_), "Download File Success.");
    EXPECT_TRUE(prompts.messages.empty());
}

}  // namespace
