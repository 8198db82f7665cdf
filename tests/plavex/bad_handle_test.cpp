// Every export of the player library that takes a handle (the player's and
// the deinterlacer's) against handles that name no live object of its kind
// (NULL, released, another library's object, garbage): the interface's code
// for a NULL handle, no output written, no fault. Handles are released once
// only, and calls racing a release are answered or refused.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Tunolink.h"
#include "bad_handles.h"
#include "player_export_table.h"
#include "qx_deinterlace.h"
#include "qx_player.h"

namespace {

using qxtest::BadHandle;

constexpr int kNoPlayer = QX_PLAYER_ERR_NULL_PTR;
constexpr int kNoDeinterlacer = -3;

// Field planes large enough for the largest field the deinterlacer takes.
struct Planes {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(784 * 576, 0x33);
    uint8_t* p() { return bytes.data(); }
};

std::vector<qxtest::ExportCase<DeinterlaceContext*>> DeinterlacerCalls() {
    return {{"QX_Deinterlace", [](DeinterlaceContext* h, int32_t* o) {
                 static Planes in;
                 auto* out = reinterpret_cast<uint8_t*>(o);
                 return QX_Deinterlace(h, out, out, out, in.p(), in.p(), in.p(), 128, 4, 128, 64,
                                       128, 64, 2);
             }}};
}

class PlavexBadHandle : public ::testing::TestWithParam<BadHandle> {
protected:
    void TearDown() override {
        if (session_ != nullptr) {
            EXPECT_EQ(QORA_DeInit(session_), 0);
        }
    }
    // A handle of the kind under test; the foreign one is a tuning session.
    template <class H>
    H Make(BadHandle kind, std::function<H()> released) {
        return qxtest::MakeBadHandle<H>(kind, released, [this] {
            EXPECT_EQ(QORA_Init(&session_), 0);
            return reinterpret_cast<H>(session_);
        });
    }
    static QX_PLAYER_Handle ReleasedPlayer() {
        QX_PLAYER_Handle h = nullptr;
        EXPECT_EQ(QX_PLAYER_Initialize(&h), 0);
        EXPECT_EQ(QX_PLAYER_Uninitialize(h), 0);
        return h;
    }
    static DeinterlaceContext* ReleasedDeinterlacer() {
        DeinterlaceContext* h = nullptr;
        EXPECT_EQ(QX_InitDeinterlace(&h), 0);
        EXPECT_EQ(QX_ReleaseDeinterlace(h), 0);
        return h;
    }
    QORA_Handle session_ = nullptr;
};

TEST_P(PlavexBadHandle, EveryPlayerExportRefusesIt) {
    const auto handle = Make<QX_PLAYER_Handle>(GetParam(), ReleasedPlayer);
    const auto cases = plavextest::PlayerHandleCalls();
    ASSERT_EQ(cases.size(), 39u);
    qxtest::ExpectEveryExportRefuses(cases, handle, kNoPlayer);
    EXPECT_EQ(QX_PLAYER_Uninitialize(handle), kNoPlayer);
}

TEST_P(PlavexBadHandle, EveryDeinterlacerExportRefusesIt) {
    const auto handle = Make<DeinterlaceContext*>(GetParam(), ReleasedDeinterlacer);
    qxtest::ExpectEveryExportRefuses(DeinterlacerCalls(), handle, kNoDeinterlacer);
    EXPECT_EQ(QX_ReleaseDeinterlace(handle), kNoDeinterlacer);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlavexBadHandle, ::testing::ValuesIn(qxtest::kAllBadHandles),
                         qxtest::BadHandleName);

// The two kinds of handle of the library are not each other's.
TEST(PlavexHandleKinds, APlayerIsNoDeinterlacerAndAgain) {
    QX_PLAYER_Handle player = nullptr;
    DeinterlaceContext* deinterlacer = nullptr;
    ASSERT_EQ(QX_PLAYER_Initialize(&player), 0);
    ASSERT_EQ(QX_InitDeinterlace(&deinterlacer), 0);
    qxtest::ExpectEveryExportRefuses(
        DeinterlacerCalls(), reinterpret_cast<DeinterlaceContext*>(player), kNoDeinterlacer);
    qxtest::ExpectEveryExportRefuses(plavextest::PlayerHandleCalls(),
                                     static_cast<QX_PLAYER_Handle>(deinterlacer), kNoPlayer);
    EXPECT_EQ(QX_ReleaseDeinterlace(reinterpret_cast<DeinterlaceContext*>(player)),
              kNoDeinterlacer);
    EXPECT_EQ(QX_PLAYER_Uninitialize(deinterlacer), kNoPlayer);
    EXPECT_EQ(QX_ReleaseDeinterlace(deinterlacer), 0);
    EXPECT_EQ(QX_PLAYER_Uninitialize(player), 0);
}

TEST(PlavexRelease, SecondReleaseIsRefused) {
    EXPECT_TRUE(qxtest::ReleasedOnceOnly<QX_PLAYER_Handle>(QX_PLAYER_Initialize,
                                                           QX_PLAYER_Uninitialize, kNoPlayer));
    EXPECT_TRUE(qxtest::ReleasedOnceOnly<DeinterlaceContext*>(
        QX_InitDeinterlace, QX_ReleaseDeinterlace, kNoDeinterlacer));
}

TEST(PlavexRelease, CallsRacingAReleaseAreAnsweredOrRefused) {
    QX_PLAYER_Handle player = nullptr;
    ASSERT_EQ(QX_PLAYER_Initialize(&player), 0);
    EXPECT_TRUE(qxtest::CallsRaceRelease(
        [player] {
            int state = -1;
            return QX_PLAYER_GetState(player, QX_PLAYER_STATE_TYPE_PLAYER, &state);
        },
        [player] { return QX_PLAYER_Uninitialize(player); }, 0, kNoPlayer));
}

}  // namespace
