// The live panel hosted as the child of a plain window, its pane on the
// simulated camera through the real streaming and player libraries: status
// texts from other threads, pictures in the pane (a screenshot), recording
// and snapshots, a full disk told once per channel, and a teardown within a
// time limit while connects run.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "camsim/camera_sim.h"
#include "channels/channel_manager.h"
#include "live_panel_fixture.h"
#include "panel/live_panel_dlg.h"
#include "panel/live_snapshot_dlg.h"
#include "panel/panel_texts.h"
#include "panel_test_support.h"
#include "test_support.h"
#include "videoarea/pane_manager.h"
#include "window_shots.h"

namespace panoctl {
namespace {

using panoctl_test::AnsweringPrompts;
using panoctl_test::PumpUntil;

constexpr DWORD kWaitMs = 20000;

std::string StatusLabel(const CLivePanelDlg& panel, int slot) {
    char text[64] = {};
    ::GetDlgItemTextA(panel.Handle(), 203 + slot, text, sizeof text);
    return text;
}

class LivePanel : public panoctl_test::PanelOnCamera {
protected:
    static size_t DistinctColours(HWND window, const RECT& r) {
        const auto shot = qxtest::ClientScreenshot(window, r.right, r.bottom);
        std::set<uint32_t> colours;
        for (size_t i = 0; i + 3 < shot.size(); i += 4)
            colours.insert(uint32_t(shot[i]) | uint32_t(shot[i + 1]) << 8 |
                           uint32_t(shot[i + 2]) << 16);
        return colours.size();
    }
    bool Decoding(int32_t slot) {
        return PumpUntil(
            [&] {
                QX_STRKIT_Handle handle = nullptr;
                int32_t h = 0, w = 0;
                return panel_->Channels()->GetHandle(slot, &handle) == 0 &&
                       QX_STRKIT_GetPicInfo(handle, &h, &w) == 0 && w == 176;
            },
            kWaitMs);
    }
};

unsigned __stdcall SetTextFromWorker(void* panel) {
    static_cast<CLivePanelDlg*>(panel)->SetStatusText(0, "from a worker");
    static_cast<CLivePanelDlg*>(panel)->SetPaneStatus(0, "caption");
    return 0;
}

TEST_F(LivePanel, OtherThreadsOnlyPostTexts) {
    EXPECT_EQ(StatusLabel(*panel_, 0), "Ready");
    // The window thread waits for the worker without handling messages: a
    // worker that sent to the window would never finish.
    HANDLE worker = reinterpret_cast<HANDLE>(
        _beginthreadex(nullptr, 0, &SetTextFromWorker, panel_.get(), 0, nullptr));
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(::WaitForSingleObject(worker, 5000), WAIT_OBJECT_0);
    ::CloseHandle(worker);
    EXPECT_TRUE(PumpUntil([&] { return StatusLabel(*panel_, 0) == "from a worker"; }, 2000));
    EXPECT_EQ(panel_->Panes()->Pane(0)->Caption(), "caption");
    EXPECT_EQ(panel_->SetStatusText(0, std::string(32, 'x').c_str()), kPanelErrTooLong);
    EXPECT_EQ(panel_->SetStatusText(3, "x"), kPanelErrNotConnected);
    const std::string longUrl = "http://" + std::string(300, 'a');
    EXPECT_EQ(panel_->SetUrl(longUrl.c_str(), 80, 1), kPanelErrTooLong);
}

TEST_F(LivePanel, ShowsTheCameraAndRecordsAndSnaps) {
    ASSERT_EQ(panel_->SetUrl(Base().c_str(), 0, 1), 0);
    ASSERT_EQ(panel_->Connect(0), 0);
    ASSERT_TRUE(PumpUntil([&] { return StatusLabel(*panel_, 0) == "connected"; }, kWaitMs))
        << StatusLabel(*panel_, 0);
    ASSERT_TRUE(Decoding(0));
    EXPECT_EQ(panel_->GetPlayState(-1), 1);
    // What the host shows, for a person to look at.
    qxtest::SaveShotPpm(qxtest::ScratchDir() + "\\live_panel.ppm",
                        qxtest::ClientScreenshot(window_, 360, 300), 360, 300);
    // The camera's pictures on the screen: the pane shows more than its
    // black background and status text.
    HWND pane = nullptr;
    ASSERT_EQ(panel_->Panes()->GetPaneWindow(0, &pane), 0);
    RECT r{};
    ::GetClientRect(pane, &r);
    EXPECT_TRUE(PumpUntil([&] { return DistinctColours(pane, r) >= 64; }, kWaitMs))
        << DistinctColours(pane, r) << " colours in the pane";

    // Recording: a cancelled dialog fails; a chosen file records.
    EXPECT_EQ(panel_->Record(0, 1, -1), kPanelErrCancelled);
    const std::string dir = qxtest::ScratchDir();
    prompts_.answers = {dir + "\\clip.mp4", dir + "\\clip.avi"};
    EXPECT_EQ(panel_->Record(0, 1, -1), 0);
    EXPECT_EQ(prompts_.messages.size(), 1u);  // the wrong extension was told
    EXPECT_TRUE(PumpUntil([&] { return panel_->Record(3, 1, -1) == 0; }, 2000));

    // Snapshot into the preview.
    std::vector<uint8_t> buffer(15728748);
    int32_t size = int32_t(buffer.size());
    ASSERT_EQ(panel_->Snap(buffer.data(), &size), 0);
    CLiveSnapshotDlg preview;
    EXPECT_EQ(preview.SetImage(buffer.data(), size), 0);
    EXPECT_EQ(preview.SaveTo(dir + "\\snap.jpg"), 0);

    // Record-all with two slots, one of them without a camera: one records.
    panel_->SetMaxChannels(2);
    EXPECT_EQ(panel_->RecordAll(0, 1), 0);
    EXPECT_EQ(panel_->RecordAll(0, 0), 0);
    EXPECT_EQ(panel_->Disconnect(1, 0), 0);
    EXPECT_TRUE(PumpUntil([&] { return panel_->GetPlayState(0) != 1; }, kWaitMs));
    // Nothing connected: nothing records, and that is a failure.
    EXPECT_NE(panel_->RecordAll(0, 1), 0);
    EXPECT_EQ(panel_->Record(0, 1, 0), kPanelErrNotConnected);
}

// A page that starts recording again and again on a full disk: every
// refused start raises the disk-low event, and the user is told once per
// channel; a recording of the channel that starts lets the next one show.
TEST_F(LivePanel, TellsOfAFullDiskOncePerChannel) {
    const struct {
        int32_t slot, event;
    } raised[] = {
        {0, QX_STRKIT_EVENT_RECORD_DISK_LOW}, {0, QX_STRKIT_EVENT_RECORD_DISK_LOW},
        {1, QX_STRKIT_EVENT_RECORD_DISK_LOW}, {0, QX_STRKIT_EVENT_RECORD_DISK_LOW},
        {1, QX_STRKIT_EVENT_RECORD_DISK_LOW}, {0, QX_STRKIT_EVENT_RECORD_STARTED},
        {0, QX_STRKIT_EVENT_RECORD_DISK_LOW}, {0, QX_STRKIT_EVENT_RECORD_DISK_LOW},
    };
    for (const auto& r : raised) EXPECT_EQ(panel_->OnStreamEvent(r.slot, r.event, nullptr, 0), 0);
    panel_->FlushPosted();
    EXPECT_EQ(prompts_.messages,
              (std::vector<std::string>{RecordDiskLowNotice(0), RecordDiskLowNotice(1),
                                        RecordDiskLowNotice(0)}));
}

TEST_F(LivePanel, TearsDownWhileConnectsRun) {
    panel_->SetMaxChannels(4);
    ASSERT_EQ(panel_->ShowLayout(1), 0);
    ASSERT_EQ(panel_->SetUrl(Base().c_str(), 0, -1), 0);
    ASSERT_EQ(panel_->ConnectAll(1), 0);
    EXPECT_EQ(panel_->ConnectAll(1), kPanelErrNoPanel);  // one worker at a time
    const DWORD start = ::GetTickCount();
    ::DestroyWindow(panel_->Handle());
    const DWORD took = ::GetTickCount() - start;
    EXPECT_LT(took, 10000u);
    EXPECT_TRUE(panel_->Closing());
    EXPECT_EQ(panel_->Panes(), nullptr);
    EXPECT_EQ(panel_->Channels(), nullptr);
    EXPECT_EQ(panel_->Connect(0), kPanelErrNoPanel);
}

}  // namespace
}  // namespace panoctl
