// Talk as a page's script starts it through the hosted control, over
// simulated cameras: the microphone goes to a camera only after the user's
// yes for that camera, which holds for the control's life; a no starts
// nothing and is logged; the user's own talk button asks nothing; and while
// talk runs its button shows, whatever the page hid.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "camsim/camera_sim.h"
#include "control_fixture.h"
#include "modal_closer.h"
#include "panel/panel_resource.h"
#include "platform/file.h"
#include "test_support.h"
#include "watchdog.h"

namespace panoctltest {
namespace {

using panohost::BoolArg;
using panohost::LongArg;
using panohost::TextArg;

constexpr DWORD kWaitMs = 20000;
// How long a talk that must not start is given to show up anyway.
constexpr DWORD kNothingMs = 1500;
// A test with its set-up and tear-down: a talk that hangs its stop ends the
// program at once, naming the test, rather than at the run's time-out.
constexpr uint32_t kTestLimitS = 120;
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

BOOL CALLBACK FindBox(HWND window, LPARAM found) {
    char name[16] = {};
    ::GetClassNameA(window, name, sizeof name);
    if (std::string(name) != "#32770" || !::IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// A page that goes on while the question is open: once the box shows, the
// page's script runs inside its modal loop, and then the user answers.
class OpenQuestion {
public:
    OpenQuestion(std::function<void()> page, WPARAM answer)
        : page_(std::move(page)), answer_(answer) {
        current_ = this;
        timer_ = ::SetTimer(nullptr, 0, 30, &OpenQuestion::Tick);
    }
    ~OpenQuestion() {
        ::KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    OpenQuestion(const OpenQuestion&) = delete;
    OpenQuestion& operator=(const OpenQuestion&) = delete;
    ModalSeen Seen() const { return user_ ? user_->seen : ModalSeen{}; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        OpenQuestion* self = current_;
        if (self == nullptr || self->ran_) return;
        HWND box = nullptr;
        ::EnumThreadWindows(::GetCurrentThreadId(), &FindBox, reinterpret_cast<LPARAM>(&box));
        if (box == nullptr) return;
        self->ran_ = true;
        self->page_();
        self->user_ = std::make_unique<ModalCloser>(nullptr, self->answer_);
    }

    static OpenQuestion* current_;
    std::function<void()> page_;
    WPARAM answer_;
    UINT_PTR timer_ = 0;
    bool ran_ = false;
    std::unique_ptr<ModalCloser> user_;
};

OpenQuestion* OpenQuestion::current_ = nullptr;

class HostedTalk : public HostedControl {
protected:
    void SetUp() override {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        watchdog_ = std::make_unique<qxtest::Watchdog>(
            kTestLimitS, std::string(test->test_suite_name()) + "." + test->name());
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
        watchdog_.reset();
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
    // The page's SetUrl with a camera's address and port, and a tail of its
    // own; non-zero for TRUE, 0 for FALSE.
    LONG SetUrlTo(const camsim::CameraSim& camera, const char* address, const char* tail,
                  LONG channel) {
        const std::string url =
            "http://" + std::string(address) + ":" + std::to_string(camera.Port()) + tail;
        const std::wstring wide(url.begin(), url.end());
        return CallLong(L"SetUrl",
                        {TextArg(wide.c_str()), LongArg(LONG(camera.Port())), LongArg(channel)});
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

    std::unique_ptr<qxtest::Watchdog> watchdog_;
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

// A blank in the URL: the control takes it, the streaming session does not.
constexpr char kRefusedTail[] = "/0?x= ";

// A page names another camera in a URL the streaming session refuses: the
// page hears FALSE, and the question and the talk both stay with the camera
// the panes play.
TEST_F(HostedTalk, ARefusedUrlLeavesQuestionAndTalkWithThePanesCamera) {
    Watch(*first_, "127.0.0.1");
    EXPECT_EQ(SetUrlTo(*second_, "127.0.0.2", kRefusedTail, -1), 0);
    const ModalSeen seen = ScriptCall(IDYES);
    ASSERT_NE(seen.box, nullptr);
    const std::string asked = Joined(seen.texts);
    EXPECT_EQ(asked.find("127.0.0.2"), std::string::npos) << asked;
    EXPECT_NE(asked.find("127.0.0.1"), std::string::npos) << asked;
    ASSERT_TRUE(WaitForInvites(*first_, 1));
    EXPECT_TRUE(NoNewInvite(*second_, 0)) << "talk went to a camera the question did not name";
}

// The user's yes for one camera carries no talk to another through a
// refused URL that names the first.
TEST_F(HostedTalk, AYesForOneCameraStartsNoTalkWithAnother) {
    Watch(*second_, "127.0.0.2");
    ASSERT_NE(ScriptCall(IDYES).box, nullptr);
    ASSERT_TRUE(WaitForInvites(*second_, 1));
    ASSERT_EQ(ScriptCall(IDNO).box, nullptr);  // stops the talk
    Watch(*first_, "127.0.0.1");
    EXPECT_EQ(SetUrlTo(*second_, "127.0.0.2", kRefusedTail, -1), 0);
    const ModalSeen seen = ScriptCall(IDNO);
    ASSERT_NE(seen.box, nullptr) << "talk with 127.0.0.1 started without the user's yes";
    EXPECT_NE(Joined(seen.texts).find("127.0.0.1"), std::string::npos) << Joined(seen.texts);
    EXPECT_TRUE(NoNewInvite(*first_, 0));
    EXPECT_TRUE(NoNewInvite(*second_, 1));
}

// While the question about the panes' camera is open, the page moves the
// slot to another camera and then gives a refused URL naming the first
// again: the answer was about a camera the talk no longer goes to, and
// nothing starts.
TEST_F(HostedTalk, AUrlSetWhileTheQuestionIsOpenCarriesNoTalkElsewhere) {
    Watch(*first_, "127.0.0.1");
    std::vector<bool> taken;
    ModalSeen seen;
    {
        OpenQuestion user(
            [&] {
                taken.push_back(SetUrlTo(*second_, "127.0.0.2", "", 1) != 0);
                taken.push_back(SetUrlTo(*first_, "127.0.0.1", kRefusedTail, 1) != 0);
            },
            IDYES);
        CallLong(L"Call");
        seen = user.Seen();
    }
    ASSERT_NE(seen.box, nullptr);
    EXPECT_NE(Joined(seen.texts).find("127.0.0.1"), std::string::npos) << Joined(seen.texts);
    EXPECT_EQ(taken, (std::vector<bool>{true, false}));
    EXPECT_TRUE(NoNewInvite(*second_, 0)) << "talk went to a camera the question did not name";
    EXPECT_TRUE(NoNewInvite(*first_, 0));
}

}  // namespace
}  // namespace panoctltest
