// The live panel on the simulated camera through the real streaming and
// player libraries, with its connection supervision and detection wired in:
// a camera restart is reconnected and the recording resumed, link loss
// during a disconnect or the panel's end never hangs the window thread,
// detection regions reach the overlay where the camera put them, the
// algorithm upload reaches only the URL's camera, and repeated cycles leave
// no threads or handles behind.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <tlhelp32.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "camsim/camera_sim.h"
#include "camsim/control_commands.h"
#include "channels/channel_manager.h"
#include "live_panel_fixture.h"
#include "panel/live_panel_dlg.h"
#include "panel/panel_messages.h"
#include "panel_test_support.h"
#include "platform/clock.h"
#include "platform/socket.h"
#include "platform/thread.h"
#include "slot_trace_recorder.h"
#include "test_support.h"
#include "videoarea/pane_manager.h"
#include "window_shots.h"

namespace panoctl {
namespace {

using panoctl_test::PumpUntil;

constexpr DWORD kWaitMs = 20000;
// Quick rounds, as many of them as the panel gives a lost camera.
constexpr ReconnectTiming kQuickRounds{100, 50, 120, 6, 3};

// Ends the process when the window thread does not come back in time: a
// deadlock fails the run instead of hanging it.
class Watchdog {
public:
    explicit Watchdog(DWORD ms) : done_(::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
        thread_.Start([this, ms] {
            if (::WaitForSingleObject(done_, ms) == WAIT_OBJECT_0) return;
            std::fprintf(stderr, "watchdog: the window thread did not come back\n");
            std::fflush(stderr);
            ::ExitProcess(3);
        });
    }
    ~Watchdog() {
        ::SetEvent(done_);
        thread_.Join();
        ::CloseHandle(done_);
    }

private:
    HANDLE done_;
    plat::Thread thread_;
};

struct TappedList {
    int32_t slot, list;
    std::vector<QX_STRKIT_DrawItem> items;
    std::vector<QX_STRKIT_DrawStyle> styles;
};

class PanelEvents : public panoctl_test::PanelOnCamera {
protected:
    void Configure(camsim::Options& options) override {
        options.dataMessages = true;  // "m-10-20-30-40|": one motion region
    }
    void Prepare(CLivePanelDlg& panel) override {
        panel.SetReconnectTiming(kQuickRounds);
        panel.SetSlotTrace(trace_.Sink());
        panel.SetOverlayTap([this](int32_t slot, int32_t list, const void* items, int32_t n) {
            Tap(slot, list, items, n);
        });
    }
    void Tap(int32_t slot, int32_t list, const void* items, int32_t n) {
        if (list != QX_STRKIT_DRAW_REGIONS && list != QX_STRKIT_DRAW_OSD) return;
        TappedList copy{slot, list, {}, {}};
        const auto* first = static_cast<const QX_STRKIT_DrawItem*>(items);
        for (int32_t i = 0; i < n; ++i) {
            copy.items.push_back(first[i]);
            const auto* style = static_cast<const QX_STRKIT_DrawStyle*>(first[i].Extra);
            copy.styles.push_back(style != nullptr ? *style : QX_STRKIT_DrawStyle{});
        }
        std::lock_guard<std::mutex> hold(tapLock_);
        tapped_.push_back(std::move(copy));
    }
    bool Tapped(int32_t list, TappedList* out) {
        std::lock_guard<std::mutex> hold(tapLock_);
        for (const TappedList& t : tapped_) {
            if (t.list != list) continue;
            *out = t;
            return true;
        }
        return false;
    }
    bool Playing(int32_t slot) {
        return PumpUntil([&] { return panel_->GetConnected(slot) == 1; }, kWaitMs);
    }
    // Slots 0 .. n - 1 shown (four or sixteen panes) and set to the camera.
    void ShowSlotsOnCamera(int32_t n) {
        panel_->SetMaxChannels(n);
        ASSERT_EQ(panel_->ShowLayout(n <= 4 ? 1 : 3), 0);
        ASSERT_EQ(panel_->SetUrl(Base().c_str(), 0, -1), 0);
    }
    // A line of the camera's control file: "restart MS" takes it away for
    // MS, "drop" closes its streams and keeps it listening.
    void CommandCamera(const std::string& command) {
        const std::string path = qxtest::ScratchDir() + "\\camera.ctl";
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fprintf(f, "0 %s\n", command.c_str());
        std::fclose(f);
        ASSERT_EQ(camsim::PollControlFile(path, {camera_.get()}), 0);
    }

    std::mutex tapLock_;
    std::vector<TappedList> tapped_;
    panoctl_test::SlotTraceRecorder trace_;
};

std::vector<std::filesystem::path> ResumedRecordings(const std::string& dir) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("RecordAt_", 0) == 0 && it->path().extension() == ".avi")
            found.push_back(it->path());
    }
    return found;
}

TEST_F(PanelEvents, CameraRestartReconnectsAndResumesTheRecording) {
    Watchdog dog(60000);
    ASSERT_EQ(panel_->SetUrl(Base().c_str(), 0, 1), 0);
    ASSERT_EQ(panel_->Connect(0), 0);
    ASSERT_TRUE(Playing(0));
    const std::string dir = qxtest::ScratchDir();
    prompts_.answers = {dir + "\\clip.avi"};
    ASSERT_EQ(panel_->Record(0, 1, 0), 0);
    ASSERT_TRUE(PumpUntil([&] { return panel_->GetResumeWord(0) == kResumeRecording; }, kWaitMs));

    CommandCamera("restart 300");
    // The link loss is seen, the camera comes back within the rounds, and
    // recording starts again under a new name in the same folder.
    ASSERT_TRUE(PumpUntil([&] { return camera_->StreamsStarted() >= 2; }, kWaitMs));
    ASSERT_TRUE(PumpUntil(
        [&] {
            return panel_->GetConnected(0) == 1 && panel_->GetResumeWord(0) == kResumeRecording &&
                   !ResumedRecordings(dir).empty();
        },
        kWaitMs))
        << "resume word " << panel_->GetResumeWord(0);
    const uint64_t frames = camera_->FramesSent();
    ASSERT_TRUE(PumpUntil([&] { return camera_->FramesSent() > frames + 50; }, kWaitMs));
    EXPECT_TRUE(PumpUntil([&] { return panel_->Record(3, 1, 0) == 0; }, 2000));
    EXPECT_EQ(panel_->GetResumeWord(0), kResumeNone);

    // ffprobe reads the resumed file (a test of the build machine).
    const auto resumed = ResumedRecordings(dir);
    ASSERT_EQ(resumed.size(), 1u);
    const std::string kept = qxtest::BinaryPath("tests/panoctl/panel/resumed");
    std::filesystem::create_directories(kept);
    std::filesystem::remove(kept + "\\resumed.avi");
    std::filesystem::copy_file(resumed[0], kept + "\\resumed.avi");
}

// Streams at a camera's own pace (25 pictures a second each).
class PanelOnPacedCamera : public PanelEvents {
protected:
    void Configure(camsim::Options& options) override {
        PanelEvents::Configure(options);
        options.picturesPerSecond = 25;
    }
};

// Four slots, or as many as QX_PANEL_SLOTS says (up to sixteen): sixteen
// panes under Wine take minutes on a busy machine, most of it in the
// player's drawing set-up, too long for every run.
int32_t SlotsOnOneCamera() {
    const char* text = std::getenv("QX_PANEL_SLOTS");
    const int32_t n = text != nullptr ? std::atoi(text) : 4;
    return n >= 1 && n <= kChannelSlots ? n : 4;
}

// Several slots on one camera: every one of them comes back after a
// restart, not only the first to reconnect, and stays up. The time each
// took once it could reconnect (the camera listening again and the slot
// told of its loss) is printed; the supervisor's trace of a slot that stays
// down is shown with the failure.
TEST_F(PanelOnPacedCamera, CameraRestartReconnectsEverySlotOnTheCamera) {
    Watchdog dog(180000);
    const int32_t kSlots = SlotsOnOneCamera();
    ShowSlotsOnCamera(kSlots);
    for (int32_t slot = 0; slot < kSlots; ++slot) ASSERT_EQ(panel_->Connect(slot), 0);
    for (int32_t slot = 0; slot < kSlots; ++slot) ASSERT_TRUE(Playing(slot)) << slot;
    const int started = camera_->StreamsStarted();

    trace_.Mark();
    CommandCamera("restart 300");
    ASSERT_TRUE(PumpUntil([&] { return camera_->Listening(); }, kWaitMs));
    const uint64_t listening = plat::MonotonicMs();
    uint64_t lost[kChannelSlots] = {}, back[kChannelSlots] = {};
    auto allBack = [&] {
        int32_t up = 0;
        for (int32_t slot = 0; slot < kSlots; ++slot) {
            trace_.LossAndReturn(slot, &lost[slot], &back[slot]);
            up += back[slot] != 0 && panel_->GetConnected(slot) == 1 ? 1 : 0;
        }
        return up == kSlots;
    };
    const bool all = PumpUntil(allBack, 3 * kWaitMs);
    // From the later of the camera listening again and the slot hearing of
    // its loss: the time the reconnect itself takes.
    uint64_t slowest = 0, lastBack = 0;
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        const uint64_t from = lost[slot] > listening ? lost[slot] : listening;
        const uint64_t after = back[slot] > from ? back[slot] - from : 0;
        slowest = after > slowest ? after : slowest;
        if (back[slot] > lastBack) lastBack = back[slot];
        EXPECT_TRUE(back[slot] != 0 && panel_->GetConnected(slot) == 1)
            << "slot " << slot << " back " << (back[slot] != 0 ? int64_t(after) : -1)
            << " ms after it could reconnect (camera listening at " << listening - trace_.Start()
            << " ms):\n"
            << trace_.Text(slot);
    }
    std::printf("%d slots: reconnect %llu ms at most, all back %lld ms after the camera\n",
                int(kSlots), static_cast<unsigned long long>(slowest),
                static_cast<long long>(lastBack) - static_cast<long long>(listening));
    EXPECT_TRUE(all) << camera_->StreamsStarted() - started << " of " << kSlots << " streams again";
    // No request tore a stream down that had come back. (The camera may
    // count more streams than slots: under load it can read a request only
    // after the client has given up waiting for the answer.)
    EXPECT_GE(camera_->StreamsStarted() - started, kSlots);
    for (int32_t slot = 0; slot < kSlots; ++slot)
        EXPECT_FALSE(back[slot] != 0 && trace_.DownAfter(slot, back[slot]))
            << "slot " << slot << ":\n"
            << trace_.Text(slot);
}

TEST_F(PanelEvents, LinkLossDuringStopOrDestroyNeverHangs) {
    Watchdog dog(30000);
    ShowSlotsOnCamera(2);
    ASSERT_EQ(panel_->Connect(0), 0);
    ASSERT_EQ(panel_->Connect(1), 0);
    ASSERT_TRUE(Playing(0));
    ASSERT_TRUE(Playing(1));
    // The link goes while the user disconnects one slot...
    CommandCamera("restart 200");
    EXPECT_EQ(panel_->Disconnect(1, 0), 0);
    EXPECT_EQ(panel_->GetConnected(0), 0);
    // ...and while the panel ends with the other one reconnecting.
    const DWORD start = ::GetTickCount();
    ::DestroyWindow(panel_->Handle());
    EXPECT_LT(::GetTickCount() - start, 10000u);
    EXPECT_EQ(panel_->LiveWorkers(), 0);
    EXPECT_EQ(panel_->Channels(), nullptr);
}

TEST_F(PanelEvents, DetectionRegionsReachTheOverlay) {
    Watchdog dog(60000);
    int32_t height = 0;
    // The motion page turns the motion alarm display on.
    ASSERT_EQ(panel_->ShowSetupPage(1, &height), 0);
    EXPECT_EQ(height, 155);
    EXPECT_TRUE(panel_->IsAlarmDisplayOn(0));
    ASSERT_EQ(panel_->SetUrl(Base().c_str(), 0, 1), 0);
    ASSERT_EQ(panel_->Connect(0), 0);
    ASSERT_TRUE(Playing(0));

    // The camera's motion text "m-10-20-30-40|": a red blinking box.
    TappedList alarm;
    ASSERT_TRUE(PumpUntil([&] { return Tapped(QX_STRKIT_DRAW_OSD, &alarm); }, kWaitMs));
    ASSERT_EQ(alarm.items.size(), 1u);
    const QX_STRKIT_DrawItem& box = alarm.items[0];
    EXPECT_STREQ(box.Name, "m");
    EXPECT_EQ(box.Left, 10);
    EXPECT_EQ(box.Top, 20);
    EXPECT_EQ(box.Right, 40);
    EXPECT_EQ(box.Bottom, 60);
    EXPECT_EQ(box.Mode, 3);
    EXPECT_EQ(box.Period, 4);
    EXPECT_EQ(box.Counter, 24);
    EXPECT_EQ(box.Kind, 2);
    EXPECT_EQ(alarm.styles[0].PenColor, 0x0000FFu);

    // The motion page's records: region "1" at x 16, y 32, 64 x 48.
    ASSERT_EQ(panel_->RequestSetup(1), 0);
    TappedList regions;
    ASSERT_TRUE(PumpUntil([&] { return Tapped(QX_STRKIT_DRAW_REGIONS, &regions); }, kWaitMs));
    ASSERT_EQ(regions.items.size(), 4u);
    EXPECT_STREQ(regions.items[0].Name, "1");
    EXPECT_EQ(regions.items[0].Left, 16);
    EXPECT_EQ(regions.items[0].Top, 32);
    EXPECT_EQ(regions.items[0].Right, 80);
    EXPECT_EQ(regions.items[0].Bottom, 80);
    EXPECT_EQ(regions.items[0].Enable, 1);
    EXPECT_EQ(regions.styles[0].PenColor, 0x00FF00u);
    EXPECT_STREQ(regions.items[1].Name, "");
    EXPECT_TRUE(panel_->RegionDrawing());
    EXPECT_EQ(::IsDlgButtonChecked(panel_->Handle(), 239), BST_CHECKED);
    char label[16] = {};
    ::GetDlgItemTextA(panel_->Handle(), 256, label, sizeof label);
    EXPECT_STREQ(label, "3");
    ::GetDlgItemTextA(panel_->Handle(), 260, label, sizeof label);
    EXPECT_STREQ(label, "40");

    // Dragging region "1" with the mouse moves its set-up record (the
    // overlay converts the pane's points to the 176 x 144 picture).
    HWND pane = nullptr;
    ASSERT_EQ(panel_->Panes()->GetPaneWindow(0, &pane), 0);
    RECT client{};
    ::GetClientRect(pane, &client);
    const double rx = double(client.right) / 176, ry = double(client.bottom) / 144;
    auto at = [&](int px, int py) { return MAKELPARAM(int(px * rx + 0.5), int(py * ry + 0.5)); };
    const auto& region = panel_->Setup().Records()[0];
    // The first drawn frame gives the overlay its geometry: until then the
    // press finds nothing.
    ASSERT_TRUE(PumpUntil(
        [&] {
            ::PostMessageA(panel_->Handle(), videoarea::WM_PANE_DRAW_BEGIN, 0, at(48, 56));
            ::PostMessageA(panel_->Handle(), videoarea::WM_PANE_DRAW_MOVE, 0, at(56, 60));
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            return region.Left != 16;
        },
        kWaitMs));
    EXPECT_NEAR(region.Left, 24, 1);
    EXPECT_NEAR(region.Top, 36, 1);
    EXPECT_EQ(region.Right - region.Left, 64);
    EXPECT_EQ(region.Bottom - region.Top, 48);

    // A moved region goes back to the camera with Apply.
    EXPECT_EQ(panel_->UpdateRegionRect(20, 30, 100, 90, "1"), 0);
    EXPECT_EQ(panel_->UpdateRegionRect(0, 0, 1, 1, "9"), int32_t(0xA1888002));
    ASSERT_EQ(panel_->ApplySetup(), 0);
    bool sent = false;
    for (const std::string& request : camera_->Requests())
        sent = sent || request.find(
                           "setmdattr.cgi?-act=set&-name=1&-t=40&-s=3&-x=20&-y=30&-w=80&"
                           "-h=60&-enable=1") != std::string::npos;
    EXPECT_TRUE(sent);
}

TEST_F(PanelEvents, AlgorithmUploadGoesOnlyToTheCameraOfTheUrl) {
    ASSERT_TRUE(plat::SocketLayerStart());
    plat::TcpListener listener;
    ASSERT_TRUE(listener.Listen({plat::kLoopback, 0}));
    UploadSettings settings;
    settings.port = listener.LocalEndpoint().port;
    settings.pauseMs = 0;
    // Set before the panel window: a second panel is made for it.
    ::DestroyWindow(panel_->Handle());
    panel_ = std::make_unique<CLivePanelDlg>(&host_);
    panel_->SetUploadSettings(settings);
    ASSERT_TRUE(panel_->Create(window_));
    const AlgoChoice choice{{1, 0, 1}, 5, {1, 0, 0, 0, 1, 0, 0, 1}};
    // No URL yet: no camera at all.
    EXPECT_EQ(panel_->UploadAlgoChoice("127.0.0.1", choice, ""), UploadResult::kRefusedHost);
    ASSERT_EQ(panel_->SetUrl(Base().c_str(), 0, 1), 0);
    EXPECT_EQ(panel_->UploadAlgoChoice("127.0.0.2", choice, ""), UploadResult::kRefusedHost);
    EXPECT_EQ(panel_->UploadAlgoChoice("127.0.0.1", choice, "\\\\server\\share\\algo.bin"),
              UploadResult::kRefusedPath);

    UploadResult result = UploadResult::kRefusedHost;
    plat::Thread sender;
    sender.Start([&] { result = panel_->UploadAlgoChoice("127.0.0.1", choice, ""); });
    std::vector<std::vector<uint8_t>> got;
    for (int i = 0; i < 2; ++i) {
        std::vector<uint8_t> bytes;
        plat::TcpSocket peer;
        ASSERT_TRUE(listener.Accept(&peer, 10000));
        uint8_t buffer[256];
        for (int n; (n = peer.Recv(buffer, sizeof buffer, 10000)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + n);
        got.push_back(bytes);
    }
    sender.Join();
    EXPECT_EQ(result, UploadResult::kSent);
    const AlgoRecord announce = MakeAnnounceRecord();
    const AlgoRecord enable = MakeEnableRecord(AlgoWordsOf(choice));
    EXPECT_EQ(got[0], std::vector<uint8_t>(announce.begin(), announce.end()));
    EXPECT_EQ(got[1], std::vector<uint8_t>(enable.begin(), enable.end()));
    EXPECT_EQ(enable[32], 5);  // mask 1 + 4
    listener.Close();
    plat::SocketLayerStop();
}

// ---- soak --------------------------------------------------------------------

// True for a thread Wine's Direct3D layer runs for a DirectDraw object: a
// player keeps one while its renderer lives, made when its surfaces are
// made, which may be after the cycle that started the player has ended.
bool IsDirectDrawWorker(DWORD threadId) {
    using QueryThread = LONG(WINAPI*)(HANDLE, int, PVOID, ULONG, PULONG);
    static const auto query = reinterpret_cast<QueryThread>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationThread")));
    const HMODULE worker = ::GetModuleHandleW(L"wined3d.dll");  // loaded with DirectDraw
    if (query == nullptr || worker == nullptr) return false;
    HANDLE thread = ::OpenThread(THREAD_QUERY_INFORMATION, FALSE, threadId);
    if (thread == nullptr) return false;
    constexpr int kThreadStartAddress = 9;
    void* start = nullptr;
    HMODULE module = nullptr;
    const bool ok = query(thread, kThreadStartAddress, &start, sizeof start, nullptr) == 0 &&
                    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                             GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                         static_cast<LPCWSTR>(start), &module);
    ::CloseHandle(thread);
    return ok && module == worker;
}

// The process's threads but DirectDraw's own workers (their objects are
// counted with the handles and memory).
int32_t ThreadsOfThisProcess() {
    HANDLE snap = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snap == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    int32_t count = 0;
    for (BOOL more = ::Thread32First(snap, &entry); more; more = ::Thread32Next(snap, &entry)) {
        if (entry.th32OwnerProcessID != ::GetCurrentProcessId()) continue;
        count += IsDirectDrawWorker(entry.th32ThreadID) ? 0 : 1;
    }
    ::CloseHandle(snap);
    return count;
}

int32_t HandlesOfThisProcess() {
    DWORD count = 0;
    return ::GetProcessHandleCount(::GetCurrentProcess(), &count) ? int32_t(count) : -1;
}

TEST_F(PanelEvents, ConnectDisconnectAndLinkLossCyclesLeakNothing) {
    Watchdog dog(120000);
    constexpr int32_t kSlots = 3;
    ShowSlotsOnCamera(kSlots);
    auto allPlaying = [&] {
        for (int32_t slot = 0; slot < kSlots; ++slot)
            if (panel_->GetConnected(slot) != 1) return false;
        return true;
    };
    int32_t threads = 0, handles = 0;
    for (int cycle = 0; cycle < 3; ++cycle) {
        ASSERT_EQ(panel_->ConnectAll(1), 0);
        ASSERT_TRUE(PumpUntil(allPlaying, kWaitMs)) << "cycle " << cycle;
        const int started = camera_->StreamsStarted();
        CommandCamera("drop");
        ASSERT_TRUE(
            PumpUntil([&] { return camera_->StreamsStarted() >= started + kSlots; }, kWaitMs));
        ASSERT_TRUE(PumpUntil(allPlaying, kWaitMs)) << "cycle " << cycle;
        ASSERT_EQ(panel_->ConnectAll(0), 0);
        for (int32_t slot = 0; slot < kSlots; ++slot) EXPECT_EQ(panel_->GetConnected(slot), 0);
        ASSERT_TRUE(PumpUntil([&] { return camera_->ConnectionsOpen() == 0; }, kWaitMs));
        // The first cycle makes what stays (a supervisor per slot, the
        // handles' parts); later ones add nothing.
        if (cycle == 0) {
            threads = ThreadsOfThisProcess();
            handles = HandlesOfThisProcess();
            continue;
        }
        // Threads that are ending (the camera's own connections among
        // them) may take a moment; a leaked one never goes.
        EXPECT_TRUE(PumpUntil([&] { return ThreadsOfThisProcess() <= threads; }, 5000))
            << "cycle " << cycle << ": " << ThreadsOfThisProcess() << " threads, " << threads
            << " after the first";
        if (handles > 0) {
            EXPECT_TRUE(PumpUntil([&] { return HandlesOfThisProcess() <= handles + 8; }, 5000))
                << "cycle " << cycle << ": " << HandlesOfThisProcess() << " handles";
        }
    }
    EXPECT_EQ(panel_->LiveWorkers(), kSlots);
}

}  // namespace
}  // namespace panoctl
