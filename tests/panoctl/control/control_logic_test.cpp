// The control's own logic around its live panel: the place it asks of its
// container for set-up pages and for the video size a page wants.
#include "control_fixture.h"

namespace panoctltest {
namespace {

using panohost::LongArg;

class WithPanel : public HostedControl {
protected:
    void SetUp() override {
        HostedControl::SetUp();
        if (!HasPanel()) GTEST_SKIP() << "the live panel is a stand-in that is never created";
    }
};

TEST_F(WithPanel, SetWndPosAsksForTheVideoSizePlusTheBarsOnce) {
    CallLong(L"SetWndPos", {LongArg(10), LongArg(20), LongArg(650), LongArg(380)});
    ASSERT_EQ(host_->PosRectChanges(), 1);
    const RECT asked = host_->LastPosRect();
    EXPECT_EQ(asked.right - asked.left, 644);
    EXPECT_EQ(asked.bottom - asked.top, 394);
    // The same size again changes nothing.
    CallLong(L"SetWndPos", {LongArg(0), LongArg(0), LongArg(640), LongArg(360)});
    EXPECT_EQ(host_->PosRectChanges(), 1);
}

TEST_F(WithPanel, ClosingWithoutAnOpenPageIsRefusedAndOtherTagsDoNothing) {
    EXPECT_EQ(CallLong(L"OpenSetPage", {LongArg(0)}), LONG(0xA1888003));
    EXPECT_EQ(CallLong(L"OpenSetPage", {LongArg(9)}), 0);
    EXPECT_EQ(CallLong(L"OpenSetPage", {LongArg(8)}), 0);
    EXPECT_EQ(host_->PosRectChanges(), 0);
}

TEST_F(WithPanel, ASetUpPageOnlyLowersTheBottomAndClosingItPutsThePlaceBack) {
    const RECT before = host_->LastPosRect();
    EXPECT_EQ(CallLong(L"OpenSetPage", {LongArg(3)}), 0);
    ASSERT_EQ(host_->PosRectChanges(), 1);
    const RECT open = host_->LastPosRect();
    EXPECT_EQ(open.left, before.left);
    EXPECT_EQ(open.top, before.top);
    EXPECT_EQ(open.right, before.right);
    EXPECT_GE(open.bottom, before.bottom);  // by the page's height
    EXPECT_EQ(CallLong(L"OpenSetPage", {LongArg(0)}), 0);
    ASSERT_EQ(host_->PosRectChanges(), 2);
    EXPECT_EQ(host_->LastPosRect().bottom, before.bottom);
    EXPECT_EQ(CallLong(L"OpenSetPage", {LongArg(0)}), LONG(0xA1888003));
}

}  // namespace
}  // namespace panoctltest
