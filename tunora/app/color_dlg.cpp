/*
 * Builds the Color page from a row table: two check boxes that enable their dependent controls, a
 * saturation slider, and nine matrix cells that the page handles itself. Each cell keeps its last
 * shown value in shown_, which ShowCell draws in the current value format. Losing focus parses a
 * cell's text and writes it through the row's setter, and a format change converts the text
 * already in every cell.
 */
#include "color_dlg.h"

#include "resource.h"
#include "tunora/value_text.h"

namespace {

constexpr UINT Cell(int k) {
    // CellOf maps an id back to its cell by subtraction, so the nine cell ids must be consecutive.
    return IDC_COLOR_MATRIX_FIRST + static_cast<UINT>(k);
}

const UINT kMatrix[] = {Cell(0), Cell(1), Cell(2), Cell(3), Cell(4),
                        Cell(5), Cell(6), Cell(7), Cell(8)};
const UINT kSaturation[] = {IDC_COLOR_SATU_TARGET};

constexpr RowKind kCell = RowKind::kCustom;
constexpr uint32_t kMax = CColorDlg::kCoefficientMaximum;
constexpr SliderLayout kStd = SliderLayout::kStandard;

const PageRow kRows[] = {
    {.id = IDC_COLOR_MAN_SATU,
     .kind = RowKind::kCheck,
     .get = QORA_Color_GetManSatuEnable,
     .set = QORA_Color_SetManSatuEnable,
     .maximum = 1,
     .tooltip = 188,
     .dependants = kSaturation,
     .enableOnRead = true},
    {IDC_COLOR_SATU_TARGET, RowKind::kSlider, QORA_Color_GetSatuTarget, QORA_Color_SetSatuTarget,
     255, 189},
    {.id = IDC_COLOR_MATRIX_ENABLE,
     .kind = RowKind::kCheck,
     .get = QORA_Color_GetColorMatrixEnable,
     .set = QORA_Color_SetColorMatrixEnable,
     .maximum = 1,
     .tooltip = 190,
     .dependants = kMatrix,
     .enableOnRead = true},
    {Cell(0), kCell, QORA_Color_GetColorMatrixRR, QORA_Color_SetColorMatrixRR, kMax, 191, kStd,
     "RR"},
    {Cell(1), kCell, QORA_Color_GetColorMatrixRG, QORA_Color_SetColorMatrixRG, kMax, 192, kStd,
     "RG"},
    {Cell(2), kCell, QORA_Color_GetColorMatrixRB, QORA_Color_SetColorMatrixRB, kMax, 193, kStd,
     "RB"},
    {Cell(3), kCell, QORA_Color_GetColorMatrixGR, QORA_Color_SetColorMatrixGR, kMax, 194, kStd,
     "GR"},
    {Cell(4), kCell, QORA_Color_GetColorMatrixGG, QORA_Color_SetColorMatrixGG, kMax, 195, kStd,
     "GG"},
    {Cell(5), kCell, QORA_Color_GetColorMatrixGB, QORA_Color_SetColorMatrixGB, kMax, 196, kStd,
     "GB"},
    {Cell(6), kCell, QORA_Color_GetColorMatrixBR, QORA_Color_SetColorMatrixBR, kMax, 197, kStd,
     "BR"},
    {Cell(7), kCell, QORA_Color_GetColorMatrixBG, QORA_Color_SetColorMatrixBG, kMax, 198, kStd,
     "BG"},
    {Cell(8), kCell, QORA_Color_GetColorMatrixBB, QORA_Color_SetColorMatrixBB, kMax, 199, kStd,
     "BB"},
};

const PageTable kTable{.rows = kRows};

int CellOf(UINT id) {
    // Any id outside the nine cells gives -1, which sends OnCommand on to the base page.
    return id >= Cell(0) && id <= Cell(8) ? static_cast<int>(id - Cell(0)) : -1;
}

}  // namespace

CColorDlg::CColorDlg() : CRowTablePage(IDD_COLOR, kTable) {}

const PageTable& CColorDlg::Rows() {
    return kTable;
}

void CColorDlg::ShowCell(int cell) {
    std::string text;
    tunora::FormatValue(shown_[cell], &text, valueFormat_, kCoefficientMaximum);
    ::SetWindowTextA(Item(Cell(cell)), text.c_str());
}

void CColorDlg::ShowCustom(const PageRow& row, uint32_t value) {
    int cell = CellOf(row.id);
    if (cell < 0) return;
    // A value above the coefficient maximum is stored and shown as 0, so a later format change
    // converts 0.
    shown_[cell] = value > kCoefficientMaximum ? 0 : value;
    ShowCell(cell);
}

void CColorDlg::SetCustomFormat(int32_t format) {
    for (int cell = 0; cell < kCells; ++cell) {
        ::ShowWindow(Item(IDC_COLOR_PREFIX_FIRST + static_cast<UINT>(cell)),
                     format != 0 ? SW_HIDE : SW_SHOW);
        std::string converted;
        tunora::ConvertValueText(ControlText(Cell(cell)), format, kCoefficientMaximum, &converted);
        ::SetWindowTextA(Item(Cell(cell)), converted.c_str());
    }
}

// Leaving a cell writes it, changed or not. A typo or a value beyond the
// 16-bit coefficient is refused: nothing is written and the cell shows its
// value again (the library would write a typo as 0 and cut 70000 short).
void CColorDlg::CommitCell(int cell) {
    const PageRow& row = kRows[RowIndex(Cell(cell))];
    uint32_t value = 0;
    if (!tunora::ParseTypedValue(ControlText(Cell(cell)), valueFormat_, &value) ||
        value > kCoefficientMaximum) {
        ShowCell(cell);
        return;
    }
    // shown_ takes the typed value whatever the setter returns; ReportWrite then reports that
    // result under the row's status name.
    int32_t result = row.set(handle_, static_cast<int32_t>(value));
    shown_[cell] = value;
    ShowCell(cell);
    ReportWrite(row.statusName, result, 0);
}

bool CColorDlg::OnCommand(UINT id, UINT code, HWND control) {
    int cell = CellOf(id);
    // Only EN_KILLFOCUS on a cell commits it; a cell's other notifications also go to the base
    // page.
    if (cell >= 0 && code == EN_KILLFOCUS) {
        CommitCell(cell);
        return true;
    }
    return CRowTablePage::OnCommand(id, code, control);
}
