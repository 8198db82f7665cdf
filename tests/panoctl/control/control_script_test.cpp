// The control driven as a page's script drives it, over a live simulated
// camera: random sequences of every member with valid, boundary and wrong
// arguments, the container's loop turning between calls, keys a user
// presses, and every dialog the control opens closed as a user would.
// Nothing it does may keep a call or the container's loop waiting (see
// ScriptWatchdog). QX_SCRIPT_SEED picks the first sequence's seed (printed,
// so that a failure can be run again), QX_SCRIPT_SEQUENCES their number;
// QX_SCRIPT_TRACE=1 prints every step.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "camsim/camera_sim.h"
#include "control_fixture.h"
#include "picture_wait.h"
#include "script_watchdog.h"
#include "test_support.h"

namespace panoctltest {
namespace {

using panohost::BoolArg;
using panohost::LongArg;
using panohost::TextArg;

// Each sequence is this many steps, calls and keys together.
constexpr int kCallsPerSequence = 30;
constexpr int kDefaultSequences = 4;
// How long UserStandIn leaves a dialog visible before it cancels it.
constexpr DWORD kDialogShownMs = 150;  // a user reads before closing

// An unset or empty variable gives the default; strtoul with base 0 also takes hex and octal, so
// QX_SCRIPT_SEED=0x10 gives 16, and text without digits gives 0.
unsigned EnvNumber(const char* name, unsigned otherwise) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? unsigned(std::strtoul(text, nullptr, 0)) : otherwise;
}

// Widens byte by byte, which keeps only ASCII text intact; all text built here is ASCII.
std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

// One step of a script: a member and its arguments, or a key.
struct Step {
    // A property step sets step.name to args[0]; a step with a non-zero key posts that key and
    // ignores name and args.
    std::string text;  // as a log line shows it
    std::wstring name;
    // The step owns these VARIANTs; Run clears them after the call, so each Step is run only once.
    std::vector<VARIANT> args;
    bool property = false;
    UINT key = 0;  // a key pressed instead of a call
};

// Every choice comes from one mt19937 seeded by the seed, so the same seed and port give the same
// steps and pauses.
class ScriptMaker {
public:
    ScriptMaker(uint32_t seed, uint16_t port) : random_(seed), port_(port) {}

    Step Next() {
        using Maker = Step (ScriptMaker::*)();
        // Fourteen entries, each picked with chance 1/14; OneLong and NoArgs appear twice and so
        // come twice as often.
        static const Maker kMakers[] = {
            &ScriptMaker::Url,       &ScriptMaker::SetUrl,  &ScriptMaker::Play,
            &ScriptMaker::Stop,      &ScriptMaker::OneLong, &ScriptMaker::OneLong,
            &ScriptMaker::NoArgs,    &ScriptMaker::NoArgs,  &ScriptMaker::WndPos,
            &ScriptMaker::Flag,      &ScriptMaker::CfgData, &ScriptMaker::Version,
            &ScriptMaker::WrongArgs, &ScriptMaker::Key,
        };
        return (this->*kMakers[Pick(std::size(kMakers))])();
    }

    // The container's loop after a step (the sequence's own random numbers,
    // so that its seed alone gives it again).
    DWORD PauseMs() { return DWORD(Pick(151)); }

private:
    // Uniform over 0 to n - 1; n must be at least 1, since n - 1 would wrap for zero.
    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }
    template <typename T, size_t N>
    const T& OneOf(const T (&items)[N]) {
        return items[Pick(N)];
    }

    LONG Long() {
        // Small counts around the channel and page values, with -1, INT_MIN and INT_MAX at the
        // boundaries.
        static const LONG kValues[] = {0, 1, 2, 3, 4, 7, 8, 9, 16, 17, -1, INT_MIN, INT_MAX, 100};
        return OneOf(kValues);
    }
    std::string Address() {
        const std::string camera = "http://127.0.0.1:" + std::to_string(port_);
        // The camera's own address is listed twice, so 2 of 7 picks point at the simulated camera;
        // the others are another scheme, no scheme, port 1, empty text and a 307-character
        // address.
        const std::string addresses[] = {camera,
                                         camera,
                                         "rtsp://127.0.0.1:" + std::to_string(port_),
                                         "127.0.0.1",
                                         "http://127.0.0.1:1",
                                         "",
                                         "http://" + std::string(300, 'a')};
        return OneOf(addresses);
    }
    static Step Make(const std::string& name, std::vector<VARIANT> args, std::string shown) {
        // The log text is the member name followed by its shown arguments; property and key keep
        // their defaults.
        return Step{name + shown, Wide(name), std::move(args)};
    }
    static std::string Join(const std::vector<std::string>& words) {
        std::string line;
        for (const std::string& w : words) line += " " + w;
        return line;
    }

    Step Url() {
        const std::string url = Address();
        Step step = Make("sUrl", {TextArg(Wide(url).c_str())}, "=" + url);
        step.property = true;
        return step;
    }
    Step SetUrl() {
        static const LONG kPorts[] = {0, -1, 80, 65536};
        static const LONG kChannels[] = {-1, 0, 1, 11, 16, 17};
        const std::string address = Address();
        // Half the time the camera's real port, otherwise one of four values including 65536,
        // which does not fit a 16-bit port.
        const LONG port = Pick(2) == 0 ? LONG(port_) : OneOf(kPorts);
        const LONG channel = OneOf(kChannels);
        return Make("SetUrl", {TextArg(Wide(address).c_str()), LongArg(port), LongArg(channel)},
                    Join({address, std::to_string(port), std::to_string(channel)}));
    }
    Step Play() { return Make("Play", {}, ""); }
    Step Stop() {
        const LONG flag = Pick(2);
        return Make("Stop", {LongArg(flag)}, Join({std::to_string(flag)}));
    }
    Step OneLong() {
        // OpenSetPage appears twice, so it gets 2 of 9 picks.
        static const char* const kNames[] = {"OpenSetPage", "Record",        "PauseVideo",
                                             "PauseAudio",  "ShowNumWin",    "SetMaxChn",
                                             "AllRecord",   "GetAlgoEnable", "OpenSetPage"};
        const LONG value = Long();
        return Make(OneOf(kNames), {LongArg(value)}, Join({std::to_string(value)}));
    }
    Step NoArgs() {
        static const char* const kNames[] = {"InvalidateWnd", "Snapshot",   "ShowRatio",
                                             "GetPlayState",  "FullScreem", "AllWndControl",
                                             "Call",          "AboutBox",   "PlayBack",
                                             "PlayTunoractl", "Play",       "GetPlayState"};
        return Make(OneOf(kNames), {}, "");
    }
    Step WndPos() {
        static const LONG kEdges[] = {0, 10, 200, 320, 640, -50, 4000};
        std::vector<VARIANT> args;
        std::vector<std::string> shown;
        for (int i = 0; i < 4; ++i) {
            const LONG v = OneOf(kEdges);
            args.push_back(LongArg(v));
            shown.push_back(std::to_string(v));
        }
        return Make("SetWndPos", std::move(args), Join(shown));
    }
    Step Flag() {
        // Stop appears here with a boolean argument as well as with a LONG in Stop(), so both
        // argument types reach it.
        static const char* const kNames[] = {"UsingDevType", "HideCallandMuteBtn", "Stop"};
        const bool on = Pick(2) == 1;
        return Make(OneOf(kNames), {BoolArg(on)}, on ? " true" : " false");
    }
    Step CfgData() {
        // Fourteen arguments: an address or empty text, twelve numbers from 0 to 2, and a path
        // that is empty or names a module file.
        std::vector<VARIANT> args{TextArg(Pick(2) == 0 ? L"127.0.0.1" : L"")};
        for (int i = 0; i < 12; ++i) args.push_back(LongArg(LONG(Pick(3))));
        args.push_back(TextArg(Pick(2) == 0 ? L"" : L"C:\\no-such-module.bin"));
        return Make("SendCfgData", std::move(args), " ...");
    }
    Step Version() {
        // No word array: the member refuses what a page cannot hand it.
        return Make("GetVersion", {LongArg(0), LongArg(400)}, " 0 400");
    }
    Step WrongArgs() {
        static const char* const kNames[] = {"OpenSetPage", "SetUrl", "SetWndPos", "Record",
                                             "NoSuchMember"};
        const std::string name = OneOf(kNames);
        // Half the time no arguments, otherwise five arguments whose count and types fit none of
        // the listed members' calls.
        if (Pick(2) == 0) return Make(name, {}, " (no arguments)");
        return Make(name, {TextArg(L"x"), LongArg(1), LongArg(2), LongArg(3), LongArg(4)},
                    " x 1 2 3 4");
    }
    Step Key() {
        // Posted to the focus window by Run, like a user's key press.
        static const UINT kKeys[] = {VK_ESCAPE, VK_RETURN, VK_SPACE, VK_TAB};
        Step step;
        step.key = OneOf(kKeys);
        step.text = "key " + std::to_string(step.key);
        return step;
    }

    std::mt19937 random_;
    uint16_t port_;
};

// The container's thread timer: beats for the watchdog and closes the
// dialogs of this thread once they were shown a moment.
class UserStandIn {
public:
    // The timer has no window, so its callback cannot carry this; it reaches the object through
    // current_, which allows only one live UserStandIn at a time.
    explicit UserStandIn(ScriptWatchdog* dog) : dog_(dog) {
        current_ = this;
        // A thread timer fires only while this thread's loop dispatches messages, so a call that
        // blocks the loop also stops the beats.
        timer_ = ::SetTimer(nullptr, 0, 20, &UserStandIn::Tick);
    }
    ~UserStandIn() {
        ::KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    UserStandIn(const UserStandIn&) = delete;
    UserStandIn& operator=(const UserStandIn&) = delete;

    int Closed() const { return closed_; }

private:
    static BOOL CALLBACK Dialog(HWND window, LPARAM self) {
        // Window classes longer than 15 characters are cut off, which does not matter for
        // comparing with "#32770", the standard dialog class.
        char name[16] = {};
        ::GetClassNameA(window, name, sizeof name);
        if (std::string(name) == "#32770" && ::IsWindowVisible(window)) {
            *reinterpret_cast<HWND*>(self) = window;
            // Returning FALSE stops the enumeration at the first visible dialog, whose handle goes
            // back through the LPARAM.
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        if (current_ != nullptr) current_->OnTick();
    }
    void OnTick() {
        // One beat per 20 ms tick tells the watchdog the container's loop is turning.
        dog_->Beat();
        HWND box = nullptr;
        ::EnumThreadWindows(::GetCurrentThreadId(), &UserStandIn::Dialog,
                            reinterpret_cast<LPARAM>(&box));
        if (box == nullptr) {
            // With no dialog, the memory is reset so the next box gets its full time even if it
            // reuses a handle.
            seen_ = nullptr;
            return;
        }
        dog_->SawDialog();
        // A new box starts its clock; the same box after 150 ms gets IDCANCEL, e.g. first seen at
        // 1000 ms, cancelled on the first tick at or after 1150 ms.
        if (box != seen_) {
            seen_ = box;
            seenAt_ = ::GetTickCount();
        } else if (::GetTickCount() - seenAt_ >= kDialogShownMs) {
            ::PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
            // The clock restarts, so a box that stays open is cancelled again 150 ms later and
            // counted each time.
            seenAt_ = ::GetTickCount();
            ++closed_;
        }
    }

    static UserStandIn* current_;
    ScriptWatchdog* dog_;
    UINT_PTR timer_ = 0;
    HWND seen_ = nullptr;
    DWORD seenAt_ = 0;
    int closed_ = 0;
};
UserStandIn* UserStandIn::current_ = nullptr;

class ScriptedControl : public HostedControl {
protected:
    void SetUp() override {
        camsim::Options options;
        options.streamFile = qxtest::BinaryPath("tests/strevo/camsim_stream.264");
        options.width = 176;
        options.height = 144;
        options.packetIntervalMs = 5;
        camera_ = std::make_unique<camsim::CameraSim>(options);
        // The camera must be listening before the control is created by HostedControl::SetUp.
        ASSERT_TRUE(camera_->Start());
        HostedControl::SetUp();
    }
    void TearDown() override {
        // The control goes first, so it never plays from a camera that is already gone.
        HostedControl::TearDown();
        camera_.reset();
    }

    void Run(Step& step) {
        if (step.key != 0) {
            HWND focus = ::GetFocus();
            // Posting returns at once; the key is handled during the pump in Watched, and with no
            // focus window it is dropped.
            if (focus != nullptr) ::PostMessageA(focus, WM_KEYDOWN, step.key, 1);
            return;
        }
        VARIANT result;
        ::VariantInit(&result);
        if (step.property) {
            // A property takes only its first argument as the new value.
            host_->PutProperty(step.name.c_str(), step.args[0]);
        } else {
            host_->Call(step.name.c_str(), step.args, &result);
        }
        ::VariantClear(&result);
        // Frees the step's argument VARIANTs once the call returned, whatever the call did with
        // them.
        panohost::ClearArgs(&step.args);
    }

    // A step under the watchdog, then the container's loop for pauseMs.
    void Watched(ScriptWatchdog& dog, Step step, DWORD pauseMs) {
        // Begin and End bracket only the call, so a modal dialog the call opens is timed as part
        // of the call while UserStandIn closes it.
        dog.Begin(step.text);
        Run(step);
        dog.End();
        // The predicate is never true, so the loop simply turns for pauseMs.
        host_->PumpUntil([] { return false; }, pauseMs);
    }
    Step Call(const char* name, std::vector<VARIANT> args = {}) {
        // Text and name are the bare member name; the arguments are not shown in the log.
        return Step{name, Wide(name), std::move(args)};
    }

    std::unique_ptr<camsim::CameraSim> camera_;
};

// A page's order that once left the set-up page calls, and full screen,
// waiting for ever: each changes the size of a pane that a player draws in.
TEST_F(ScriptedControl, SetupPagesAndFullScreenAnswerWhileThePaneDraws) {
    ScriptWatchdog dog("set-up pages over a playing pane");
    UserStandIn user(&dog);
    const std::wstring camera = L"http://127.0.0.1:" + std::to_wstring(camera_->Port());
    Step url = Call("sUrl", {TextArg(camera.c_str())});
    url.property = true;
    // A single pane, first on the URL property and then through SetUrl with host, port and channel
    // 11 given apart.
    Watched(dog, Call("SetMaxChn", {LongArg(1)}), 0);
    Watched(dog, std::move(url), 0);
    Watched(dog, Call("Play"), 0);
    Watched(dog, Call("Stop", {LongArg(1)}), 0);
    Watched(dog,
            Call("SetUrl", {TextArg(L"http://127.0.0.1"), LongArg(camera_->Port()), LongArg(11)}),
            0);
    Watched(dog, Call("Play"), 0);
    // The set-up pages below must open over a pane that is already drawing pictures.
    ASSERT_TRUE(panohost::WaitForPicture(*host_, window_, 15000));
    for (const char* pause : {"PauseVideo", "PauseAudio"}) {
        Watched(dog, Call(pause, {LongArg(1)}), 0);
        Watched(dog, Call(pause, {LongArg(0)}), 0);
    }
    for (int round = 0; round < 4; ++round) {
        // Pages 1 to 4 each opened and closed, with 100 ms of the loop after each call.
        Watched(dog, Call("OpenSetPage", {LongArg(1 + round)}), 100);
        Watched(dog, Call("OpenSetPage", {LongArg(0)}), 100);
    }
    for (int round = 0; round < 3; ++round) {
        // Full screen entered and left with Escape three times, 200 ms of the loop after each
        // step.
        Watched(dog, Call("FullScreem"), 200);
        Step escape;
        escape.text = "key Esc";
        escape.key = VK_ESCAPE;
        Watched(dog, std::move(escape), 200);
    }
    EXPECT_LE(dog.LongestCallMs(), ScriptWatchdog::kCallLimitMs);
}

TEST_F(ScriptedControl, NoCallOrderKeepsTheContainerWaiting) {
    // The default seed is the tick count; it is printed so the run can be repeated with
    // QX_SCRIPT_SEED.
    const uint32_t first = EnvNumber("QX_SCRIPT_SEED", ::GetTickCount());
    const unsigned sequences = EnvNumber("QX_SCRIPT_SEQUENCES", kDefaultSequences);
    std::printf("script: first seed %u, %u sequences of %d calls\n", first, sequences,
                kCallsPerSequence);
    std::fflush(stdout);
    const bool trace = EnvNumber("QX_SCRIPT_TRACE", 0) != 0;
    int closed = 0;
    DWORD longestCall = 0, longestStall = 0;
    std::string longestName;
    for (unsigned k = 0; k < sequences; ++k) {
        // Seeds are consecutive: first 100 with four sequences runs 100 to 103, and sequence 103
        // alone comes back with QX_SCRIPT_SEED=103 and QX_SCRIPT_SEQUENCES=1.
        const uint32_t seed = first + k;
        // The first sequence uses the control from the fixture's SetUp; each later one gets a new
        // control after the TearDown at the end of the previous round.
        if (k > 0) HostedControl::SetUp();  // each sequence on a control of its own
        ScriptWatchdog dog("seed " + std::to_string(seed));
        UserStandIn user(&dog);
        // The camera is shared by all sequences; only the control is made anew.
        ScriptMaker maker(seed, camera_->Port());
        for (int i = 0; i < kCallsPerSequence; ++i) {
            Step step = maker.Next();
            if (trace) std::printf("script: %u.%d %s\n", seed, i, step.text.c_str());
            Watched(dog, std::move(step), maker.PauseMs());
        }
        closed += user.Closed();
        if (dog.LongestCallMs() > longestCall) {
            longestCall = dog.LongestCallMs();
            longestName = dog.LongestCall();
        }
        longestStall = std::max(longestStall, dog.LongestStallMs());
        // Adds the seed to any failure reported from here to the end of this round, the teardown
        // included.
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Closing the control is watched like a call, since it too must not keep the loop waiting.
        dog.Begin("closing the control");
        HostedControl::TearDown();
        dog.End();
    }
    std::printf("script: %d dialogs closed, longest call %lu ms (%s), longest stall %lu ms\n",
                closed, static_cast<unsigned long>(longestCall), longestName.c_str(),
                static_cast<unsigned long>(longestStall));
    EXPECT_LE(longestCall, ScriptWatchdog::kCallLimitMs);
}

}  // namespace
}  // namespace panoctltest
