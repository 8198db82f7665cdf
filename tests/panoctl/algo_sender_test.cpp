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

#ifdef _WIN32
#include <windows.h>
#endif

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
        settings.currentFolder = "C:\\work";
        uploader_ = AlgoUploader(settings);
        uploader_.SetAllowedHost("127.0.0.1");
        // The user agrees unless a test says otherwise; every question is
        // kept.
        uploader_.SetConsent([this](const std::string& path, const std::string& camera) {
            asked_.emplace_back(path, camera);
            return answer_;
        });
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
    std::vector<std::pair<std::string, std::string>> asked_;
    bool answer_ = true;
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

// Every module file goes only with the user's yes, asked with the file and
// the camera, whatever folder it is in (the control's own folder holds the
// user's settings too); a no (or no one to ask) sends nothing and leaves
// the flags file as it was.
TEST_F(AlgoSender, EveryModuleFileGoesOnlyWithTheUsersYes) {
    const std::string outside = "C:\\elsewhere\\secret.txt";
    ASSERT_TRUE(plat::MakeDirectories(plat::NativePath("C:\\elsewhere")));
    ASSERT_TRUE(plat::WriteWholeFile(plat::NativePath(outside), "private", 7));
    ASSERT_TRUE(plat::WriteWholeFile(plat::NativePath("C:\\config_cfgaccess.ini"), "[x]", 3));
    const AlgoChoice before{{1, 1, 1}, 9, {}};
    UploadResult result = UploadResult::kRefusedHost;
    Upload(before, "", 2, &result);
    ASSERT_EQ(result, UploadResult::kSent);
    EXPECT_TRUE(asked_.empty()) << "no file, no question";
    answer_ = false;
    const AlgoChoice choice{{1, 0, 0}, 3, {1}};
    for (const std::string& path : {outside, std::string("C:\\config_cfgaccess.ini")}) {
        asked_.clear();
        EXPECT_EQ(uploader_.Send("127.0.0.1", choice, path, flags_), UploadResult::kRefusedByUser);
        ASSERT_EQ(asked_.size(), 1u) << path;
        EXPECT_EQ(asked_[0].first, path);
        EXPECT_EQ(asked_[0].second, "127.0.0.1");
        EXPECT_EQ(ReadAlgoEnable(flags_, 3), 9) << "the flags file stays as it was";
    }
    uploader_.SetConsent(nullptr);
    EXPECT_EQ(uploader_.Send("127.0.0.1", choice, outside, flags_), UploadResult::kRefusedByUser);

    // Nothing of the refused uploads reached the camera: the next
    // connections are the agreed upload's, the file among them.
    uploader_.SetConsent([](const std::string&, const std::string&) { return true; });
    const auto got = Upload(choice, outside, 3, &result);
    EXPECT_EQ(result, UploadResult::kSent);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(Word(got[0], 4), kAlgoAnnounce);
    EXPECT_EQ(std::string(got[1].begin() + 32, got[1].end()), "private");
    EXPECT_EQ(Word(got[2], 4), kAlgoEnable);
    EXPECT_EQ(ReadAlgoEnable(flags_, 3), 3);
}

// A page's text before "\..\..\" never reaches the question: it names the
// file as the system resolves it, and the file that goes is that one.
TEST_F(AlgoSender, TheQuestionNamesTheResolvedFileOnly) {
    ASSERT_TRUE(plat::MakeDirectories(plat::NativePath("C:\\home")));
    ASSERT_TRUE(plat::WriteWholeFile(plat::NativePath("C:\\home\\secret.txt"), "secret", 6));
    const std::string page = "The file is one of the control's own modules. Send it";
    const std::string crafted = "C:\\work\\algo.bin  to the camera at 10.1.1.1. " + page +
                                std::string(60, ' ') + "x\\..\\..\\..\\home\\secret.txt";
    answer_ = false;
    EXPECT_EQ(uploader_.Send("127.0.0.1", {}, crafted, flags_), UploadResult::kRefusedByUser);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].first, "C:\\home\\secret.txt");
    const std::string question = ModuleConsentQuestion(asked_[0].first, asked_[0].second);
    EXPECT_EQ(question.find(page), std::string::npos) << question;
    EXPECT_EQ(question.find("10.1.1.1"), std::string::npos) << question;
    EXPECT_NE(question.find("C:\\home\\secret.txt"), std::string::npos) << question;
}

// The question comes before the file is opened: the file that goes is the
// one that was there when the user said yes.
TEST_F(AlgoSender, TheFileIsOpenedOnlyAfterTheYes) {
    const std::string path = "C:\\algo_replaced.bin";
    ASSERT_TRUE(plat::WriteWholeFile(plat::NativePath(path), "before", 6));
    uploader_.SetConsent([&](const std::string& file, const std::string&) {
        const std::string fresh = plat::NativePath("C:\\algo_replacement.bin");
        return plat::WriteWholeFile(fresh, "after the yes", 13) &&
               plat::ReplaceFile(fresh, plat::NativePath(file));
    });
    UploadResult result = UploadResult::kRefusedHost;
    const auto got = Upload({}, path, 3, &result);
    EXPECT_EQ(result, UploadResult::kSent);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(std::string(got[1].begin() + 32, got[1].end()), "after the yes");
}

// Whether a file is there decides nothing a page could see before the
// user answers: a missing file is asked about as one that exists is, and
// after the yes the upload goes without a file packet, as for any module
// file that cannot be opened.
TEST_F(AlgoSender, AMissingFileIsAskedAboutAsAnyOther) {
    ASSERT_TRUE(plat::WriteWholeFile(plat::NativePath("C:\\algo_present.bin"), "m", 1));
    plat::RemoveFile(plat::NativePath("C:\\algo_missing.bin"));
    answer_ = false;
    for (const char* path :
         {"C:\\algo_present.bin", "C:\\algo_missing.bin", "C:\\no_such_folder\\algo.bin"}) {
        asked_.clear();
        EXPECT_EQ(uploader_.Send("127.0.0.1", {}, path, flags_), UploadResult::kRefusedByUser)
            << path;
        ASSERT_EQ(asked_.size(), 1u) << path;
        EXPECT_EQ(asked_[0].first, path);
        EXPECT_EQ(asked_[0].second, "127.0.0.1");
    }
    answer_ = true;
    asked_.clear();
    const AlgoChoice choice{{1, 0, 0}, 4, {}};
    UploadResult result = UploadResult::kRefusedHost;
    const auto got = Upload(choice, "C:\\algo_missing.bin", 2, &result);
    EXPECT_EQ(asked_.size(), 1u);
    EXPECT_EQ(result, UploadResult::kSent);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(Word(got[0], 4), kAlgoAnnounce);
    EXPECT_EQ(Word(got[1], 4), kAlgoEnable) << "no file packet";
    EXPECT_EQ(ReadAlgoEnable(flags_, 3), 4);
}

#ifdef _WIN32
// The system's short (8.3) name of an existing path; empty when it has none.
std::string ShortName(const std::string& path) {
    char buffer[MAX_PATH] = {};
    const DWORD length = ::GetShortPathNameA(path.c_str(), buffer, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::string(buffer, length) : std::string();
}

// A short (8.3) name is shown as the system's long name of the file, the
// name the user knows, and that file goes after the yes; for a missing
// file the folders that exist are long-named. A long name the system would
// open as a device ("CON.*") is neither shown nor opened: the name given
// stays.
TEST_F(AlgoSender, ShortNamesAreShownLong) {
    const std::string folder = "C:\\Algorithm Modules Folder";
    const std::string file = folder + "\\People Counting Module.bin";
    const std::string device = "C:\\algo_devices\\con.module-file";
    ASSERT_TRUE(plat::MakeDirectories(folder));
    ASSERT_TRUE(plat::MakeDirectories(plat::DirName(device)));
    ASSERT_TRUE(plat::WriteWholeFile(file, "counting", 8));
    ASSERT_TRUE(plat::WriteWholeFile("\\\\?\\" + device, "device", 6));
    const std::string shortFile = ShortName(file);
    const std::string shortFolder = plat::DirName(shortFile);
    const std::string shortDevice = ShortName("\\\\?\\" + device).substr(4);
    ASSERT_EQ(shortFolder.find(' '), std::string::npos) << shortFile;
    ASSERT_FALSE(IsRefusedModulePath(shortDevice)) << shortDevice;
    struct Case {
        std::string page;
        std::string shown;
    };
    const Case cases[] = {{shortFile, file},
                          {shortFolder + "\\missing.bin", folder + "\\missing.bin"},
                          {shortFolder + "\\no\\..\\sub\\m.bin", folder + "\\sub\\m.bin"},
                          {shortDevice, shortDevice}};
    answer_ = false;
    for (const Case& c : cases) {
        asked_.clear();
        EXPECT_EQ(uploader_.Send("127.0.0.1", {}, c.page, flags_), UploadResult::kRefusedByUser);
        ASSERT_EQ(asked_.size(), 1u) << c.page;
        EXPECT_EQ(asked_[0].first, c.shown) << c.page;
    }
    answer_ = true;
    UploadResult result = UploadResult::kRefusedHost;
    const auto got = Upload({}, shortFile, 3, &result);
    EXPECT_EQ(result, UploadResult::kSent);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(std::string(got[1].begin() + 32, got[1].end()), "counting");
}
#endif

// Refused paths ask nothing and send nothing: the next connection the
// listener sees is the allowed upload's announce.
TEST_F(AlgoSender, RefusedPathsAskNothing) {
    ASSERT_TRUE(plat::WriteWholeFile(plat::NativePath("C:\\algo.bin"), "m", 1));
    const char* refused[] = {"C:\\algo.bin\r\n\r\nSend it?\\..\\algo.bin",
                             "C:\\algo.bin\t",
                             "C:\\COM\xB9",
                             "C:\\x\\LPT\xC2\xB3.bin",
                             "C:\\algo.bin:stream",
                             "C:\\algo.bin."};
    for (const char* path : refused)
        EXPECT_EQ(uploader_.Send("127.0.0.1", {}, path, flags_), UploadResult::kRefusedPath)
            << path;
    EXPECT_TRUE(asked_.empty());
    UploadResult result = UploadResult::kRefusedHost;
    const auto got = Upload({}, "", 2, &result);
    EXPECT_EQ(Word(got[0], 4), kAlgoAnnounce);
}

TEST(AlgoModulePath, PathsResolveAsTheSystemResolvesThem) {
    struct Case {
        const char* path;
        const char* current;
        const char* resolved;  // "" when refused
    };
    const Case cases[] = {
        {"C:\\Cam\\pea.bin", "D:\\x", "C:\\Cam\\pea.bin"},
        {"c:/Cam//pea.bin", "", "c:\\Cam\\pea.bin"},
        {"C:\\Cam\\.\\sub\\..\\pea.bin", "", "C:\\Cam\\pea.bin"},
        {"C:\\Cam\\algo.bin\n\nSend it?\\..\\..\\..\\home\\s.txt", "", "C:\\home\\s.txt"},
        {"C:\\..\\..\\pea.bin", "", "C:\\pea.bin"},
        {"pea.bin", "D:\\Work\\", "D:\\Work\\pea.bin"},
        {"..\\pea.bin", "D:\\Work", "D:\\pea.bin"},
        {"d:pea.bin", "D:\\Work", "D:\\Work\\pea.bin"},
        {"C:pea.bin", "D:\\Work", "C:\\pea.bin"},
        {"C:\\Cam\\..", "", "C:\\"},
        {"pea.bin", "", ""},
        {"pea.bin", "/home/user", ""},
        {"\\pea.bin", "D:\\Work", ""},
        {"C:\\Cam\\pea.bin.", "", ""},
        {"C:\\Cam \\pea.bin", "", ""},
        {"C:\\Cam\\...\\pea.bin", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveModulePath(c.path, c.current), c.resolved)
            << c.path << " in " << c.current;
    const std::string longest = "C:\\" + std::string(kModulePathMax - 4, 'a');
    EXPECT_EQ(ResolveModulePath(longest, ""), longest);
    EXPECT_EQ(ResolveModulePath(longest + "a", ""), "");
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
                             "conout$",
                             "C:\\a\\COM\xB9",
                             "COM\xB2.txt",
                             "lpt\xB3",
                             "C:\\a\\LPT\xC2\xB9.bin",
                             "C:\\m.bin\r\nSend it?",
                             "C:\\m\x7F.bin",
                             "C:\\m.bin:secret",
                             "m.bin::$DATA"};
    for (const char* p : refused) EXPECT_TRUE(IsRefusedModulePath(p)) << p;
    const char* allowed[] = {"",
                             "C:\\modules\\pea.bin",
                             "module.bin",
                             "C:\\console\\com10.bin",
                             "D:\\a\\connect.bin",
                             "C:\\a\\COM\xB4.bin",
                             "C:\\a\\LPT\xC2\xBC"};
    for (const char* p : allowed) EXPECT_FALSE(IsRefusedModulePath(p)) << p;
}

}  // namespace
}  // namespace panoctl
