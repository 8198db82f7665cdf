// The Statistics page against the board simulator: the histogram and the
// threshold limits, the thresholds written, and the full ranges of the AWB
// population and the AF metrics.
#include <gtest/gtest.h>

#include "board_dialog_fixture.h"
#include "resource.h"
#include "statistics_dlg.h"

namespace {

using tunora_test::Settle;
using tunora_test::TextOf;

// Statistics registers are on page 0xc of selector 0x8e; the AF metrics are on page 0xd.
constexpr uint8_t kStatPage = 0xc;

class StatisticsPageTest : public tunora_test::BoardDialogTest {
protected:
    // Threshold k lives in register 2k (0, 2, 4, 6) of the statistics page.
    void SetThresholds(uint8_t t0, uint8_t t1, uint8_t t2, uint8_t t3) {
        const uint8_t t[] = {t0, t1, t2, t3};
        for (uint8_t k = 0; k < 4; ++k) board_.SetRegister(0x8e, kStatPage, 2 * k, t[k]);
    }
    void OpenPage() {
        // Wider values are stored low register first: 0x53 down to 0x50 give 0x81020304, and
        // 0x11:0x10 give bin 0 0x0100.
        board_.SetRegister(0x8e, kStatPage, 0x11, 0x01);  // bin 0: 0x0100
        board_.SetRegister(0x8e, kStatPage, 0x10, 0x00);
        board_.SetRegister(0x8e, kStatPage, 0x53, 0x81);  // population 0x81020304
        board_.SetRegister(0x8e, kStatPage, 0x52, 0x02);
        board_.SetRegister(0x8e, kStatPage, 0x51, 0x03);
        board_.SetRegister(0x8e, kStatPage, 0x50, 0x04);
        board_.SetRegister(0x8e, 0xd, 0x0, 0x34);  // AF metrics 0x1234
        board_.SetRegister(0x8e, 0xd, 0x1, 0x12);
        Open(dialog_);
        dialog_.ShowPanel(qxTREEPANEL_STATISTICS);
        Settle();
        // Page returns the generic page; the statistics panel is cast to its own type to reach
        // Threshold and Histogram.
        page_ = static_cast<CStaticsticsDlg*>(dialog_.Page(qxTREEPANEL_STATISTICS));
        ASSERT_NE(page_, nullptr);
    }
    // CB_SETCURSEL sends no notification, so the selection change is sent to the page by hand.
    void Select(int k) {
        HWND combo = PageItem(dialog_, IDC_STAT_SELECT, qxTREEPANEL_STATISTICS);
        ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(k), 0);
        ::SendMessageA(page_->Handle(), WM_COMMAND, MAKEWPARAM(IDC_STAT_SELECT, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(combo));
    }
    // The limits are the range of the single threshold slider, set from the selected threshold's
    // neighbours.
    std::pair<int32_t, int32_t> Limits() {
        CBitmapSlider& slider = page_->Threshold().Slider();
        return {slider.GetRangeMin(), slider.GetRangeMax()};
    }

    CTunoraDlg dialog_;
    CStaticsticsDlg* page_ = nullptr;
};

TEST_F(StatisticsPageTest, ASelectedThresholdMovesOnlyBetweenItsNeighbours) {
    SetThresholds(10, 40, 90, 200);
    OpenPage();
    EXPECT_EQ(Status(dialog_), "Get Values Success.");
    // T0 has no lower neighbour, so its floor is 0; T3, having no upper one, is capped at 255.
    EXPECT_EQ(Limits(), std::make_pair(0, 40));  // T0 first
    Select(1);
    EXPECT_EQ(Limits(), std::make_pair(10, 90));
    // T1 is 40, shown in hexadecimal as 28.
    EXPECT_EQ(TextOf(EditOf(dialog_, IDC_STAT_THRESHOLD, qxTREEPANEL_STATISTICS)), "28");
    EXPECT_EQ(TextOf(PageItem(dialog_, IDC_STAT_MARKER, qxTREEPANEL_STATISTICS)), "T1");
    Select(3);
    EXPECT_EQ(Limits(), std::make_pair(90, 255));
}

TEST_F(StatisticsPageTest, ThresholdsOutOfOrderGiveOrderedLimits) {
    SetThresholds(120, 40, 90, 200);
    OpenPage();
    Select(1);
    // T1's neighbours are 120 and 90; the smaller becomes the minimum and the larger the maximum.
    EXPECT_EQ(Limits(), std::make_pair(90, 120));
    Select(2);
    EXPECT_EQ(Limits(), std::make_pair(40, 200));
}

TEST_F(StatisticsPageTest, AWrittenThresholdLimitsItsNeighbour) {
    SetThresholds(10, 40, 90, 200);
    OpenPage();
    Select(2);
    CEditSlider& threshold = page_->Threshold();
    // The edit is set and the page is told by hand: VALUE_CHANGING moves the histogram marker,
    // VALUE_CHANGED writes T2 to register 4.
    threshold.SetValue(70);
    ::SendMessageA(page_->Handle(), WM_VALUE_CHANGING, IDC_STAT_THRESHOLD, 70);
    EXPECT_EQ(page_->Histogram().Model().Entries()[2].position, 70);
    ::SendMessageA(page_->Handle(), WM_VALUE_CHANGED, IDC_STAT_THRESHOLD, 70);
    EXPECT_EQ(board_.Register(0x8e, kStatPage, 4), 70);
    EXPECT_EQ(Status(dialog_), "Set Histogram Success.");
    Select(3);
    // T3's lower limit now follows the written 70 rather than the old 90.
    EXPECT_EQ(Limits(), std::make_pair(70, 255));
}

TEST_F(StatisticsPageTest, PopulationAndMetricsKeepTheirFullRanges) {
    SetThresholds(10, 40, 90, 200);
    OpenPage();
    // The population's top bit is beyond the slider: it ends at 0x7fffffff.
    EXPECT_EQ(TextOf(EditOf(dialog_, IDC_STAT_SUM, qxTREEPANEL_STATISTICS)), "7fffffff");
    EXPECT_EQ(TextOf(EditOf(dialog_, IDC_STAT_AF, qxTREEPANEL_STATISTICS)), "1234");
    board_.SetRegister(0x8e, kStatPage, 0x53, 0x01);
    // GetValues returns 0 on success; with top byte 0x01 the population fits and shows in full.
    ASSERT_EQ(page_->GetValues(), 0);
    EXPECT_EQ(TextOf(EditOf(dialog_, IDC_STAT_SUM, qxTREEPANEL_STATISTICS)), "1020304");
}

TEST_F(StatisticsPageTest, AFailedHistogramReadLeavesTheHistogramAndSlider) {
    SetThresholds(10, 40, 90, 200);
    OpenPage();
    const auto entries = page_->Histogram().Model().Entries();
    SetThresholds(20, 50, 100, 210);
    // The thresholds take eight exchanges; the histogram read fails next.
    board_.InjectFaultFrom(NextExchange() + 8, boardsim::Fault{boardsim::Fault::kFailure, ""});
    // A nonzero result marks the failed read.
    EXPECT_NE(page_->GetValues(), 0);
    board_.ClearFaults();
    // The histogram keeps the old T1 position and the slider keeps T0's old limits, not ones
    // derived from the newly set 20, 50, 100, 210.
    EXPECT_EQ(page_->Histogram().Model().Entries()[1].position, entries[1].position);
    EXPECT_EQ(Limits(), std::make_pair(0, 40));
}

}  // namespace
