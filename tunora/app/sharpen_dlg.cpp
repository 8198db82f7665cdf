/*
 * Builds the "Sharpen" page as a row table. The manual check re-reads the derived strength at
 * once, and a target-strength write re-reads it after 200 ms. The strength row itself has no
 * setter. The three enable checks switch their dependants while values are read and report under
 * the status names given here. Sliders are set up in kInitOrder rather than row order. Nothing is
 * written back after reading.
 */
#include "sharpen_dlg.h"

#include "resource.h"

namespace {

// The manual check is itself a dependant, so it is disabled along with pre-sharpening.
const UINT kPreSharpen[] = {IDC_SHARPEN_STRENGTH, IDC_SHARPEN_MANUAL, IDC_SHARPEN_TAR_STRENGTH};
const UINT kSharpen[] = {IDC_SHARPEN_SP_STRENGTH, IDC_SHARPEN_SP_LIMIT};
const UINT kImageEnhance[] = {IDC_SHARPEN_IE_STRENGTH, IDC_SHARPEN_IE_LIMIT};

// The strength the board derives from the target and the manual switch.
constexpr Reread kStrengthNow{IDC_SHARPEN_STRENGTH, 0};
// The later re-read reports its own status. A target write that succeeds is announced only if that
// re-read did not fail.
constexpr Reread kStrengthLater{IDC_SHARPEN_STRENGTH, 200};

// Row order is read order: the manual check is read before the pre-sharpen enable, and the target
// before the strength.
const PageRow kRows[] = {
    // "Manual Sharpen" reports its write like every other box.
    {.id = IDC_SHARPEN_MANUAL,
     .kind = RowKind::kCheck,
     .get = QORA_Sharpen_GetIspManuelEnbale,
     .set = QORA_Sharpen_SetIspManuelEnbale,
     .maximum = 1,
     .tooltip = 143,
     .reread = kStrengthNow},
    {.id = IDC_SHARPEN_PRE_ENABLE,
     .kind = RowKind::kCheck,
     .get = QORA_Sharpen_GetIspEnbale,
     .set = QORA_Sharpen_SetIspEnbale,
     .maximum = 1,
     .tooltip = 142,
     .statusName = "Pre Sharpen Enable",
     .dependants = kPreSharpen,
     .enableOnRead = true},
    {.id = IDC_SHARPEN_TAR_STRENGTH,
     .kind = RowKind::kSlider,
     .get = QORA_Sharpen_GetIspTarStrength,
     .set = QORA_Sharpen_SetIspTarStrength,
     .maximum = 255,
     .tooltip = 144,
     .reread = kStrengthLater},
    {IDC_SHARPEN_STRENGTH, RowKind::kSlider, QORA_Sharpen_GetIspStrength, nullptr, 255, 145},
    {.id = IDC_SHARPEN_VPP_ENABLE,
     .kind = RowKind::kCheck,
     .get = QORA_Sharpen_GetVppEnbale,
     .set = QORA_Sharpen_SetVppEnbale,
     .maximum = 1,
     .tooltip = 146,
     .statusName = "Sharpen Enable",
     .dependants = kSharpen,
     .enableOnRead = true},
    {IDC_SHARPEN_SP_STRENGTH, RowKind::kSlider, QORA_Sharpen_GetSpStrength,
     QORA_Sharpen_SetSpStrength, 255, 147},
    {IDC_SHARPEN_SP_LIMIT, RowKind::kSlider, QORA_Sharpen_GetSpLimit, QORA_Sharpen_SetSpLimit, 255,
     148},
    {.id = IDC_SHARPEN_IE_ENABLE,
     .kind = RowKind::kCheck,
     .get = QORA_Sharpen_GetIeEnbale,
     .set = QORA_Sharpen_SetIeEnbale,
     .maximum = 1,
     .tooltip = 149,
     .statusName = "Image Enhance Enable",
     .dependants = kImageEnhance,
     .enableOnRead = true},
    {IDC_SHARPEN_IE_STRENGTH, RowKind::kSlider, QORA_Sharpen_GetIeRange, QORA_Sharpen_SetIeRange,
     255, 150},
    {IDC_SHARPEN_IE_LIMIT, RowKind::kSlider, QORA_Sharpen_GetIeStrength, QORA_Sharpen_SetIeStrength,
     3, 151},
};

// Every slider row appears here, so each one is set up.
const UINT kInitOrder[] = {IDC_SHARPEN_STRENGTH,    IDC_SHARPEN_TAR_STRENGTH,
                           IDC_SHARPEN_SP_STRENGTH, IDC_SHARPEN_IE_STRENGTH,
                           IDC_SHARPEN_SP_LIMIT,    IDC_SHARPEN_IE_LIMIT};

// No afterRead, so showing the page writes nothing.
const PageTable kTable{.rows = kRows, .initOrder = kInitOrder};

}  // namespace

// The base keeps a reference to kTable, which lives for the whole program.
CSharpenDlg::CSharpenDlg() : CRowTablePage(IDD_SHARPEN, kTable) {}

const PageTable& CSharpenDlg::Rows() {
    return kTable;
}
