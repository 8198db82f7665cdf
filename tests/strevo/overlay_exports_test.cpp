// The overlay through the interface functions: the lists, the post-draw
// path from the player's callback, and the draw callback.
#include <gtest/gtest.h>

#include <cstring>

#include "player_standin.h"
#include "qx_strkit.h"

namespace {

class OverlayExportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        standin::Reset();
        ASSERT_EQ(QX_STRKIT_Initialize(&handle), 0);
    }
    void TearDown() override { EXPECT_EQ(QX_STRKIT_Uninitialize(handle), 0); }
    QX_STRKIT_Handle handle = nullptr;
};

struct Seen {
    int calls = 0;
    int32_t channel = 0;
    QX_STRKIT_Rect rect{};
};

int QX_STDCALL OnDraw(int32_t channel, QX_STRKIT_Rect rect, QX_STRKIT_DrawItem*, void* user) {
    auto* seen = static_cast<Seen*>(user);
    ++seen->calls;
    seen->channel = channel;
    seen->rect = rect;
    return 0;
}

TEST_F(OverlayExportsTest, OverlayAnswersOnceItExists) {
    QX_STRKIT_DrawStyle style{0xFF, 0, 1, 0};
    QX_STRKIT_DrawItem zone{};
    std::strcpy(zone.Name, "zone");
    zone.Left = 10;
    zone.Top = 10;
    zone.Right = 100;
    zone.Bottom = 100;
    zone.Enable = 1;
    zone.Kind = 2;
    zone.Extra = &style;
    EXPECT_EQ(QX_STRKIT_InputDrawData(handle, &zone, 1, 1), 0);
    // List 5 refuses this item, while filling list 1 again under the same name still succeeds.
    EXPECT_EQ(QX_STRKIT_InputDrawData(handle, &zone, 5, 1), QX_STRKIT_ERR_INVALID_ARG);
    EXPECT_EQ(QX_STRKIT_InputDrawData(handle, &zone, 1, 1), 0);
    EXPECT_EQ(QX_STRKIT_EnablePic(handle, "zone", 1, 1), 0);
    EXPECT_EQ(QX_STRKIT_EnablePic(handle, "none", 1, 1), QX_STRKIT_ERR_NO_ITEM);
    // No frame yet: no geometry to edit with.
    EXPECT_EQ(QX_STRKIT_SelectPic(handle, 40, 40), QX_STRKIT_ERR_INVALID_ARG);
    EXPECT_EQ(QX_STRKIT_MouseMove(handle, 1, 40, 40, 0, 0, 704, 576), QX_STRKIT_ERR_INVALID_ARG);

    Seen seen;
    ASSERT_EQ(QX_STRKIT_SetDrawCallBack(handle, 4, OnDraw, &seen), 0);
    QX_PLAYER_Handle player = nullptr;
    ASSERT_EQ(QX_STRKIT_GetPlayerHandle(handle, &player), 0);
    // Runs the player's post-draw callback for a 352 x 288 picture, which gives the overlay its
    // geometry.
    ASSERT_EQ(standin::FirePostDraw(player, 352, 288), 0);  // window 704 x 576
    int32_t height = 0;
    int32_t width = 0;
    // GetPicInfo takes the height pointer first and then the width.
    ASSERT_EQ(QX_STRKIT_GetPicInfo(handle, &height, &width), 0);
    EXPECT_EQ(width, 352);

    // Window (80,80) is picture (40,40), inside the zone.
    ASSERT_EQ(QX_STRKIT_SelectPic(handle, 2 * 40, 2 * 40), 0);
    ASSERT_EQ(QX_STRKIT_MouseMove(handle, 1, 2 * 50, 2 * 40, 0, 0, 704, 576), 0);
    EXPECT_EQ(seen.calls, 2);
    EXPECT_EQ(seen.channel, 4);
    // 20 window units to the right is 10 picture units: Left 10 becomes 20 and Right 100 becomes
    // 110.
    EXPECT_EQ(seen.rect.Left, 20);
    EXPECT_EQ(seen.rect.Right, 110);
    // x 800 is past the 704-wide window.
    EXPECT_EQ(QX_STRKIT_MouseMove(handle, 1, 800, 40, 0, 0, 704, 576), QX_STRKIT_ERR_DRAW);
    EXPECT_EQ(QX_STRKIT_ClearDrawData(handle, "zone", 1), 0);
    // Clearing with a null name, here on list 4, also returns 0.
    EXPECT_EQ(QX_STRKIT_ClearDrawData(handle, nullptr, 4), 0);
    // With the zone cleared there is no region to select, so selection fails again.
    EXPECT_EQ(QX_STRKIT_SelectPic(handle, 80, 80), QX_STRKIT_ERR_INVALID_ARG);
}

}  // namespace
