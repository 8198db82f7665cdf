// Talk as a page's script starts it through the hosted control, over
// simulated cameras: the microphone goes to a camera only after the user's
// yes for that camera, which holds for the control's life; a no starts
// nothing and is logged; the user's own talk button asks nothing; and while
// talk runs its button shows, whatever the page hid.
#include <memory>
#include <string>
#include <vector>

#include "camsim/camera_sim.h"
#include "control_fixture.h"
#include "modal_closer.h"
#include "panel/panel_resource.h"
#include "platform/file.h"
#include "test_support.h"

namespace panoctltest {
namespace {

using panohost::BoolArg;
using panohost::LongArg;
using panohost::TextArg;

constexpr DWORD kWaitMs = 20000;
// How long a talk that must not start is given to show up anyway.
constexpr DWORD kNothingMs = 1500;
constexpr LONG kPlaying = 1;
constexpr char kLog[] = "C:\\panoview.log";

std::unique_ptr<camsim::CameraSim> StartCamera(const char* address) {
    camsim::Options options;
    options.address = address;
    options.streamFile = qxtest::BinaryPath("tests/strevo/camsim_stream.264");
    options.width = 176;
    options.height = 144;
    options.picturesPerSecond = 25;
    auto camera = std::make_unique<camsim::CameraSim>(options);
    if (!camera->Start()) camera.reset();
    return camera;
}

size_t TalkInvites(const camsim::CameraSim& camera) {
    size_t n = 0;
    for (const std::string& request : camera.Requests())
        if (request.find("/call_invite ") != std::string::npos) ++n;
    return n;
}

std::string Log() {
    std::vector<uint8_t> bytes;
    plat::ReadWholeFile(kLog, &bytes);
    return std::string(bytes.begin(), bytes.end());
}

std::string Joined(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& t : texts) all += t + "\n";
    return all;
}

class HostedTalk : public HostedControl {
protected:
    void SetUp() override {
        HostedControl::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(HasPanel());
        first_ = StartCamera("127.0.0.1");
        second_ = StartCamera("127.0.0.2");
        ASSERT_NE(first_, nullptr);
        ASSERT_NE(second_, nullptr);
    }
    void TearDown() override {
        HostedControl::TearDown();
        first_.reset();
        second_.reset();
    }

    // The page's way to watch a camera: its address, then Play.
    void Watch(const camsim::CameraSim& camera, const char* address) {
        const std::wstring url = L"http://" + std::wstring(address, address + strlen(address)) +
                                 L":" + std::to_wstring(camera.Port());
        ASSERT_NE(CallLong(L"SetUrl", {TextArg(url.c_str()), LongArg(0), LongArg(1)}), 0);
        CallLong(L"Play");
        ASSERT_TRUE(
            host_->PumpUntil([&] { return CallLong(L"GetPlayState") == kPlaying; }, kWaitMs));
    }
    // The page's Call, with the user ready to answer a question; what the
    // user saw (no box: nothing asked).
    ModalSeen ScriptCall(WPARAM answer) {
        ModalCloser user(nullptr, answer);
        CallLong(L"Call");
        return user.seen;
    }
    bool WaitForInvites(const camsim::CameraSim& camera, size_t count) {
        return host_->PumpUntil([&] { return TalkInvites(camera) >= count; }, kWaitMs);
    }
    // True when the camera got no further invite for a while.
    bool NoNewInvite(const camsim::CameraSim& camera, size_t had) {
        host_->PumpUntil([] { return false; }, kNothingMs);
        return TalkInvites(camera) == had;
    }
    HWND TalkButton() const {
        return ::GetDlgItem(::GetWindow(host_->ControlWindow(), GW_CHILD), IDC_TALK);
    }
    bool TalkShown() const { return ::IsWindowVisible(TalkButton()) != FALSE; }

    std::unique_ptr<camsim::CameraSim> first_, second_;
};

TEST_F(HostedTalk, AScriptsTalkWaitsForTheUsersYesWhichHoldsPerCamera) {
    Watch(*first_, "127.0.0.1");
    CallLong(L"HideCallandMuteBtn", {BoolArg(true)});
    ASSERT_FALSE(TalkShown());

    ModalSeen seen = ScriptCall(IDNO);
    ASSERT_NE(seen.box, nullptr) << "the user was not asked";
    EXPECT_NE(Joined(seen.texts).find("127.0.0.1"), std::string::npos) << Joined(seen.texts);
    EXPECT_TRUE(NoNewInvite(*first_, 0)) << "the microphone went without a yes";
    EXPECT_FALSE(TalkShown());
    const std::string log = Log();
    EXPECT_NE(log.find("Talk refused"), std::string::npos) << log;
    EXPECT_NE(log.find("127.0.0.1"), std::string::npos) << log;

    seen = ScriptCall(IDYES);
    ASSERT_NE(seen.box, nullptr);
    ASSERT_TRUE(WaitForInvites(*first_, 1));
    EXPECT_TRUE(TalkShown()) << "talk runs unseen";

    // Stopping asks nothing; the button goes as the page left it.
    EXPECT_EQ(ScriptCall(IDNO).box, nullptr);
    EXPECT_FALSE(TalkShown());

    // The yes holds for this camera...
    EXPECT_EQ(ScriptCall(IDNO).box, nullptr);
    ASSERT_TRUE(WaitForInvites(*first_, 2));
    EXPECT_EQ(ScriptCall(IDNO).box, nullptr);

    // ...and for no other.
    Watch(*second_, "127.0.0.2");
    seen = ScriptCall(IDNO);
    ASSERT_NE(seen.box, nullptr);
    EXPECT_NE(Joined(seen.texts).find("127.0.0.2"), std::string::npos) << Joined(seen.texts);
    EXPECT_TRUE(NoNewInvite(*second_, 0));
}

TEST_F(HostedTalk, TheUsersOwnTalkButtonAsksNothing) {
    Watch(*first_, "127.0.0.1");
    ASSERT_TRUE(TalkShown());
    {
        ModalCloser user(nullptr, IDNO);
        ::SendMessageA(TalkButton(), BM_CLICK, 0, 0);
        EXPECT_EQ(user.seen.box, nullptr) << Joined(user.seen.texts);
    }
    ASSERT_TRUE(WaitForInvites(*first_, 1));
    ::SendMessageA(TalkButton(), BM_CLICK, 0, 0);
}

// A multi-pane device has no talk button in its layout, and a page may also
// hide the buttons: running talk shows its button all the same.
TEST_F(HostedTalk, RunningTalkShowsOnAMultiPaneDeviceToo) {
    CallLong(L"UsingDevType", {LongArg(1)});
    Watch(*first_, "127.0.0.1");
    CallLong(L"HideCallandMuteBtn", {BoolArg(true)});
    ASSERT_FALSE(TalkShown());
    ASSERT_NE(ScriptCall(IDYES).box, nullptr);
    ASSERT_TRUE(WaitForInvites(*first_, 1));
    EXPECT_TRUE(TalkShown());
    EXPECT_EQ(ScriptCall(IDNO).box, nullptr);
    EXPECT_FALSE(TalkShown());
}

}  // namespace
}  // namespace panoctltest
