// The overlay over a live picture as a camera engineer watches it: a region,
// an on-screen text, and target and face records handed with every decoded
// picture and every 8 ms besides while the camera sends 25 pictures a
// second. Between two pictures the player draws the last one again; every
// screenshot of the window shows all four.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "camsim/camera_sim.h"
#include "qx_strkit.h"
#include "test_support.h"
#include "window_shots.h"

namespace {

constexpr int kPictureWidth = 176, kPictureHeight = 144;  // the camera's stream
constexpr DWORD kLimitMs = 30000;
constexpr int kShots = 40;

struct Colour {
    const char* what;
    int r, g, b;
    RECT where;  // the item's outline or text, in window pixels
};

// Pure colours the test picture does not hold.
const Colour kRegion{"region", 255, 0, 0, {8, 8, 62, 52}};
const Colour kText{"on-screen text", 0, 255, 255, {8, 98, 80, 124}};
const Colour kTarget{"target", 0, 0, 255, {98, 18, 152, 62}};
const Colour kFace{"face", 255, 255, 0, {98, 88, 152, 132}};

int CountColour(const std::vector<uint8_t>& shot, const Colour& c) {
    int n = 0;
    for (int y = c.where.top; y < c.where.bottom; ++y) {
        for (int x = c.where.left; x < c.where.right; ++x) {
            const uint8_t* p = &shot[(size_t(y) * kPictureWidth + x) * 4];
            n +=
                std::abs(p[2] - c.r) < 60 && std::abs(p[1] - c.g) < 60 && std::abs(p[0] - c.b) < 60;
        }
    }
    return n;
}

int QX_STDCALL OnEvent(int32_t, int32_t event, void*, int32_t, void* user) {
    if (event == QX_STRKIT_EVENT_PLAYING) static_cast<std::atomic<bool>*>(user)->store(true);
    return 0;
}

// A camera's analysis result: one target and one face box, each in its
// grid (targets 176 x 144, faces 352 x 288).
struct Results {
    QX_STRKIT_Handle handle = nullptr;
    QX_STRKIT_DrawStyle blue{RGB(0, 0, 255), 0, 1, 0}, yellow{RGB(255, 255, 0), 0, 1, 0};
    std::atomic<int> decoded{0};
};

template <class Record>
Record Box(int32_t left, int32_t top, int32_t right, int32_t bottom, void* style) {
    Record r{};
    r.Left = left;
    r.Top = top;
    r.Right = right;
    r.Bottom = bottom;
    r.Kind = 2;  // a rectangle
    r.Extra = style;
    r.Valid = 1;
    return r;
}

void HandResults(Results& results) {
    const auto target = Box<QX_STRKIT_TargetItem>(100, 20, 150, 60, &results.blue);
    const auto face = Box<QX_STRKIT_FaceItem>(200, 180, 300, 260, &results.yellow);
    QX_STRKIT_InputDrawData(results.handle, &target, 1, QX_STRKIT_DRAW_TARGETS);
    QX_STRKIT_InputDrawData(results.handle, &face, 1, QX_STRKIT_DRAW_FACES);
}

// Each picture comes with its result, handed before the picture is drawn:
// pictures drawn back to back (a late network read, the surfaces' set-up)
// each have their own.
int QX_STDCALL OnPicture(QX_PLAYER_Handle, QX_PLAYER_FrameInfo*, void* user, int) {
    auto* results = static_cast<Results*>(user);
    ++results->decoded;
    HandResults(*results);
    return 0;
}

bool PumpUntil(const std::function<bool()>& done, DWORD limitMs) {
    const DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start > limitMs) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        qxtest::Pump();
    }
    return true;
}

TEST(OverlayOnLivePictures, EveryScreenshotShowsRegionsTextsTargetsAndFaces) {
    camsim::Options options;
    options.streamFile = qxtest::BinaryPath("tests/strevo/camsim_stream.264");
    options.width = kPictureWidth;
    options.height = kPictureHeight;
    options.picturesPerSecond = 25;
    camsim::CameraSim camera(options);
    ASSERT_TRUE(camera.Start());
    HWND window =
        qxtest::MakeTestWindow(L"QxOverlayLiveTest", 60, 60, kPictureWidth, kPictureHeight);
    QX_STRKIT_Handle handle = nullptr;
    ASSERT_EQ(QX_STRKIT_Initialize(&handle), 0);
    std::atomic<bool> playing{false};
    ASSERT_EQ(QX_STRKIT_SetEventCallBack(handle, 1, OnEvent, &playing), 0);
    ASSERT_EQ(QX_STRKIT_SetWnd(handle, window), 0);
    QX_PLAYER_Handle player = nullptr;
    ASSERT_EQ(QX_STRKIT_GetPlayerHandle(handle, &player), 0);
    Results results;
    results.handle = handle;
    ASSERT_EQ(QX_PLAYER_SetDecCallBack(player, &OnPicture, &results), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(camera.Port()) +
                            "/11?trans=tcp&username=admin&password=secret";
    ASSERT_EQ(QX_STRKIT_SetUrl(handle, url.c_str()), 0);

    QX_STRKIT_DrawStyle red{RGB(255, 0, 0), 0, 1, 0};
    QX_STRKIT_DrawItem region{};
    std::strcpy(region.Name, "zone");
    region.Left = 10;
    region.Top = 10;
    region.Right = 60;
    region.Bottom = 50;
    region.Enable = 1;
    region.Kind = 2;
    region.Extra = &red;
    ASSERT_EQ(QX_STRKIT_InputDrawData(handle, &region, 1, QX_STRKIT_DRAW_REGIONS), 0);
    QX_STRKIT_OsdText look{};
    std::strcpy(look.Text, "GATE");
    std::strcpy(look.FaceName, "Arial");
    look.Height = 20;
    look.Weight = 900;
    look.BkMode = 1;
    look.TextColor = RGB(0, 255, 255);
    QX_STRKIT_DrawItem text{};
    std::strcpy(text.Name, "gate");
    text.Left = 10;
    text.Top = 100;
    text.Right = 170;
    text.Bottom = 140;
    text.Enable = 1;
    text.Mode = 6;  // stays until cleared
    text.Kind = 5;
    text.Extra = &look;
    ASSERT_EQ(QX_STRKIT_InputDrawData(handle, &text, 1, QX_STRKIT_DRAW_OSD), 0);

    ASSERT_EQ(QX_STRKIT_Connect(handle), 0);
    ASSERT_TRUE(PumpUntil([&] { return playing.load(); }, kLimitMs));

    // The analysis results also come far more often than pictures.
    std::atomic<bool> stop{false};
    std::thread feeder([&] {
        while (!stop) {
            HandResults(results);
            ::Sleep(8);
        }
    });
    // The first picture with its overlay, then screenshots a few pictures
    // apart: each one of them shows every item.
    const Colour colours[] = {kRegion, kText, kTarget, kFace};
    auto showsAll = [&](const std::vector<uint8_t>& shot, std::string* missing) {
        missing->clear();
        for (const Colour& c : colours)
            if (CountColour(shot, c) < 20) *missing += std::string(" ") + c.what;
        return missing->empty();
    };
    const std::string scratch = qxtest::ScratchDir();  // once: each call empties it
    std::string missing;
    std::vector<uint8_t> shot;
    const bool first = PumpUntil(
        [&] {
            shot = qxtest::ClientScreenshot(window, kPictureWidth, kPictureHeight);
            return showsAll(shot, &missing);
        },
        kLimitMs);
    int shotsMissing = 0;
    std::string firstMissing;
    for (int i = 0; first && i < kShots; ++i) {
        const uint64_t frames = camera.FramesSent();
        PumpUntil([&] { return camera.FramesSent() > frames + (i % 3); }, 2000);
        shot = qxtest::ClientScreenshot(window, kPictureWidth, kPictureHeight);
        if (!showsAll(shot, &missing)) {
            if (shotsMissing++ == 0) {
                firstMissing = missing;
                qxtest::SaveShotPpm(scratch + "\\overlay_missing.ppm", shot, kPictureWidth,
                                    kPictureHeight);
            }
        }
    }
    // Paused, the camera's pictures and results stop and the player draws
    // its last picture again and again: the window goes on showing what that
    // picture showed.
    ASSERT_EQ(QX_STRKIT_Pause(handle, 1), 0);
    for (int i = 0; i < 20; ++i) {  // until no picture came for half a second
        const int before = results.decoded.load();
        PumpUntil([] { return false; }, 500);
        if (results.decoded.load() == before) break;
    }
    stop = true;
    feeder.join();
    int pausedMissing = 0;
    for (int i = 0; first && i < kShots; ++i) {
        PumpUntil([] { return false; }, 25);  // screenshots a picture's time apart
        shot = qxtest::ClientScreenshot(window, kPictureWidth, kPictureHeight);
        if (!showsAll(shot, &missing) && pausedMissing++ == 0) {
            firstMissing += " (paused:" + missing + ")";
            qxtest::SaveShotPpm(scratch + "\\overlay_paused_missing.ppm", shot, kPictureWidth,
                                kPictureHeight);
        }
    }
    qxtest::SaveShotPpm(scratch + "\\overlay_live.ppm", shot, kPictureWidth, kPictureHeight);
    EXPECT_TRUE(first) << "never shown together; missing" << missing;
    EXPECT_EQ(shotsMissing + pausedMissing, 0)
        << "of " << 2 * kShots << " screenshots, " << pausedMissing
        << " while paused; the first lacked" << firstMissing;
    EXPECT_EQ(QX_STRKIT_DisConnect(handle), 0);
    EXPECT_EQ(QX_STRKIT_Uninitialize(handle), 0);
    ::DestroyWindow(window);
}

}  // namespace
