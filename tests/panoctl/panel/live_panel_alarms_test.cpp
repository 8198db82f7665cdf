// The camera's alarms on the live panel through the real streaming and
// player libraries: each alarm's name appears on its own line at the foot
// of the picture and goes when the camera clears that alarm, the
// "Scene Changed" line goes on the 11th tick of its timer after the last
// such alarm, and counts the overlay cannot hold are written to the panel's
// log file. The simulated camera raises each alarm once, when the test asks.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "camsim/camera_sim.h"
#include "live_panel_fixture.h"
#include "panel/live_panel_dlg.h"
#include "panel_test_support.h"
#include "test_support.h"
#include "videoarea/pane_manager.h"
#include "window_shots.h"

namespace panoctl {
namespace {

constexpr DWORD kWaitMs = 20000;
constexpr int32_t kPictureWidth = 176, kPictureHeight = 144;  // the camera's stream
constexpr uint32_t kTickMs = 40;  // the scene timer's period here (a second in use)
// Record types of the camera's data channel (32-byte header, type at 4).
constexpr uint32_t kAnalysisRecord = 0x2001, kFaceRecord = 0x2004, kVideoRecord = 0x2002;
constexpr uint32_t kTargetsRecord = 0x3001, kFacesRecord = 0x3004;

void PutWord(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// A data-channel record: the header, then words at 32, 36, ... of the body.
std::vector<uint8_t> DataRecord(uint32_t recordType, size_t bodyBytes,
                                const std::vector<uint32_t>& words) {
    std::vector<uint8_t> message(32 + bodyBytes, 0);
    PutWord(message, 4, recordType);
    for (size_t i = 0; i < words.size(); ++i) PutWord(message, 32 + 4 * i, words[i]);
    return message;
}

// An alarm record: [0] type, [3] state (1 raised, 2 cleared).
std::vector<uint8_t> Alarm(uint32_t recordType, int32_t type, int32_t state) {
    return DataRecord(recordType, 64, {uint32_t(type), 0, 0, uint32_t(state)});
}

struct AlarmText {
    int32_t event;
    bool shown;
    std::string text;
    int ticks;  // scene timer ticks the window thread had seen by then
};

// Where the alarm text's colour lies in a pane, in picture rows.
struct Ink {
    int pixels = 0;
    int top = kPictureHeight, bottom = -1, left = kPictureWidth;
};

class PanelAlarms : public panoctl_test::PanelOnCamera {
protected:
    void Prepare(CLivePanelDlg& panel) override {
        panel.SetSceneTimerPeriod(kTickMs);
        panel.SetAlarmTextTap([this](int32_t, int32_t event, const char* text) {
            std::lock_guard<std::mutex> hold(lock_);
            texts_.push_back({event, text != nullptr, text != nullptr ? text : "", ticks_.load()});
        });
    }

    // Slot 0 playing, and its pictures on the screen when the test looks.
    void Play(bool onScreen = true) {
        ASSERT_EQ(panel_->SetUrl(Base().c_str(), 0, 1), 0);
        ASSERT_EQ(panel_->Connect(0), 0);
        ASSERT_TRUE(Pump([&] { return panel_->GetConnected(0) == 1; }));
        ASSERT_EQ(panel_->Panes()->GetPaneWindow(0, &pane_), 0);
        if (onScreen) {
            ASSERT_TRUE(Pump([&] { return Pictures(); }));
        }
    }

    // Pumps the window thread's messages until done(), counting the ticks
    // of the panel's scene timer as they pass to it.
    bool Pump(const std::function<bool()>& done, DWORD timeoutMs = kWaitMs) {
        return panoctl_test::PumpUntil(done, timeoutMs, [this](const MSG& msg) {
            if (msg.message == WM_TIMER && msg.hwnd == panel_->Handle() &&
                msg.wParam == kSceneTimerId)
                ++ticks_;
        });
    }

    std::vector<AlarmText> Texts(int32_t event) {
        std::lock_guard<std::mutex> hold(lock_);
        std::vector<AlarmText> of;
        for (const AlarmText& t : texts_)
            if (t.event == event) of.push_back(t);
        return of;
    }

    bool Pictures() {
        RECT r{};
        ::GetClientRect(pane_, &r);
        const auto shot = qxtest::ClientScreenshot(pane_, r.right, r.bottom);
        int bright = 0;
        for (size_t i = 0; i + 3 < shot.size(); i += 4) bright += shot[i + 1] > 64 ? 1 : 0;
        return bright > r.right * r.bottom / 4;
    }

    // The alarm text colour (red, COLORREF 0x0A0AFF) in the pane; the
    // camera's picture has no such saturated red.
    Ink InkNow() {
        RECT r{};
        ::GetClientRect(pane_, &r);
        const int w = int(r.right), h = int(r.bottom);
        const auto shot = qxtest::ClientScreenshot(pane_, w, h);
        Ink ink;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &shot[4 * (size_t(y) * size_t(w) + size_t(x))];
                if (!(p[2] >= 180 && p[1] <= 100 && p[0] <= 100)) continue;
                ++ink.pixels;
                const int row = y * kPictureHeight / h;
                ink.top = std::min(ink.top, row);
                ink.bottom = std::max(ink.bottom, row);
                ink.left = std::min(ink.left, x * kPictureWidth / w);
            }
        }
        return ink;
    }

    HWND pane_ = nullptr;
    std::atomic<int> ticks_{0};
    std::mutex lock_;
    std::vector<AlarmText> texts_;
};

// Each kind of alarm has its line, 16 rows high, above the foot of the
// picture (analysis 28 rows up, faces 22, video 16); a cleared alarm of
// another type leaves the line, the clear of its own type removes it.
TEST_F(PanelAlarms, AlarmNamesShowOnTheirLinesUntilTheirTypeIsCleared) {
    ASSERT_NO_FATAL_FAILURE(Play());
    panel_->ToggleAlarmDisplay(2);  // faces and face alarms
    panel_->ToggleAlarmDisplay(3);  // targets and analysis alarms
    struct Line {
        uint32_t record;
        int32_t event, type, otherType;
        const char* text;
        int top;
    } lines[] = {
        {kAnalysisRecord, QX_STRKIT_EVENT_PEA_ALARM, 262, 261, "Tripwire", kPictureHeight - 28},
        {kFaceRecord, QX_STRKIT_EVENT_VFD_ALARM, 769, 1, "Face Detect", kPictureHeight - 22},
        {kVideoRecord, QX_STRKIT_EVENT_AVD_ALARM, 514, 520, "Signal Loss ", kPictureHeight - 16},
    };
    for (const Line& line : lines) {
        camera_->SendData(Alarm(line.record, line.type, 1));
        ASSERT_TRUE(Pump([&] { return !Texts(line.event).empty(); })) << line.text;
        EXPECT_EQ(Texts(line.event)[0].text, line.text);
        Ink ink;
        ASSERT_TRUE(Pump([&] { return (ink = InkNow()).pixels >= 20; })) << line.text;
        EXPECT_GE(ink.top, line.top - 1) << line.text;
        EXPECT_LE(ink.bottom, line.top + 16) << line.text;
        EXPECT_GE(ink.left, 9) << line.text;

        camera_->SendData(Alarm(line.record, line.otherType, 2));
        camera_->SendData(Alarm(line.record, line.type, 2));
        ASSERT_TRUE(Pump([&] { return Texts(line.event).size() >= 2; })) << line.text;
        // The other type's clear came first and changed nothing.
        const auto texts = Texts(line.event);
        ASSERT_EQ(texts.size(), 2u) << line.text;
        EXPECT_TRUE(texts[0].shown);
        EXPECT_FALSE(texts[1].shown);
        EXPECT_TRUE(Pump([&] { return InkNow().pixels == 0; })) << line.text;
    }
}

// "Scene Changed" raised again five ticks after the first: the line stays
// and goes on the 11th tick after the second, on the screen too.
TEST_F(PanelAlarms, SceneChangedLeavesOnTheEleventhTickAfterTheLastAlarm) {
    ASSERT_NO_FATAL_FAILURE(Play());
    panel_->ToggleAlarmDisplay(2);
    const int32_t avd = QX_STRKIT_EVENT_AVD_ALARM;
    camera_->SendData(Alarm(kVideoRecord, 513, 1));
    ASSERT_TRUE(Pump([&] { return !Texts(avd).empty(); }));
    EXPECT_EQ(Texts(avd)[0].text, "Scene Changed");
    Ink ink;
    ASSERT_TRUE(Pump([&] { return (ink = InkNow()).pixels >= 20; }));
    EXPECT_GE(ink.top, kPictureHeight - 17);
    const int first = Texts(avd)[0].ticks;
    ASSERT_TRUE(Pump([&] { return ticks_ >= first + 5; }));

    camera_->SendData(Alarm(kVideoRecord, 513, 1));
    ASSERT_TRUE(Pump([&] { return Texts(avd).size() >= 2; }));
    const AlarmText second = Texts(avd)[1];
    EXPECT_TRUE(second.shown);
    ASSERT_TRUE(Pump([&] { return Texts(avd).size() >= 3; }));
    const AlarmText cleared = Texts(avd)[2];
    EXPECT_FALSE(cleared.shown);
    // The count restarts when the window thread takes the second request,
    // at most one tick after the alarm was shown.
    EXPECT_GE(cleared.ticks - second.ticks, 11);
    EXPECT_LE(cleared.ticks - second.ticks, 12);
    EXPECT_GE(cleared.ticks - first, 16);
    EXPECT_TRUE(Pump([&] { return InkNow().pixels == 0; }));
    // The timer ended with the line: no further ticks reach the panel.
    const int ended = ticks_;
    EXPECT_FALSE(Pump([&] { return ticks_ > ended; }, 4 * kTickMs));
}

std::string FileText(const char* path) {
    std::string text;
    FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return "(none)";
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
    return text;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end + 2 - at));
    return lines;
}

// Three motion regions instead of four, 65 targets and 51 faces: one line
// each in C:\panoview.log, which the panel started empty.
TEST_F(PanelAlarms, DetectionCountsTheOverlayCannotHoldAreLogged) {
    EXPECT_EQ(FileText(kPanelLogPath), "");
    ASSERT_NO_FATAL_FAILURE(Play(false));
    for (int32_t bit : {0, 2, 3}) panel_->ToggleAlarmDisplay(bit);
    const std::string motion = "m-1-2-3-4|m-5-6-7-8|m-9-9-9-9|";
    camera_->SendData(std::vector<uint8_t>(motion.begin(), motion.end()));
    camera_->SendData(DataRecord(kTargetsRecord, 4, {65}));
    camera_->SendData(DataRecord(kFacesRecord, 4, {51}));
    std::vector<std::string> lines;
    ASSERT_TRUE(Pump([&] { return (lines = Lines(FileText(kPanelLogPath))).size() >= 3; }))
        << FileText(kPanelLogPath);
    // The motion line is written by the window thread, the others by the
    // library's receiving thread: their order may differ.
    std::sort(lines.begin(), lines.end());
    const std::vector<std::string> expected = {
        "@QX_MFD_DrawMDData(Channel=0)  s32DataNum != 4! s32DataNum = 3 \r\n",
        "QX_MFD_DrawMDData(Channel=0) ERR! s32DataNum = 51 > IMP_MAX_FACE_CNT \r\n",
        "QX_MFD_DrawMDData(Channel=0) ERR! s32DataNum = 65 > IMP_MAX_TGT_CNT \r\n",
    };
    EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace panoctl
