// The algorithm upload as a page calls it through the hosted control: a
// module file in the control's own folder goes at once, one from anywhere
// else only after the user said yes in the box that names the file and
// the camera; a no sends nothing, keeps the flags file and is logged.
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
    void Send(LONG value, const std::string& path) {
        const std::wstring wide(path.begin(), path.end());
        std::vector<VARIANT> args = {TextArg(L"127.0.0.1"), LongArg(1), LongArg(0), LongArg(0),
                                     LongArg(value)};
        for (int i = 0; i < 8; ++i) args.push_back(LongArg(0));
        args.push_back(TextArg(wide.c_str()));
        VARIANT result;
        ASSERT_EQ(Call(L"SendCfgData", args, &result), S_OK);
    }
    static std::string ModuleFolder() {
        const std::string ocx = OcxPath();
        return ocx.substr(0, ocx.find_last_of('\\') + 1);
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
    WPARAM answer;  // the button the user presses, if asked
    bool asked;
    bool sent;
};

TEST_F(HostedUpload, OnlyTheModuleFolderOrTheUsersYesLetsAFileGo) {
    const UploadCase cases[] = {
        {"a module of the control's folder goes unasked", true, IDNO, false, true},
        {"a file from elsewhere goes after a yes", false, IDYES, true, true},
        {"and stays after a no", false, IDNO, true, false},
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
            EXPECT_EQ(user.seen.box != nullptr, c.asked);
            if (c.asked) {
                EXPECT_EQ(user.seen.caption, "Algorithm upload");
                std::string texts;
                for (const std::string& t : user.seen.texts) texts += t + "\n";
                EXPECT_NE(texts.find(path), std::string::npos) << texts;
                EXPECT_NE(texts.find("127.0.0.1"), std::string::npos) << texts;
            }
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
