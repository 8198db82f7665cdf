// The hosted control on the simulated camera, scripted as a page does: four
// panes each playing their channel of the camera, and a pane that plays
// again after the camera was gone for five seconds.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "camsim/camera_sim.h"
#include "control_fixture.h"
#include "panel/panel_resource.h"
#include "test_support.h"
#include "window_shots.h"

namespace panoctltest {
namespace {

using panohost::LongArg;
using panohost::TextArg;

constexpr int kWidth = 644, kHeight = 394;
constexpr DWORD kWaitMs = 30000;
constexpr LONG kPlaying = 1;
// The control tries a lost camera again every third round of a second.
constexpr DWORD kReconnectRoundMs = 3000;
constexpr DWORD kOutageMs = 5000;

std::unique_ptr<camsim::CameraSim> StartCamera(uint16_t port) {
    camsim::Options options;
    options.streamFile = qxtest::BinaryPath("tests/strevo/camsim_stream.264");
    options.width = 176;
    options.height = 144;
    options.picturesPerSecond = 25;
    options.port = port;
    auto camera = std::make_unique<camsim::CameraSim>(options);
    if (!camera->Start()) camera.reset();
    return camera;
}

// The visible panes of the video area, in the control's client coordinates.
std::vector<RECT> PaneRects(HWND control) {
    HWND panel = ::GetWindow(control, GW_CHILD);
    HWND area = ::GetDlgItem(panel, IDC_VIDEO_AREA);
    std::vector<RECT> panes;
    for (HWND pane = ::GetWindow(area, GW_CHILD); pane != nullptr;
         pane = ::GetWindow(pane, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(pane)) continue;
        RECT r{};
        ::GetWindowRect(pane, &r);
        ::MapWindowPoints(nullptr, control, reinterpret_cast<POINT*>(&r), 2);
        panes.push_back(r);
    }
    return panes;
}

// Mean brightness of a pane's inner part and its mean change between two
// screenshots (B, G, R, 0 per pixel).
struct PaneLook {
    double brightness = 0;
    double change = 0;
};

PaneLook Look(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const RECT& pane) {
    PaneLook look;
    int n = 0;
    for (int y = pane.top + 4; y < pane.bottom - 4 && y < kHeight; ++y) {
        for (int x = pane.left + 4; x < pane.right - 4 && x < kWidth; ++x) {
            if (x < 0 || y < 0) continue;
            const size_t at = (size_t(y) * kWidth + x) * 4;
            for (int c = 0; c < 3; ++c) {
                look.brightness += b[at + c];
                look.change += std::abs(int(a[at + c]) - int(b[at + c]));
            }
            n += 3;
        }
    }
    if (n > 0) {
        look.brightness /= n;
        look.change /= n;
    }
    return look;
}

class HostedOnCamera : public HostedControl {
protected:
    void SetUp() override {
        HostedControl::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(HasPanel());
        camera_ = StartCamera(0);
        ASSERT_NE(camera_, nullptr);
        port_ = camera_->Port();
    }
    void TearDown() override {
        HostedControl::TearDown();
        camera_.reset();
    }
    std::wstring Base() const { return L"http://127.0.0.1:" + std::to_wstring(port_); }
    LONG PlayState() { return CallLong(L"GetPlayState"); }
    // True once every pane has shown a picture that changed between two
    // screenshots some pictures apart (each pane seen on its own: a pane
    // draws when its own picture comes), and every pane is lit.
    bool PanesMove(size_t panes, std::string* report) {
        std::vector<bool> moved(panes, false);
        return host_->PumpUntil(
            [&] {
                HWND control = host_->ControlWindow();
                const std::vector<RECT> rects = PaneRects(control);
                if (rects.size() != panes) return false;
                const auto first = qxtest::ClientScreenshot(control, kWidth, kHeight);
                // A few pictures of every stream (the count is the camera's sum).
                const uint64_t sent = camera_->FramesSent();
                host_->PumpUntil([&] { return camera_->FramesSent() >= sent + 4 * panes; }, 2000);
                const auto second = qxtest::ClientScreenshot(control, kWidth, kHeight);
                qxtest::SaveShotPpm(qxtest::ScratchDir() + "\\panes.ppm", second, kWidth, kHeight);
                bool all = true;
                report->clear();
                for (size_t i = 0; i < panes; ++i) {
                    const PaneLook look = Look(first, second, rects[i]);
                    *report += " (" + std::to_string(int(look.brightness)) + ", " +
                               std::to_string(look.change) + ")";
                    moved[i] = moved[i] || look.change > 0.5;
                    all = all && moved[i] && look.brightness > 20;
                }
                return all;
            },
            kWaitMs);
    }

    std::unique_ptr<camsim::CameraSim> camera_;
    uint16_t port_ = 0;
};

TEST_F(HostedOnCamera, FourPanesPlayTheirChannelsWithTheCredentials) {
    CallLong(L"SetMaxChn", {LongArg(4)});
    CallLong(L"ShowNumWin", {LongArg(1)});
    EXPECT_NE(CallLong(L"SetUrl", {TextArg(Base().c_str()), LongArg(0), LongArg(-1)}), 0);
    CallLong(L"AllWndControl");
    ASSERT_TRUE(camera_->WaitForStreams(4, kWaitMs)) << camera_->StreamsStarted();

    std::string report;
    EXPECT_TRUE(PanesMove(4, &report)) << "brightness and change per pane:" << report;
    // One play request per channel path, each with the account.
    std::vector<std::string> plays;
    for (const std::string& request : camera_->Requests())
        if (request.find("action=play") != std::string::npos) plays.push_back(request);
    for (const char* channel : {"/11", "/21", "/31", "/41"}) {
        int seen = 0;
        for (const std::string& play : plays) {
            const std::string line = play.substr(0, play.find('\r'));
            if (line.find(std::string("livestream") + channel + "?") == std::string::npos) continue;
            ++seen;
            EXPECT_NE(play.find("ejrih"), std::string::npos) << play;
            EXPECT_NE(play.find("k31860"), std::string::npos) << play;
        }
        EXPECT_EQ(seen, 1) << channel;
    }
    EXPECT_EQ(plays.size(), 4u) << (plays.empty() ? std::string() : plays[0]);
}

// The camera goes away while the pane plays and comes back at the same
// address five seconds later: the next reconnect round plays it again.
TEST_F(HostedOnCamera, APanePlaysAgainAfterTheCameraWasGoneFiveSeconds) {
    CallLong(L"SetMaxChn", {LongArg(1)});
    ASSERT_NE(CallLong(L"SetUrl", {TextArg(Base().c_str()), LongArg(0), LongArg(-1)}), 0);
    CallLong(L"Play");
    ASSERT_TRUE(host_->PumpUntil([&] { return PlayState() == kPlaying; }, kWaitMs));
    std::string report;
    ASSERT_TRUE(PanesMove(1, &report)) << report;

    camera_.reset();  // killed: every connection closed, nothing listens
    const DWORD killed = ::GetTickCount();
    ASSERT_TRUE(host_->PumpUntil([&] { return PlayState() != kPlaying; }, kWaitMs));
    const DWORD seen = ::GetTickCount() - killed;
    // The rest of the outage: nothing to wait for but the time.
    host_->PumpUntil([&] { return ::GetTickCount() - killed >= kOutageMs; }, kOutageMs);
    camera_ = StartCamera(port_);
    ASSERT_NE(camera_, nullptr) << "the port was taken meanwhile";
    const DWORD back = ::GetTickCount();
    ASSERT_TRUE(host_->PumpUntil([&] { return PlayState() == kPlaying; }, 4 * kReconnectRoundMs))
        << "state " << PlayState();
    const DWORD playing = ::GetTickCount() - back;
    std::printf("link loss seen %lu ms after the kill; playing %lu ms after the camera came back\n",
                static_cast<unsigned long>(seen), static_cast<unsigned long>(playing));
    RecordProperty("reconnectMs", std::to_string(playing));
    // The first round after the camera came back reconnected: its first
    // play request is the one that plays.
    EXPECT_EQ(camera_->StreamsStarted(), 1);
    EXPECT_LE(playing, kReconnectRoundMs + 2000) << "more than the next round";
    EXPECT_TRUE(PanesMove(1, &report)) << report;
}

}  // namespace
}  // namespace panoctltest
