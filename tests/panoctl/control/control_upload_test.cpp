// The algorithm upload as a page calls it through the hosted control: every
// module file, the control's own folder's too, goes only after the user
// said yes in the box that names the file (as the system resolves it) and
// the camera; a no sends nothing, keeps the flags file and is logged, and
// the log takes none of the page's control characters and stays under its
// limit however often the page is refused.
#include <algorithm>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "modal_closer.h"
#include "platform/file.h"
#include "platform/socket.h"
#include "platform/thread.h"
#include "test_support.h"

namespace panoctltest {
namespace {

using panohost::LongArg;
using panohost::TextArg;

constexpr uint16_t kAlgoPort = 4545;  // where cameras take the upload
constexpr char kLog[] = "C:\\panoview.log";

// The camera's side: every connection of one upload, read on a thread of
// its own while the control's call runs on this one.
class UploadCamera {
public:
    UploadCamera() {
        plat::SocketLayerStart();
        listening_ = listener_.Listen({plat::kLoopback, kAlgoPort});
    }
    ~UploadCamera() {
        reader_.Join();
        listener_.Close();
        plat::SocketLayerStop();
    }
    bool Listening() const { return listening_; }
    // Reads `count` connections from now on (each up to its end).
    void Expect(int count) {
        got_.clear();
        reader_.Start([this, count] {
            for (int i = 0; i < count; ++i) {
                plat::TcpSocket peer;
                if (!listener_.Accept(&peer, 15000)) return;
                std::string bytes;
                char buffer[8192];
                for (int n; (n = peer.Recv(buffer, sizeof buffer, 15000)) > 0;)
                    bytes.append(buffer, size_t(n));
                got_.push_back(bytes);
            }
        });
    }
    std::vector<std::string> Got() {
        reader_.Join();
        return got_;
    }
    // True when a connection waits (one the control made before returning).
    bool Pending() {
        plat::TcpSocket peer;
        return listener_.Accept(&peer, 0);
    }

private:
    plat::TcpListener listener_;
    plat::Thread reader_;
    std::vector<std::string> got_;
    bool listening_ = false;
};

class HostedUpload : public HostedControl {
protected:
    void SetUp() override {
        HostedControl::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(HasPanel());
        ASSERT_TRUE(camera_.Listening());
        ASSERT_NE(CallLong(L"SetUrl", {TextArg(L"http://127.0.0.1:8080"), LongArg(0), LongArg(1)}),
                  0x7EEEEEEE);
    }
    // SendCfgData with the value word and the module path.
    void Send(LONG value, const std::string& path) { SendWide(value, Wide(path)); }
    static std::string ModuleFolder() {
        const std::string ocx = OcxPath();
        return ocx.substr(0, ocx.find_last_of('\\') + 1);
    }
    void SendWide(LONG value, const std::wstring& path) {
        std::vector<VARIANT> args = {TextArg(L"127.0.0.1"), LongArg(1), LongArg(0), LongArg(0),
                                     LongArg(value)};
        for (int i = 0; i < 8; ++i) args.push_back(LongArg(0));
        args.push_back(TextArg(path.c_str()));
        VARIANT result;
        ASSERT_EQ(Call(L"SendCfgData", args, &result), S_OK);
    }
    static std::wstring Wide(const std::string& text) { return {text.begin(), text.end()}; }
    // The path as the system resolves it.
    static std::string FullPath(const std::string& path) {
        char full[MAX_PATH] = {};
        const DWORD length = ::GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
        return length > 0 && length < MAX_PATH ? std::string(full, length) : path;
    }
    static std::string Texts(const ModalSeen& seen) {
        std::string texts;
        for (const std::string& t : seen.texts) texts += t + "\n";
        return texts;
    }
    static std::string Log() {
        std::vector<uint8_t> bytes;
        plat::ReadWholeFile(kLog, &bytes);
        return std::string(bytes.begin(), bytes.end());
    }

    UploadCamera camera_;
};

struct UploadCase {
    const char* what;
    bool inFolder;
    WPARAM answer;  // the button the user presses
    bool sent;
};

TEST_F(HostedUpload, EveryModuleFileGoesOnlyWithTheUsersYes) {
    const UploadCase cases[] = {
        {"a file of the control's folder goes after a yes", true, IDYES, true},
        {"and stays after a no", true, IDNO, false},
        {"a file from elsewhere goes after a yes", false, IDYES, true},
        {"and stays after a no", false, IDNO, false},
    };
    LONG value = 40;
    for (const UploadCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path =
            (c.inFolder ? ModuleFolder() : qxtest::ScratchDir() + "\\") + "algo_module.bin";
        const std::string content = std::string("module for ") + c.what;
        ASSERT_TRUE(plat::WriteWholeFile(path, content.data(), content.size()));
        const LONG before = CallLong(L"GetAlgoEnable", {LongArg(3)});
        if (c.sent) camera_.Expect(3);
        {
            ModalCloser user(nullptr, c.answer);
            Send(++value, path);
            ASSERT_NE(user.seen.box, nullptr);
            EXPECT_EQ(user.seen.caption, "Algorithm upload");
            const std::string texts = Texts(user.seen);
            EXPECT_NE(texts.find(FullPath(path)), std::string::npos) << texts;
            EXPECT_NE(texts.find("127.0.0.1"), std::string::npos) << texts;
        }
        if (c.sent) {
            const std::vector<std::string> got = camera_.Got();
            ASSERT_EQ(got.size(), 3u);
            EXPECT_EQ(got[1].substr(32), content);
            EXPECT_EQ(CallLong(L"GetAlgoEnable", {LongArg(3)}), value);
        } else {
            EXPECT_FALSE(camera_.Pending()) << "nothing reached the camera";
            EXPECT_EQ(CallLong(L"GetAlgoEnable", {LongArg(3)}), before);
            const std::string log = Log();
            EXPECT_NE(log.find("Algorithm upload refused"), std::string::npos) << log;
            EXPECT_NE(log.find(path), std::string::npos) << log;
        }
        plat::RemoveFile(path);
    }
}

// A page learns nothing of which files the user has: a file that is not
// there is asked about as any other, and after the yes only the two
// records go.
TEST_F(HostedUpload, AMissingFileIsAskedAboutToo) {
    const std::string path = qxtest::ScratchDir() + "\\no_such_module.bin";
    camera_.Expect(2);
    {
        ModalCloser user(nullptr, IDYES);
        Send(70, path);
        ASSERT_NE(user.seen.box, nullptr);
        const std::string texts = Texts(user.seen);
        EXPECT_NE(texts.find(FullPath(path)), std::string::npos) << texts;
    }
    const std::vector<std::string> got = camera_.Got();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].size(), 64u) << "the enable record, no file packet";
    EXPECT_EQ(CallLong(L"GetAlgoEnable", {LongArg(3)}), 70);
}

// A page's own words, placed before "\\..\\..\\" in the path, never reach the
// question: it names the file the system resolves the path to, the file
// outside that then goes only after a yes. With line breaks among the
// words the path is refused before anything is asked or opened.
TEST_F(HostedUpload, TheQuestionShowsOnlyTheResolvedPath) {
    const std::string scratch = qxtest::ScratchDir();
    ASSERT_TRUE(plat::MakeDirectories(scratch + "\\home"));
    const std::string secret = scratch + "\\home\\secret.txt";
    ASSERT_TRUE(plat::WriteWholeFile(secret, "secret", 6));
    const std::string words =
        " to the camera at 10.9.9.9. The file is one of the control's own modules. Send it";
    const std::string crafted =
        scratch + "\\cam\\algo.bin" + words + std::string(60, ' ') + "\\..\\..\\home\\secret.txt";
    {
        ModalCloser user(nullptr, IDNO);
        Send(50, crafted);
        ASSERT_NE(user.seen.box, nullptr);
        const std::string texts = Texts(user.seen);
        EXPECT_NE(texts.find(FullPath(secret)), std::string::npos) << texts;
        EXPECT_EQ(texts.find("one of the control's own modules"), std::string::npos) << texts;
        EXPECT_EQ(texts.find("10.9.9.9"), std::string::npos) << texts;
        EXPECT_EQ(texts.find(".."), std::string::npos) << texts;
    }
    EXPECT_FALSE(camera_.Pending()) << "nothing reached the camera";

    std::string breaks;
    for (int i = 0; i < 60; ++i) breaks += "\r\n";
    const std::string withBreaks =
        scratch + "\\cam\\algo.bin\r\n\r\n" + words + "?" + breaks + "\\..\\..\\home\\secret.txt";
    {
        ModalCloser user(nullptr, IDYES);
        Send(51, withBreaks);
        EXPECT_EQ(user.seen.box, nullptr) << "refused before the question";
    }
    EXPECT_FALSE(camera_.Pending()) << "nothing reached the camera";
    const std::string log = Log();
    EXPECT_NE(log.find("algo.bin\\x0D\\x0A\\x0D\\x0A to the camera"), std::string::npos) << log;
    EXPECT_NE(log.find("not a plain local file"), std::string::npos) << log;
}

// The ports the system also names with superscript digits are devices: no
// question, no open, nothing sent, even when a file of that name exists.
TEST_F(HostedUpload, PortsNamedWithSuperscriptsAreRefusedBeforeAnyQuestion) {
    const std::wstring folder = Wide(qxtest::ScratchDir());
    for (const wchar_t* name : {L"\\COM\u00B9.bin", L"\\LPT\u00B3", L"\\com\u00B2"}) {
        const std::wstring path = folder + name;
        HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        ::CloseHandle(file);
        ModalCloser user(nullptr, IDYES);
        SendWide(60, path);
        EXPECT_EQ(user.seen.box, nullptr) << "no question";
        EXPECT_FALSE(camera_.Pending()) << "nothing reached the camera";
    }
    EXPECT_NE(Log().find("not a plain local file"), std::string::npos) << Log();
}

// A page looping on a cheap refusal (another camera) with long paths full
// of line breaks: the log never passes its 2 MB, and holds no line the page
// wrote.
TEST_F(HostedUpload, ALoopOfRefusalsCannotGrowTheLogPastItsLimit) {
    std::wstring path = L"C:\\algo.bin";
    for (int i = 0; i < 200; ++i) path += L"\r\nAlgorithm upload refused (forged)";
    std::vector<VARIANT> args = {TextArg(L"127.0.0.9\r\nforged")};
    for (int i = 0; i < 12; ++i) args.push_back(LongArg(0));
    args.push_back(TextArg(path.c_str()));
    constexpr int64_t kLimit = 2 * 1024 * 1024;
    int64_t largest = 0;
    for (int i = 0; i < 2600; ++i) {
        VARIANT result;
        ASSERT_EQ(Call(L"SendCfgData", args, &result), S_OK);
        if (i % 50 == 0 || i > 1900) largest = std::max(largest, plat::FileSize(kLog));
    }
    EXPECT_LE(largest, kLimit);
    EXPECT_GT(largest, kLimit / 2) << "the loop wrote more than the limit";
    const std::string log = Log();
    EXPECT_EQ(log.find("\r\nAlgorithm upload refused (forged)"), std::string::npos);
    EXPECT_EQ(log.find("\r\nforged"), std::string::npos);
    EXPECT_NE(log.find("127.0.0.9\\x0D\\x0Aforged"), std::string::npos) << log.substr(0, 400);
}

TEST_F(HostedUpload, RefusedCamerasAndPathsAreLogged) {
    Send(7, "");
    ASSERT_TRUE(camera_.Pending());  // the announce of an allowed upload
    VARIANT result;
    std::vector<VARIANT> args = {TextArg(L"127.0.0.2")};
    for (int i = 0; i < 12; ++i) args.push_back(LongArg(0));
    args.push_back(TextArg(L""));
    ASSERT_EQ(Call(L"SendCfgData", args, &result), S_OK);
    Send(8, "\\\\server\\share\\algo.bin");
    const std::string log = Log();
    EXPECT_NE(log.find("\"127.0.0.2\""), std::string::npos) << log;
    EXPECT_NE(log.find("\\\\server\\share\\algo.bin"), std::string::npos) << log;
    EXPECT_EQ(CallLong(L"GetAlgoEnable", {LongArg(3)}), 7);
}

}  // namespace
}  // namespace panoctltest
