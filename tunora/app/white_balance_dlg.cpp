/*
 * Declares the white-balance page as a row table for CRowTablePage, with no code of its own. It
 * has gain and black-offset sliders for each colour channel, and an AWB check whose two strength
 * sliders are its dependants.
 */
#include "white_balance_dlg.h"

#include "resource.h"

namespace {

// The rows that follow the AWB enable check.
const UINT kStrengths[] = {IDC_WB_RG_STRENGTH, IDC_WB_BG_STRENGTH};

// Short aliases keep each row brief.
constexpr RowKind kSlider = RowKind::kSlider;
constexpr SliderLayout kGain = SliderLayout::kGain;
constexpr SliderLayout kOffset = SliderLayout::kOffset;
constexpr SliderLayout kStandard = SliderLayout::kStandard;

// Gains run to 4095 with the gain layout and offsets to 65535 with the offset layout; each row
// ends with its status caption, and only the AWB row sets enableOnRead.
const PageRow kRows[] = {
    {IDC_WB_GAIN_R, kSlider, QORA_AWB_GetGainR, QORA_AWB_SetGainR, 4095, 177, kGain, "Gain R"},
    {IDC_WB_GAIN_GR, kSlider, QORA_AWB_GetGainGr, QORA_AWB_SetGainGr, 4095, 178, kGain, "Gain GR"},
    {IDC_WB_GAIN_GB, kSlider, QORA_AWB_GetGainGb, QORA_AWB_SetGainGb, 4095, 179, kGain, "Gain GB"},
    {IDC_WB_GAIN_B, kSlider, QORA_AWB_GetGainB, QORA_AWB_SetGainB, 4095, 180, kGain, "Gain B"},
    {IDC_WB_OFFSET_R, kSlider, QORA_AWB_GetBlackOffsetR, QORA_AWB_SetBlackOffsetR, 65535, 181,
     kOffset, "Black Offset R"},
    {IDC_WB_OFFSET_GR, kSlider, QORA_AWB_GetBlackOffsetGr, QORA_AWB_SetBlackOffsetGr, 65535, 182,
     kOffset, "Black Offset GR"},
    {IDC_WB_OFFSET_GB, kSlider, QORA_AWB_GetBlackOffsetGb, QORA_AWB_SetBlackOffsetGb, 65535, 183,
     kOffset, "Black Offset GB"},
    {IDC_WB_OFFSET_B, kSlider, QORA_AWB_GetBlackOffsetB, QORA_AWB_SetBlackOffsetB, 65535, 184,
     kOffset, "Black Offset B"},
    {.id = IDC_WB_AWB_ENABLE,
     .kind = RowKind::kCheck,
     .get = QORA_AWB_GetAWBEnable,
     .set = QORA_AWB_SetAWBEnable,
     .maximum = 1,
     .tooltip = 185,
     .statusName = "Enable AWB",
     .dependants = kStrengths,
     .enableOnRead = true},
    {IDC_WB_RG_STRENGTH, kSlider, QORA_AWB_GetRgStrength, QORA_AWB_SetRgStrength, 255, 186,
     kStandard, "RG Strength"},
    {IDC_WB_BG_STRENGTH, kSlider, QORA_AWB_GetRbStrength, QORA_AWB_SetRbStrength, 255, 187,
     kStandard, "RB Strength"},
};

// Only the rows are given; the table's other fields keep their defaults.
const PageTable kTable{.rows = kRows};

}  // namespace

CWhiteBalanceDlg::CWhiteBalanceDlg() : CRowTablePage(IDD_WHITE_BALANCE, kTable) {}

const PageTable& CWhiteBalanceDlg::Rows() {
    return kTable;
}
