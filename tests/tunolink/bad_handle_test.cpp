// Every export of the tuning library against handles that name no live
// session (NULL, released, another library's object, garbage): -1, no output
// written, no fault. A session is released once only, and calls racing its
// release are answered or refused, never served from freed memory.
#include <gtest/gtest.h>

#include "bad_handles.h"
#include "export_table.h"
#include "qx_player.h"

namespace {

using qxtest::BadHandle;

class TunolinkBadHandle : public ::testing::TestWithParam<BadHandle> {
protected:
    void TearDown() override {
        if (player_ != nullptr) {
            EXPECT_EQ(QX_PLAYER_Uninitialize(player_), 0);
        }
    }
    QORA_Handle Make(BadHandle kind) {
        return qxtest::MakeBadHandle<QORA_Handle>(
            kind,
            [] {
                QORA_Handle h = nullptr;
                EXPECT_EQ(QORA_Init(&h), 0);
                EXPECT_EQ(QORA_DeInit(h), 0);
                return h;
            },
            [this] {
                EXPECT_EQ(QX_PLAYER_Initialize(&player_), 0);
                return reinterpret_cast<QORA_Handle>(player_);
            });
    }
    QX_PLAYER_Handle player_ = nullptr;
};

TEST_P(TunolinkBadHandle, EveryExportRefusesIt) {
    const QORA_Handle handle = Make(GetParam());
    const auto cases = tltest::AllCallsButInitAndDeInit();
    ASSERT_EQ(cases.size(), 228u);
    qxtest::ExpectEveryExportRefuses(cases, handle, -1);
    // Its release is refused too; a NULL handle releases nothing and succeeds.
    EXPECT_EQ(QORA_DeInit(handle), GetParam() == BadHandle::kNull ? 0 : -1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TunolinkBadHandle, ::testing::ValuesIn(qxtest::kAllBadHandles),
                         qxtest::BadHandleName);

TEST(TunolinkRelease, SecondReleaseIsRefused) {
    EXPECT_TRUE(qxtest::ReleasedOnceOnly<QORA_Handle>(QORA_Init, QORA_DeInit, -1));
}

TEST(TunolinkRelease, CallsRacingAReleaseAreAnsweredOrRefused) {
    QORA_Handle h = nullptr;
    ASSERT_EQ(QORA_Init(&h), 0);
    EXPECT_TRUE(qxtest::CallsRaceRelease([h] { return QORA_SetUrl(h, "127.0.0.1", 8000); },
                                         [h] { return QORA_DeInit(h); }, 0, -1));
}

}  // namespace
