/*
 * Declares the WDR page as a row table for CRowTablePage and adds no code of its own. The Enable
 * check lists the tuning controls as its dependants. The manual check and the target strength each
 * name the strength slider to reread after a write, with pauses of 0 and 500 ms.
 */
#include "wdr_dlg.h"

#include "resource.h"

namespace {

// In the order in which they are switched.
const UINT kEnabled[] = {IDC_WDR_MANUAL,      IDC_WDR_TAR_STRENGTH, IDC_WDR_WHITE_LEVEL,
                         IDC_WDR_STRENGTH,    IDC_WDR_SPACE,        IDC_WDR_SLOPE_MAX,
                         IDC_WDR_BLACK_LEVEL, IDC_WDR_INTENSITY,    IDC_WDR_SLOPE_MIN};

// Strength has a getter but no setter; it is the value that the two reread entries below refresh.
const PageRow kRows[] = {
    {.id = IDC_WDR_ENABLE,
     .kind = RowKind::kCheck,
     .get = QORA_WDR_GetEnable,
     .set = QORA_WDR_SetEnable,
     .maximum = 1,
     .tooltip = 165,
     .statusName = "Enable",
     .dependants = kEnabled},
    {IDC_WDR_STRENGTH, RowKind::kSlider, QORA_WDR_GetStrength, nullptr, 255, 168},
    {IDC_WDR_SPACE, RowKind::kSlider, QORA_WDR_GetSpaceVal, QORA_WDR_SetSpaceVal, 15, 169},
    {IDC_WDR_INTENSITY, RowKind::kSlider, QORA_WDR_GetLumVal, QORA_WDR_SetLumVal, 15, 170},
    {IDC_WDR_SLOPE_MAX, RowKind::kSlider, QORA_WDR_GetMaxSlope, QORA_WDR_SetMaxSlope, 255, 171},
    {IDC_WDR_SLOPE_MIN, RowKind::kSlider, QORA_WDR_GetMinSlope, QORA_WDR_SetMinSlope, 255, 172},
    {IDC_WDR_BLACK_LEVEL, RowKind::kSlider, QORA_WDR_GetBlackLevel, QORA_WDR_SetBlackLevel, 4095,
     173},
    {IDC_WDR_WHITE_LEVEL, RowKind::kSlider, QORA_WDR_GetWhiteLevel, QORA_WDR_SetWhiteLevel, 4095,
     174},
    {.id = IDC_WDR_MANUAL,
     .kind = RowKind::kCheck,
     .get = QORA_WDR_GetManuelEnable,
     .set = QORA_WDR_SetManuelEnable,
     .maximum = 1,
     .tooltip = 166,
     .statusName = "Manuel WDR",
     .reread = {IDC_WDR_STRENGTH, 0}},
    {.id = IDC_WDR_TAR_STRENGTH,
     .kind = RowKind::kSlider,
     .get = QORA_WDR_GetTarStrength,
     .set = QORA_WDR_SetTarStrength,
     .maximum = 255,
     .tooltip = 167,
     .statusName = "Strength Target",
     .reread = {IDC_WDR_STRENGTH, 500}},
};

// Showing the page switches the dependants by the enable flag read; nothing
// is written.
const UINT kAfterRead[] = {IDC_WDR_ENABLE};

const PageTable kTable{
    .rows = kRows, .afterRead = AfterRead::kEnableDependants, .afterReadChecks = kAfterRead};

}  // namespace

CWDRDlg::CWDRDlg() : CRowTablePage(IDD_WDR, kTable) {}

const PageTable& CWDRDlg::Rows() {
    return kTable;
}
