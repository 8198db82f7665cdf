/*
 * Describes the Demosaic page as two slider rows, each running from 0 to 255, and passes them to
 * the row-table base class.
 */
#include "demosaic_dlg.h"

#include "resource.h"

namespace {

const PageRow kRows[] = {
    {IDC_DEMOSAIC_LINEAR_SLOPE, RowKind::kSlider, QORA_Demosaic_GetLinearSlope,
     QORA_Demosaic_SetLinearSlope, 255, 175},
    {IDC_DEMOSAIC_OFFSET, RowKind::kSlider, QORA_Demosaic_GetOffset, QORA_Demosaic_SetOffset, 255,
     176},
};

const PageTable kTable{.rows = kRows};

}  // namespace

CDemosaicDlg::CDemosaicDlg() : CRowTablePage(IDD_DEMOSAIC, kTable) {}

// Returns the same table the constructor passes.
const PageTable& CDemosaicDlg::Rows() {
    return kTable;
}
