// The algorithm upload's exact bytes at a listener on 127.0.0.1, its
// refusals, and the flags file.
#include "upload/algo_sender.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/file.h"
#include "platform/socket.h"
#include "platform/thread.h"

namespace panoctl {
namespace {

// Everything one connection brought, up to the sender's end of it.
std::vector<uint8_t> ReadConnection(plat::TcpListener& listener) {
    std::vector<uint8_t> got;
    plat::TcpSocket peer;
    if (!listener.Accept(&peer, 10000)) return got;
    uint8_t buffer[8192];
    for (;;) {
        const int n = peer.Recv(buffer, sizeof buffer, 10000);
        if (n <= 0) break;
        got.insert(got.end(), buffer, buffer + n);
    }
    return got;
}

uint32_t Word(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

class AlgoSender : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::SocketLayerStart());
        ASSERT_TRUE(listener_.Listen({plat::kLoopback, 0}));
        UploadSettings settings;
        settings.port = listener_.LocalEndpoint().port;
        settings.pauseMs = 0;
        settings.moduleFolder = "C:\\";
        uploader_ = AlgoUploader(settings);
        uploader_.SetAllowedHost("127.0.0.1");
    }
    void TearDown() override {
        listener_.Close();
        plat::SocketLayerStop();
    }
    // Runs the upload on a thread of its own and reads `connections`.
    std::vector<std::vector<uint8_t>> Upload(const AlgoChoice& choice, const std::string& module,
                                             int connections, UploadResult* result) {
        plat::Thread sender;
        sender.Start([&] { *result = uploader_.Send("127.0.0.1", choice, module, flags_); });
        std::vector<std::vector<uint8_t>> got;
        for (int i = 0; i < connections; ++i) got.push_back(ReadConnection(listener_));
        sender.Join();
        return got;
    }

    // Each test has a flags file of its own: tests run side by side.
    const std::string flags_ = std::string("C:\\algo_flags_") +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                               ".dat";
    plat::TcpListener listener_;
    AlgoUploader uploader_;
};

TEST_F(AlgoSender, AnnounceFileAndEnableRecordsArriveWhole) {
    std::vector<uint8_t> module(70000);
    for (size_t i = 0; i < module.size(); ++i) module[i] = uint8_t(i * 7);
    ASSERT_TRUE(plat::WriteWholeFile(plat::NativePath("C:\\algo_module.bin"), module.data(),
                                     module.size()));
    const AlgoChoice choice{{1, 0, 1}, 5, {1, 0, 0, 0, 1, 0, 0, 1}};
    UploadResult result = UploadResult::kRefusedHost;
    const auto got = Upload(choice, "C:\\algo_module.bin", 3, &result);
    EXPECT_EQ(result, UploadResult::kSent);
    ASSERT_EQ(got.size(), 3u);
    const AlgoRecord announce = MakeAnnounceRecord();
    EXPECT_EQ(got[0], std::vector<uint8_t>(announce.begin(), announce.end()));
    ASSERT_EQ(got[1].size(), 65536u);
    EXPECT_EQ(Word(got[1], 0), 65536u);
    EXPECT_EQ(Word(got[1], 4), 0x4300u);
    EXPECT_TRUE(std::equal(got[1].begin() + 32, got[1].end(), module.begin()));
    const AlgoRecord enable = MakeEnableRecord(AlgoWordsOf(choice));
    EXPECT_EQ(got[2], std::vector<uint8_t>(enable.begin(), enable.end()));
    EXPECT_EQ(Word(got[2], 40), 0x24200u);
    std::vector<uint8_t> flags;
    ASSERT_TRUE(plat::ReadWholeFile(plat::NativePath(flags_), &flags));
    ASSERT_EQ(flags.size(), 12u);
    EXPECT_EQ(Word(flags, 0), 5u);
    EXPECT_EQ(Word(flags, 4), 5u);
    EXPECT_EQ(Word(flags, 8), 0x24200u);
    EXPECT_EQ(ReadAlgoEnable(flags_, 8), 1);
}

TEST_F(AlgoSender, AnEmptyModuleFileEndsAfterTheAnnounce) {
    ASSERT_TRUE(plat::WriteWholeFile(plat::NativePath("C:\\algo_empty.bin"), "", 0));
    UploadResult result = UploadResult::kSent;
    const auto got = Upload({{0, 1, 0}, 0, {}}, "C:\\algo_empty.bin", 1, &result);
    EXPECT_EQ(result, UploadResult::kNoFileBytes);
    EXPECT_EQ(got[0].size(), 64u);
}

// Another host, or a path that is not a plain local file, sends nothing:
// the next connection the listener sees is the allowed upload's announce.
TEST_F(AlgoSender, RefusalsSendNothing) {
    const AlgoChoice choice{{1, 1, 1}, 0, {}};
    EXPECT_EQ(uploader_.Send("127.0.0.2", choice, "", flags_), UploadResult::kRefusedHost);
    EXPECT_EQ(uploader_.Send("camera", choice, "", flags_), UploadResult::kRefusedHost);
    EXPECT_EQ(uploader_.Send("127.0.0.1", choice, "\\\\server\\share\\m.bin", flags_),
              UploadResult::kRefusedPath);
    UploadResult result = UploadResult::kRefusedHost;
    const auto got = Upload(choice, "", 2, &result);
    EXPECT_EQ(result, UploadResult::kSent);
    EXPECT_EQ(Word(got[0], 4), kAlgoAnnounce);
    EXPECT_EQ(Word(got[1], 4), kAlgoEnable);
    AlgoUploader unset;
    EXPECT_EQ(unset.Send("127.0.0.1", choice, "", flags_), UploadResult::kRefusedHost);
}

// A module file outside the module folder goes only with the user's yes,
// asked with the file and the camera; a no (or no one to ask) sends
// nothing and leaves the flags file as it was.
TEST_F(AlgoSender, AModuleFromOutsideTheFolderGoesOnlyWithTheUsersYes) {
    const std::string outside = "C:\\elsewhere\\secret.txt";
    ASSERT_TRUE(plat::MakeDirectories(plat::NativePath("C:\\elsewhere")));
    ASSERT_TRUE(plat::WriteWholeFile(plat::NativePath(outside), "private", 7));
    const AlgoChoice before{{1, 1, 1}, 9, {}};
    UploadResult result = UploadResult::kRefusedHost;
    Upload(before, "", 2, &result);
    ASSERT_EQ(result, UploadResult::kSent);
    std::vector<std::pair<std::string, std::string>> asked;
    bool answer = false;
    uploader_.SetConsent([&](const std::string& path, const std::string& camera) {
        asked.emplace_back(path, camera);
        return answer;
    });
    const AlgoChoice choice{{1, 0, 0}, 3, {1}};
    EXPECT_EQ(uploader_.Send("127.0.0.1", choice, outside, flags_), UploadResult::kRefusedByUser);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, outside);
    EXPECT_EQ(asked[0].second, "127.0.0.1");
    EXPECT_EQ(ReadAlgoEnable(flags_, 3), 9) << "the flags file stays as it was";
    uploader_.SetConsent(nullptr);
    EXPECT_EQ(uploader_.Send("127.0.0.1", choice, outside, flags_), UploadResult::kRefusedByUser);

    // Nothing of the refused uploads reached the camera: the next
    // connections are the agreed upload's, the file among them.
    answer = true;
    uploader_.SetConsent([&](const std::string&, const std::string&) { return answer; });
    const auto got = Upload(choice, outside, 3, &result);
    EXPECT_EQ(result, UploadResult::kSent);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(Word(got[0], 4), kAlgoAnnounce);
    EXPECT_EQ(std::string(got[1].begin() + 32, got[1].end()), "private");
    EXPECT_EQ(Word(got[2], 4), kAlgoEnable);
    EXPECT_EQ(ReadAlgoEnable(flags_, 3), 3);
}

TEST(AlgoModulePath, OnlyPlainNamesInTheFolderAreInside) {
    const std::string folder = "C:\\Program Files\\Cam\\";
    const char* inside[] = {"C:\\Program Files\\Cam\\pea.bin", "C:/Program Files/Cam/pea.bin",
                            "C:\\Program Files\\Cam\\x"};
    for (const char* p : inside) EXPECT_TRUE(IsInModuleFolder(p, folder)) << p;
    const char* outside[] = {"C:\\Program Files\\Cam\\..\\secret.txt",
                             "C:\\Program Files\\Cam\\sub\\pea.bin",
                             "C:\\Program Files\\Cam\\.. ",
                             "C:\\Program Files\\Cam\\.",
                             "C:\\Program Files\\Cam\\",
                             "C:\\Program Files\\Camera\\pea.bin",
                             "C:\\Program Files\\Cam",
                             "pea.bin",
                             "D:\\pea.bin"};
    for (const char* p : outside) EXPECT_FALSE(IsInModuleFolder(p, folder)) << p;
    EXPECT_FALSE(IsInModuleFolder("pea.bin", ""));
    EXPECT_FALSE(IsInModuleFolder("C:\\Cam\\pea.bin", "C:\\Cam"));
}

TEST(AlgoModulePath, EachRefusalHasItsLogLine) {
    struct Case {
        UploadResult result;
        const char* reason;
    };
    const Case cases[] = {{UploadResult::kRefusedHost, "not the camera of the control's URL"},
                          {UploadResult::kRefusedPath, "not a plain local file"},
                          {UploadResult::kRefusedByUser, "the user did not agree"}};
    for (const Case& c : cases) {
        const std::string line = UploadRefusalLine(c.result, "127.0.0.2", "C:\\m.bin");
        EXPECT_NE(line.find("Algorithm upload refused"), std::string::npos) << line;
        EXPECT_NE(line.find("127.0.0.2"), std::string::npos) << line;
        EXPECT_NE(line.find("C:\\m.bin"), std::string::npos) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    }
    EXPECT_EQ(UploadRefusalLine(UploadResult::kSent, "127.0.0.1", ""), "");
    EXPECT_EQ(UploadRefusalLine(UploadResult::kNoFileBytes, "127.0.0.1", ""), "");
}

TEST(AlgoModulePath, RefusedPaths) {
    const char* refused[] = {"\\\\server\\share\\m.bin",
                             "\\\\.\\PhysicalDrive0",
                             "\\\\?\\C:\\m.bin",
                             "//server/share/m.bin",
                             "\\m.bin",
                             "CON",
                             "c:\\dir\\nul.txt",
                             "C:CON",
                             "lpt1",
                             "C:\\a\\COM3.bin",
                             "C:\\a\\aux .txt",
                             "conout$"};
    for (const char* p : refused) EXPECT_TRUE(IsRefusedModulePath(p)) << p;
    const char* allowed[] = {"", "C:\\modules\\pea.bin", "module.bin", "C:\\console\\com10.bin",
                             "D:\\a\\connect.bin"};
    for (const char* p : allowed) EXPECT_FALSE(IsRefusedModulePath(p)) << p;
}

}  // namespace
}  // namespace panoctl
