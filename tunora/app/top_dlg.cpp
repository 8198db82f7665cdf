/*
 * Describes the page as one row table handed to CRowTablePage: check rows for the bypasses and the
 * firmware freeze, slider rows for frame rate and picture, and one custom row for the Bayer order.
 * The custom row belongs to this page: its combo is attached, filled and shown through the base's
 * custom hooks, and a selection change is written here, while every other command goes to the
 * base.
 */
#include "top_dlg.h"

#include "resource.h"

namespace {

// In the order the page reads them.
const PageRow kRows[] = {
    {.id = IDC_TOP_RGGB,
     .kind = RowKind::kCustom,
     .get = QORA_Top_GetRggb,
     .set = QORA_Top_SetRggb,
     .maximum = 3,
     .tooltip = 102},
    {IDC_TOP_BYPASS_HOTPIXEL, RowKind::kCheck, QORA_Top_GetBypassHotPixel,
     QORA_Top_SetBypassHotPixel, 1, 105},
    {IDC_TOP_BYPASS_3DNR, RowKind::kCheck, QORA_Top_GetBypass3DNR, QORA_Top_SetBypass3DNR, 1, 106},
    {IDC_TOP_BYPASS_GAIN, RowKind::kCheck, QORA_Top_GetBypassGain, QORA_Top_SetBypassGain, 1, 107},
    {IDC_TOP_BYPASS_SHADING, RowKind::kCheck, QORA_Top_GetBypassShading, QORA_Top_SetBypassShading,
     1, 109},
    {IDC_TOP_BYPASS_WDR, RowKind::kCheck, QORA_Top_GetBypassWdr, QORA_Top_SetBypassWdr, 1, 108},
    {IDC_TOP_BYPASS_GAMMA_RGB, RowKind::kCheck, QORA_Top_GetBypassGammaRgb,
     QORA_Top_SetBypassGammaRgb, 1, 112},
    {IDC_TOP_BYPASS_GAMMA_FE, RowKind::kCheck, QORA_Top_GetBypassGammaFe, QORA_Top_SetBypassGammaFe,
     1, 104},
    {IDC_TOP_BYPASS_DEMOSAIC, RowKind::kCheck, QORA_Top_GetBypassDemosaic,
     QORA_Top_SetBypassDemosaic, 1, 110},
    {IDC_TOP_BYPASS_BALANCE_FE, RowKind::kCheck, QORA_Top_GetBypassBalanceFe,
     QORA_Top_SetBypassBalanceFe, 1, 103},
    {IDC_TOP_BYPASS_COLOR_MATRIX, RowKind::kCheck, QORA_Top_GetBypassColorMatrix,
     QORA_Top_SetBypassColorMatrix, 1, 111},
    {IDC_TOP_BYPASS_ISP, RowKind::kCheck, QORA_Top_GetBypassISP, QORA_Top_SetBypassISP, 1, 113},
    {IDC_TOP_FREEZE_FIRMWARE, RowKind::kCheck, QORA_Top_GetFreezeFirmware,
     QORA_Top_SetFreezeFirmware, 1, 114},
    {IDC_TOP_SLOW_FRAME_RATE, RowKind::kSlider, QORA_Top_GetSlowFrameRate,
     QORA_Top_SetSlowFrameRate, 255, 115},
    {IDC_TOP_BASE_FPS, RowKind::kSlider, QORA_Top_GetBaseFps, QORA_Top_SetBaseFps, 3, 209},
    {IDC_TOP_LUM, RowKind::kSlider, QORA_Top_GetLum, QORA_Top_SetLum, 100, 116},
    {IDC_TOP_CONTRAST, RowKind::kSlider, QORA_Top_GetContrast, QORA_Top_SetContrast, 100, 117},
    {IDC_TOP_SATURATION, RowKind::kSlider, QORA_Top_GetSaturation, QORA_Top_SetSaturation, 100,
     118},
    {IDC_TOP_HUE, RowKind::kSlider, QORA_Top_GetHue, QORA_Top_SetHue, 100, 119},
};

// The slider rows again, in an order of their own, with the base fps last rather than where kRows
// has it.
const UINT kInitOrder[] = {IDC_TOP_SLOW_FRAME_RATE, IDC_TOP_LUM, IDC_TOP_CONTRAST,
                           IDC_TOP_SATURATION,      IDC_TOP_HUE, IDC_TOP_BASE_FPS};

const PageTable kTable{.rows = kRows, .initOrder = kInitOrder};

// Position in the combo is the value written and read: index 0 to 3, matching the RGGB row's
// maximum of 3.
const char* const kBayerNames[] = {"RGGB", "GRBG", "GBRG", "BGGR"};

}  // namespace

CTopDlg::CTopDlg() : CRowTablePage(IDD_TOP, kTable) {}

const PageTable& CTopDlg::Rows() {
    return kTable;
}

void CTopDlg::BindCustom() {
    bayer_.Attach(Item(IDC_TOP_RGGB));
}

void CTopDlg::InitCustom() {
    // Filled in kBayerNames order so the selected index equals the board value; for a combo the
    // height given covers its dropped list, and item -1 is the selection field.
    for (const char* name : kBayerNames) bayer_.AddString(name);
    bayer_.Move(120, 18, 100, 100);
    bayer_.SetItemHeight(-1, 15);
}

void CTopDlg::ShowCustom(const PageRow& row, uint32_t value) {
    // Only the RGGB row is custom; a board value above 3 shows index 0 instead of no selection,
    // e.g. 7 shows RGGB.
    if (row.id == IDC_TOP_RGGB) bayer_.SetCurSel(value > 3 ? 0 : static_cast<int>(value));
}

void CTopDlg::OnBayerChanged() {
    int index = bayer_.CurSel();
    int32_t result = QORA_Top_SetRggb(handle_, index);
    // The index is written as it is; the caption is empty for an index outside 0 to 3, such as -1
    // when nothing is selected.
    const char* name = index >= 0 && index < 4 ? kBayerNames[index] : "";
    ReportStatus(result == 0 ? tunora::kStatusSetSuccess : tunora::kStatusSetFail, name);
}

bool CTopDlg::OnCommand(UINT id, UINT code, HWND control) {
    // Only the combo's selection change is handled here; everything else, the check and slider
    // rows included, goes to the base.
    if (id == IDC_TOP_RGGB && code == CBN_SELCHANGE) {
        OnBayerChanged();
        return true;
    }
    return CRowTablePage::OnCommand(id, code, control);
}
