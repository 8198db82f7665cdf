/*
 * Defines the Auto Iris page as a row table of two check boxes, each read and written through its
 * QORA_AI getter and setter.
 */
#include "auto_iris_dlg.h"

#include "resource.h"

namespace {

const PageRow kRows[] = {
    {IDC_AI_ENABLE, RowKind::kCheck, QORA_AI_GetEnable, QORA_AI_SetEnable, 1, 210},
    {IDC_AI_ALG_ENABLE, RowKind::kCheck, QORA_AI_GetAlgEnable, QORA_AI_SetAlgEnable, 1, 211},
};

const PageTable kTable{.rows = kRows};

}  // namespace

CAutoIrisDlg::CAutoIrisDlg() : CRowTablePage(IDD_AUTO_IRIS, kTable) {}

const PageTable& CAutoIrisDlg::Rows() {
    return kTable;
}
