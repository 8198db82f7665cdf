/*
 * Builds the "Shading" page as a row table. An enable check has the R, G and B mesh-page sliders,
 * each 0 to 3, as dependants. Once the rows are read, the enable's click handler runs: it writes
 * the shown state back and enables or disables the three sliders to match.
 */
#include "shading_dlg.h"

#include "resource.h"

namespace {

const UINT kMeshPages[] = {IDC_SHADING_MESH_R, IDC_SHADING_MESH_G, IDC_SHADING_MESH_B};

const PageRow kRows[] = {
    {.id = IDC_SHADING_ENABLE,
     .kind = RowKind::kCheck,
     .get = QORA_Shading_GetEnable,
     .set = QORA_Shading_SetEnable,
     .maximum = 1,
     .tooltip = 161,
     .dependants = kMeshPages},
    {IDC_SHADING_MESH_R, RowKind::kSlider, QORA_Shading_GetMeshPageR, QORA_Shading_SetMeshPageR, 3,
     162},
    {IDC_SHADING_MESH_G, RowKind::kSlider, QORA_Shading_GetMeshPageG, QORA_Shading_SetMeshPageG, 3,
     163},
    {IDC_SHADING_MESH_B, RowKind::kSlider, QORA_Shading_GetMeshPageB, QORA_Shading_SetMeshPageB, 3,
     164},
};

// Showing the page writes the enable flag back (its click handler runs).
const UINT kWriteBack[] = {IDC_SHADING_ENABLE};

// The write-back runs even when the page only reads, so showing the page causes one write.
const PageTable kTable{
    .rows = kRows, .afterRead = AfterRead::kWriteBackChecks, .afterReadChecks = kWriteBack};

}  // namespace

// kTable has namespace scope, so the reference the base keeps stays valid.
CShadingDlg::CShadingDlg() : CRowTablePage(IDD_SHADING, kTable) {}

const PageTable& CShadingDlg::Rows() {
    return kTable;
}
