/*
 * Builds the "3D NR" page as a row table. The 2D enable check switches the target and the
 * threshold. A target write re-reads the threshold after 500 ms into its display-only row. The 3D
 * enable switches space range, time strength and time limit. The window size is a custom row: a
 * bitmap slider with stops 0..3, labelled from kWindowSizes and written on every move. Once all
 * rows are read, both enable checks are written back.
 */
#include "nr_dlg.h"

#include "resource.h"

namespace {

const UINT k2dNr[] = {IDC_NR_TAR_THRESH, IDC_NR_THRESH};
const UINT k3dNr[] = {IDC_NR_SPACE_RANGE, IDC_NR_TIME_STRENGTH, IDC_NR_TIME_LIMIT};

// Rows are read in this order. The threshold row has no setter, so it is only shown. The
// window-size row has no tooltip.
const PageRow kRows[] = {
    {.id = IDC_NR_2D_ENABLE,
     .kind = RowKind::kCheck,
     .get = QORA_NR_GetIspEnbale,
     .set = QORA_NR_SetIspEnbale,
     .maximum = 1,
     .tooltip = 134,
     .dependants = k2dNr},
    {.id = IDC_NR_TAR_THRESH,
     .kind = RowKind::kSlider,
     .get = QORA_NR_GetTarThred,
     .set = QORA_NR_SetTarThred,
     .maximum = 255,
     .tooltip = 135,
     .reread = {IDC_NR_THRESH, 500}},
    {IDC_NR_THRESH, RowKind::kSlider, QORA_NR_GetThresh, nullptr, 255, 136},
    {.id = IDC_NR_3D_ENABLE,
     .kind = RowKind::kCheck,
     .get = QORA_NR_Get3DNREnbale,
     .set = QORA_NR_Set3DNREnbale,
     .maximum = 1,
     .tooltip = 137,
     .dependants = k3dNr},
    {IDC_NR_WND_SIZE, RowKind::kCustom, QORA_NR_GetWndSize, QORA_NR_SetWndSize, 3},
    {IDC_NR_SPACE_RANGE, RowKind::kSlider, QORA_NR_GetSpaceRange, QORA_NR_SetSpaceRange, 255, 139},
    {IDC_NR_TIME_STRENGTH, RowKind::kSlider, QORA_NR_GetTimeStrength, QORA_NR_SetTimeStrength, 15,
     140},
    {IDC_NR_TIME_LIMIT, RowKind::kSlider, QORA_NR_GetTimeLimit, QORA_NR_SetTimeLimit, 255, 141},
};

// Showing the page writes both enable flags back (their click handlers run).
const UINT kWriteBack[] = {IDC_NR_2D_ENABLE, IDC_NR_3D_ENABLE};

// After GetValues has read every row, ClickCheck runs for each listed check. Each enable's setter
// gets the shown state, and its dependants follow it.
const PageTable kTable{
    .rows = kRows, .afterRead = AfterRead::kWriteBackChecks, .afterReadChecks = kWriteBack};

// Indexed by slider position, so the four entries match the range 0..3.
const char* const kWindowSizes[] = {"3*3", "5*5", "7*7", "9*9"};

}  // namespace

C3DNRDlg::C3DNRDlg() : CRowTablePage(IDD_3DNR, kTable) {}

const PageTable& C3DNRDlg::Rows() {
    return kTable;
}

void C3DNRDlg::BindCustom() {
    // A custom row gets no control from the base, so the page subclasses its own here.
    windowSize_.SubclassDlgItem(IDC_NR_WND_SIZE, Handle());
}

void C3DNRDlg::InitCustom() {
    windowSize_.SetChannelBitmaps(IDB_SLIDER_CHANNEL, 0, FALSE, 0, 0, 0);
    windowSize_.SetThumbBitmaps(IDB_SLIDER_THUMB, 0, TRUE, 0xFF000000, 0, 0);
    // Matches the row's maximum of 3 and the four labels.
    windowSize_.SetRange(0, 3, FALSE);
    windowSize_.Move(124, 245, 200, 11);
}

// Positions beyond the list leave the text as it was.
void C3DNRDlg::ShowWindowSize(uint32_t position) {
    if (position < 4) ::SetWindowTextA(Item(IDC_NR_WND_TEXT), kWindowSizes[position]);
}

void C3DNRDlg::ShowCustom(const PageRow& row, uint32_t value) {
    if (row.id != IDC_NR_WND_SIZE) return;
    // For example, a read value of 2 puts the thumb on the third stop and the text "7*7".
    windowSize_.SetPos(static_cast<int32_t>(value));
    ShowWindowSize(value);
}

// Every position a drag reaches is written; the slider has no caption.
void C3DNRDlg::WriteWindowSize(LPARAM position) {
    ShowWindowSize(static_cast<uint32_t>(position));
    // This runs for moving as well as moved messages, so a drag calls the setter at every position
    // it passes.
    int32_t result = QORA_NR_SetWndSize(handle_, static_cast<int32_t>(position));
    ReportStatus(result == 0 ? tunora::kStatusSetSuccess : tunora::kStatusSetFail, "");
}

bool C3DNRDlg::OnMessage(wf::Message& m) {
    // Taken before the base class, which has no slider for this custom row and would leave it
    // unwritten.
    if ((m.id == WM_SLIDER_MOVING || m.id == WM_SLIDER_MOVED) && m.wParam == IDC_NR_WND_SIZE) {
        WriteWindowSize(m.lParam);
        return true;
    }
    return CRowTablePage::OnMessage(m);
}
