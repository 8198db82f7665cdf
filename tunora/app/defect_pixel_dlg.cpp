/*
 * Describes the Defect Pixel page as a table of rows, each tying a dialog control to a library
 * getter and setter with its maximum and tooltip, and hands that table to the row-table base
 * class.
 */
#include "defect_pixel_dlg.h"

#include "resource.h"

namespace {

// Check rows have maximum 1, and the threshold sliders have 255. The sixth value is the tooltip,
// as the exposure page's designated rows show. The hot-pixel count row has only a getter, with no
// setter, and goes up to 1023.
const PageRow kRows[] = {
    {IDC_DP_ALG_OPEN, RowKind::kCheck, QORA_DP_GetIsAlgOpen, QORA_DP_SetIsAlgOpen, 1, 120},
    {IDC_DP_CORRECT, RowKind::kCheck, QORA_DP_GetCorrectEnbale, QORA_DP_SetCorrectEnbale, 1, 122},
    {IDC_DP_SHOW_HOT, RowKind::kCheck, QORA_DP_GetIsShowHot, QORA_DP_SetIsShowHot, 1, 123},
    {IDC_DP_DY_FILTER, RowKind::kCheck, QORA_DP_GetDyFilterEnbale, QORA_DP_SetDyFilterEnbale, 1,
     124},
    {IDC_DP_CLUSTER_DET, RowKind::kCheck, QORA_DP_GetClusterDetEnbale, QORA_DP_SetClusterDetEnbale,
     1, 125},
    {IDC_DP_SHOW_DY_HOT, RowKind::kCheck, QORA_DP_GetIsShowDyHotPix, QORA_DP_SetIsShowDyHotPix, 1,
     126},
    {IDC_DP_THRESH, RowKind::kSlider, QORA_DP_GetThresh, QORA_DP_SetThresh, 255, 127},
    {IDC_DP_T0, RowKind::kSlider, QORA_DP_GetT0, QORA_DP_SetT0, 255, 128, SliderLayout::kNarrow},
    {IDC_DP_T1, RowKind::kSlider, QORA_DP_GetT1, QORA_DP_SetT1, 255, 129, SliderLayout::kNarrow},
    {IDC_DP_T2, RowKind::kSlider, QORA_DP_GetT2, QORA_DP_SetT2, 255, 130, SliderLayout::kNarrow},
    {IDC_DP_T3, RowKind::kSlider, QORA_DP_GetT3, QORA_DP_SetT3, 255, 131, SliderLayout::kNarrow},
    {IDC_DP_T4, RowKind::kSlider, QORA_DP_GetT4, QORA_DP_SetT4, 255, 132, SliderLayout::kNarrow},
    {IDC_DP_HOT_COUNT, RowKind::kSlider, QORA_DP_GetHotPixCount, nullptr, 1023, 133},
};

const PageTable kTable{.rows = kRows};

}  // namespace

// The same static table passed to the base is what Rows() returns.
CDefectPixelDlg::CDefectPixelDlg() : CRowTablePage(IDD_DEFECT_PIXEL, kTable) {}

// Gives callers the page's rows without a page object having to exist.
const PageTable& CDefectPixelDlg::Rows() {
    return kTable;
}
