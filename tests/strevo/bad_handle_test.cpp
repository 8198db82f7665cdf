// Every export of the streaming library against handles that name no live
// context (NULL, released, another library's object, garbage): NULL_HANDLE,
// no output written, no fault. A handle is released once only, and calls
// racing its release are answered or refused.
#include <gtest/gtest.h>

#include <vector>

#include "bad_handles.h"
#include "export_table.h"
#include "qx_strkit.h"

namespace {

using qxtest::BadHandle;

constexpr int32_t kNoContext = QX_STRKIT_ERR_NULL_HANDLE;

int QX_STDCALL IgnoreEvent(int32_t, int32_t, void*, int32_t, void*) {
    return 0;
}

class StrevoBadHandle : public ::testing::TestWithParam<BadHandle> {
protected:
    void TearDown() override {
        if (owner_ != nullptr) {
            EXPECT_EQ(QX_STRKIT_Uninitialize(owner_), 0);
        }
    }
    QX_STRKIT_Handle Make(BadHandle kind) {
        return qxtest::MakeBadHandle<QX_STRKIT_Handle>(
            kind,
            [] {
                QX_STRKIT_Handle h = nullptr;
                EXPECT_EQ(QX_STRKIT_Initialize(&h), 0);
                EXPECT_EQ(QX_STRKIT_Uninitialize(h), 0);
                return h;
            },
            [this] {
                // The player library's handle of a live channel: the mix-up
                // a caller holding both is most likely to make.
                QX_PLAYER_Handle player = nullptr;
                EXPECT_EQ(QX_STRKIT_Initialize(&owner_), 0);
                EXPECT_EQ(QX_STRKIT_GetPlayerHandle(owner_, &player), 0);
                EXPECT_NE(player, nullptr);
                return player;
            });
    }
    QX_STRKIT_Handle owner_ = nullptr;
};

TEST_P(StrevoBadHandle, EveryExportRefusesIt) {
    const QX_STRKIT_Handle handle = Make(GetParam());
    const auto cases = strevotest::HandleCallsButRelease();
    ASSERT_EQ(cases.size(), 47u);
    qxtest::ExpectEveryExportRefuses(cases, handle, kNoContext);
    EXPECT_EQ(QX_STRKIT_Uninitialize(handle), kNoContext);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StrevoBadHandle, ::testing::ValuesIn(qxtest::kAllBadHandles),
                         qxtest::BadHandleName);

// The talk client takes the caller's socket word, not a handle: a NULL
// word, or one that holds no connection, is refused and nothing is touched.
TEST(StrevoTalkClient, RefusesASocketWordThatHoldsNoConnection) {
    int32_t none = -1;
    const std::vector<int32_t*> sockets = {nullptr, &none};
    const uint8_t frame[4] = {0, 1, 2, 0};
    int32_t result[5] = {};
    const QX_NET_TalkAbility offer = {5, 12200, 0, 1, 0};
    for (int32_t* socket : sockets) {
        EXPECT_EQ(
            QX_NET_TalkStart(socket, "http://127.0.0.1/1", &offer, 1, nullptr, nullptr, result),
            -1);
        EXPECT_EQ(QX_NET_TalkSendData(socket, 5, frame, 4, 0, 0, 0), -1);
        EXPECT_EQ(QX_NET_TalkStop(socket), socket == nullptr ? -1 : 0);
    }
    EXPECT_EQ(none, -1);
}

TEST(StrevoRelease, SecondReleaseIsRefused) {
    EXPECT_TRUE(qxtest::ReleasedOnceOnly<QX_STRKIT_Handle>(QX_STRKIT_Initialize,
                                                           QX_STRKIT_Uninitialize, kNoContext));
}

TEST(StrevoRelease, CallsRacingAReleaseAreAnsweredOrRefused) {
    QX_STRKIT_Handle h = nullptr;
    ASSERT_EQ(QX_STRKIT_Initialize(&h), 0);
    EXPECT_TRUE(qxtest::CallsRaceRelease(
        [h] { return QX_STRKIT_SetEventCallBack(h, 1, IgnoreEvent, nullptr); },
        [h] { return QX_STRKIT_Uninitialize(h); }, 0, kNoContext));
}

}  // namespace
