// The streaming interface over the real player library: a handle makes,
// uses and releases its player.
#include <gtest/gtest.h>

#include "qx_strkit.h"

namespace {

int gEvents = 0;
int QX_STDCALL CountEvent(int32_t, int32_t, void*, int32_t, void*) {
    ++gEvents;
    return 0;
}

TEST(RealPlayer, HandleMakesUsesAndReleasesItsPlayer) {
    QX_STRKIT_Handle handle = nullptr;
    ASSERT_EQ(QX_STRKIT_Initialize(&handle), 0);
    ASSERT_EQ(QX_STRKIT_SetEventCallBack(handle, 1, CountEvent, nullptr), 0);
    QX_PLAYER_Handle player = nullptr;
    ASSERT_EQ(QX_STRKIT_GetPlayerHandle(handle, &player), 0);
    EXPECT_NE(player, nullptr);
    // The player binds a window only while it holds a display part (this
    // one does not hold one yet); whatever its answer, the handle passes a
    // success on and reports a refusal with its bind code.
    const int drawWnd = QX_PLAYER_SetDrawWnd(player, nullptr);
    EXPECT_EQ(QX_STRKIT_SetWnd(handle, nullptr), drawWnd == 0 ? 0 : QX_STRKIT_ERR_PLAYER_BIND);
    int32_t value = -1;
    EXPECT_EQ(QX_STRKIT_GetBitRate(handle, &value), 0);
    EXPECT_EQ(value, 0);  // idle: nothing measured
    // Making the player made the live session too: not connected.
    EXPECT_EQ(QX_STRKIT_GetState(handle, 0, &value), 0);
    EXPECT_EQ(value, QX_STRKIT_SESSION_DISCONNECTED);
    // No file is open: the player refuses, and no event claims otherwise.
    EXPECT_EQ(QX_STRKIT_PlayBackPause(handle), QX_STRKIT_ERR_PLAYER);
    EXPECT_EQ(QX_STRKIT_GetPlayPos(handle, &value), QX_STRKIT_ERR_PLAYER);
    EXPECT_EQ(gEvents, 0);
    EXPECT_EQ(QX_STRKIT_Uninitialize(handle), 0);
}

}  // namespace
