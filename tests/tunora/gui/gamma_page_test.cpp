// The Gamma page against the board simulator: what it reads, the curve it
// draws, the table the board holds after the strength is set (by the slider
// or by Return in the edit), refused texts and reported failures.
#include <gtest/gtest.h>

#include "board_dialog_fixture.h"
#include "gamma_dlg.h"
#include "resource.h"
#include "tunora/gamma_curve_model.h"

namespace {

using tunora_test::PumpUntil;
using tunora_test::Settle;
using tunora_test::TextOf;

// These are the mailbox indices holding the gamma type and the gamma strength.
constexpr uint8_t kTypeBox = 0xd;
constexpr uint8_t kStrengthBox = 0xe;

class GammaPageTest : public tunora_test::BoardDialogTest {
protected:
    void SetUp() override {
        BoardDialogTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Bit 0x02 of this register is the gamma enable that the Enable check box clears.
        board_.SetRegister(0x8e, 9, 0x8, 0x02);  // gamma on
        board_.SetMailboxA(kTypeBox, 2);         // FWD
        board_.SetMailboxA(kStrengthBox, 0x40);
        Open(dialog_);
        dialog_.ShowPanel(qxTREEPANEL_GAMMA);
        Settle();
        page_ = static_cast<CGammaDlg*>(dialog_.Page(qxTREEPANEL_GAMMA));
        ASSERT_NE(page_, nullptr);
    }
    HWND Item(UINT id) { return PageItem(dialog_, id, qxTREEPANEL_GAMMA); }
    // A press and release on the slider where value v sits.
    void ReleaseSliderAt(int32_t v) {
        // Presses and releases at the slider's pixel for value v, vertically centred, ending a
        // drag at that spot.
        CBitmapSlider& slider = page_->StrengthSlider();
        const RECT r = slider.ClientRect();
        const LPARAM at = MAKELPARAM(slider.ValueToPixel(v), r.bottom / 2);
        ::SendMessageA(slider.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageA(slider.Handle(), WM_LBUTTONUP, 0, at);
    }
    // Treats a nonzero last table entry (index 64) as the table having arrived, so the board's
    // table must start with a zero there.
    bool TableWritten() {
        return PumpUntil([&] { return board_.GammaTable()[64] != 0; }, kWaitMs);
    }
    void EnterText(const char* text) {
        HWND edit = Item(IDC_GAMMA_TEXT);
        ::SetWindowTextA(edit, text);
        ::SetFocus(edit);
        ::PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 1);
        Settle();
    }
    std::vector<int32_t> LibraryTable() {
        QORA_GammaTable table = {};
        EXPECT_EQ(QORA_Gamma_GetTable(dialog_.Session(), table), 0);
        return std::vector<int32_t>(table, table + 65);
    }
    std::vector<int32_t> BoardTable() {
        std::vector<uint32_t> t = board_.GammaTable();
        return std::vector<int32_t>(t.begin(), t.end());
    }

    CTunoraDlg dialog_;
    CGammaDlg* page_ = nullptr;
};

// Strength 0x40 shows as "40" in the hexadecimal format and as "64" in decimal format 1. The axis
// labels switch the same way, from "0xFF" to "255".
TEST_F(GammaPageTest, ShowsTheBoardsTypeStrengthAndCurve) {
    EXPECT_EQ(Status(dialog_), "Get Values Success.");
    EXPECT_EQ(::IsDlgButtonChecked(page_->Handle(), IDC_GAMMA_FWD), BST_CHECKED);
    EXPECT_EQ(::IsDlgButtonChecked(page_->Handle(), IDC_GAMMA_POW), BST_UNCHECKED);
    EXPECT_EQ(::IsDlgButtonChecked(page_->Handle(), IDC_GAMMA_ENABLE), BST_CHECKED);
    EXPECT_EQ(page_->StrengthSlider().GetPos(), 0x40);
    EXPECT_EQ(TextOf(Item(IDC_GAMMA_TEXT)), "40");
    EXPECT_EQ(TextOf(Item(IDC_GAMMA_Y_TOP)), "0xFF");
    std::vector<int32_t> expected;
    tunora::BuildGammaCurve(2, &expected, 0x40);
    EXPECT_EQ(page_->CurveView().Curve(), expected);
    page_->SetValueFormat(1);
    EXPECT_EQ(TextOf(Item(IDC_GAMMA_TEXT)), "64");
    EXPECT_EQ(TextOf(Item(IDC_GAMMA_X_RIGHT)), "255");
    EXPECT_FALSE(::IsWindowVisible(Item(IDC_GAMMA_PREFIX)));
}

TEST_F(GammaPageTest, AfterASliderReleaseTheBoardHoldsTheLibrarysTable) {
    ReleaseSliderAt(120);
    ASSERT_TRUE(TableWritten());
    Settle();
    const int32_t strength = page_->StrengthSlider().GetPos();
    // Pixel rounding can put the released position up to 2 away from 120. Whatever position
    // results, it is the strength the mailbox and the table must follow.
    EXPECT_NEAR(strength, 120, 2);
    EXPECT_EQ(board_.MailboxA(kStrengthBox), strength);
    EXPECT_EQ(BoardTable(), LibraryTable());
    std::vector<int32_t> fwd;
    tunora::BuildGammaCurve(2, &fwd, strength);  // the FWD family stays
    EXPECT_EQ(BoardTable(), fwd);
    EXPECT_EQ(page_->CurveView().Curve(), fwd);
    EXPECT_EQ(Status(dialog_), "Set Values Success.");
}

TEST_F(GammaPageTest, ATypeClickWritesTheTypeAndRedrawsTheCurve) {
    ::SendMessageA(Item(IDC_GAMMA_DL), BM_CLICK, 0, 0);
    Settle();
    // DL is type 1, and the curve is redrawn at the unchanged strength 0x40.
    EXPECT_EQ(board_.MailboxA(kTypeBox), 1);
    EXPECT_EQ(Status(dialog_), "Set DL Success.");
    std::vector<int32_t> dl;
    tunora::BuildGammaCurve(1, &dl, 0x40);
    EXPECT_EQ(page_->CurveView().Curve(), dl);
}

TEST_F(GammaPageTest, ReturnInTheEditWritesTheStrengthAndTheTable) {
    // The edit's text is hexadecimal, so "80" sets strength 0x80 (128).
    EnterText("80");
    ASSERT_TRUE(TableWritten());
    EXPECT_EQ(page_->StrengthSlider().GetPos(), 0x80);
    EXPECT_EQ(board_.MailboxA(kStrengthBox), 0x80);
    EXPECT_EQ(BoardTable(), LibraryTable());
    EXPECT_EQ(TextOf(Item(IDC_GAMMA_TEXT)), "80");
}

TEST_F(GammaPageTest, TextBeyond255OrNoNumberIsRefused) {
    tunora_test::RecordingPrompts prompts;
    ::SetWindowTextA(Item(IDC_GAMMA_TEXT), "300");  // 0x300
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(TextOf(Item(IDC_GAMMA_TEXT)), "40");
    board_.ClearReceived();
    EnterText("zz");
    // "fffffffff" has nine hex digits and does not fit 32 bits. Neither it nor "zz" causes any
    // exchange.
    EnterText("fffffffff");
    EXPECT_EQ(board_.ReceivedCount(), 0u);
    EXPECT_EQ(page_->StrengthSlider().GetPos(), 0x40);
    EXPECT_EQ(TextOf(Item(IDC_GAMMA_TEXT)), "40");
}

TEST_F(GammaPageTest, AFailedStrengthWriteIsNotCoveredByTheTablesSuccess) {
    // The strength write is the release's first exchange.
    board_.InjectFault(NextExchange(), boardsim::Fault{boardsim::Fault::kFailure, ""});
    board_.ClearReceived();
    ReleaseSliderAt(200);
    // The table still goes out, from what the board holds; the strength's
    // failure is what the status line keeps.
    auto tableSent = [&] {
        for (const std::string& t : board_.ReceivedTexts()) {
            // rfind at position 0 checks that the received text starts with the table write
            // command.
            if (t.rfind("write fd", 0) == 0) return true;
        }
        return false;
    };
    ASSERT_TRUE(PumpUntil(tableSent, kWaitMs));
    Settle();
    EXPECT_EQ(Status(dialog_), "Set Value Fail.");
}

TEST_F(GammaPageTest, DisablingGammaDisablesTheSliderAndTypesButNotTheEdit) {
    ::SendMessageA(Item(IDC_GAMMA_ENABLE), BM_CLICK, 0, 0);
    Settle();
    // Unchecking gamma clears bit 0x02 on the board. The strength slider and all four type buttons
    // are disabled, but the text edit stays enabled.
    EXPECT_EQ(board_.Register(0x8e, 9, 0x8) & 0x02, 0);
    EXPECT_EQ(Status(dialog_), "Set Enable Success.");
    EXPECT_FALSE(::IsWindowEnabled(Item(IDC_GAMMA_STRENGTH)));
    for (UINT id : {IDC_GAMMA_POW, IDC_GAMMA_DL, IDC_GAMMA_FWD, IDC_GAMMA_BWD}) {
        EXPECT_FALSE(::IsWindowEnabled(Item(id))) << id;
    }
    EXPECT_TRUE(::IsWindowEnabled(Item(IDC_GAMMA_TEXT)));
}

}  // namespace
