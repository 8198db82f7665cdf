#include "exposure_dlg.h"

#include <cstdio>

#include "resource.h"
#include "tunora/value_text.h"

namespace {

const UINT kManualTime[] = {IDC_EXP_TIME};
constexpr uint32_t kTimeMaximum = 0xFFFFFFFFu;
constexpr uint32_t kZoneMaximum = 15;

// The place of a zone's text, row by row (row and column are in range).
size_t ZoneCell(int row, int column) {
    return static_cast<size_t>(row) * CExposureDlg::kZoneColumns + static_cast<size_t>(column);
}

const PageRow kRows[] = {
    {IDC_EXP_COMPENSATION, RowKind::kSlider, QORA_Exposure_GetAECmps, QORA_Exposure_SetAECmps, 255,
     152},
    {IDC_EXP_FLICKER, RowKind::kSlider, QORA_Exposure_GetFlikFreq, QORA_Exposure_SetFlikFreq, 255,
     153},
    {IDC_EXP_MIN_INT_TIME, RowKind::kSlider, QORA_Exposure_GetMinIntTime,
     QORA_Exposure_SetMinIntTime, 65535, 154},
    {IDC_EXP_MAX_INT_TIME, RowKind::kSlider, QORA_Exposure_GetMaxIntTime,
     QORA_Exposure_SetMaxIntTime, 65535, 155},
    {IDC_EXP_MAX_ANALOG_GAIN, RowKind::kSlider, QORA_Exposure_GetMaxAnalogGain,
     QORA_Exposure_SetMaxAnalogGain, 255, 156},
    {IDC_EXP_MAX_DIGITAL_GAIN, RowKind::kSlider, QORA_Exposure_GetMaxDigitalGain,
     QORA_Exposure_SetMaxDigitalGain, 255, 157},
    {IDC_EXP_AE_STEP, RowKind::kSlider, QORA_Exposure_GetAeStep, QORA_Exposure_SetAeStep, 255, 160},
    {IDC_EXP_AE_TOLERANCE, RowKind::kSlider, QORA_Exposure_GetAeTolerance,
     QORA_Exposure_SetAeTolerance, 255, 225},
    {.id = IDC_EXP_MANUAL,
     .kind = RowKind::kCheck,
     .get = QORA_Exposure_GetManuelEnable,
     .set = QORA_Exposure_SetManuelEnable,
     .maximum = 1,
     .tooltip = 158,
     .dependants = kManualTime,
     .enableOnRead = true},
    {.id = IDC_EXP_TIME,
     .kind = RowKind::kCustom,
     .get = QORA_Exposure_GetManuelTime,
     .set = QORA_Exposure_SetManuelTime,
     .maximum = kTimeMaximum,
     .tooltip = 159,
     .statusName = "Time"},
};

const PageTable kTable{.rows = kRows};

}  // namespace

CExposureDlg::CExposureDlg() : CRowTablePage(IDD_EXPOSURE, kTable) {}

const PageTable& CExposureDlg::Rows() {
    return kTable;
}

void CExposureDlg::BindCustom() {
    zones_.SubclassDlgItem(IDC_EXP_ZONES, Handle());
}

std::string CExposureDlg::ZoneText(uint32_t weight) const {
    char text[16];
    std::snprintf(text, sizeof(text), valueFormat_ != 0 ? "%u" : "0x%x", weight);
    return text;
}

void CExposureDlg::ShowZone(int row, int column, const std::string& text) {
    zones_.SetItemText(row, column, text.c_str());
    zoneTexts_[ZoneCell(row, column)] = text;
}

void CExposureDlg::InitCustom() {
    zones_.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    zones_.SetColumns(kZoneColumns);
    for (int row = 0; row < kZoneRows; ++row) {
        zones_.InsertItem(row, "");
        ShowZone(row, 0, ZoneText(0));
    }
}

void CExposureDlg::ShowTime(uint32_t value) {
    tunora::FormatValue(value, &timeText_, valueFormat_, kTimeMaximum);
    ::SetWindowTextA(Item(IDC_EXP_TIME), timeText_.c_str());
}

void CExposureDlg::ShowCustom(const PageRow& row, uint32_t value) {
    if (row.id == IDC_EXP_TIME) ShowTime(value);
}

int32_t CExposureDlg::GetValues() {
    int32_t result = CRowTablePage::GetValues();
    if (result != 0) return result;
    QORA_ZoneTable table = {};
    result = QORA_Exposure_GetZoneTable(handle_, table);
    if (result != 0) return result;  // the list keeps what it showed
    for (int i = 0; i < kZoneRows * kZoneColumns; ++i) {
        ShowZone(i / kZoneColumns, i % kZoneColumns, ZoneText(static_cast<uint32_t>(table[i])));
    }
    return 0;
}

// A typo or a number beyond 32 bits is refused: nothing is written and the
// edit shows the value it showed before (the library would write 0).
void CExposureDlg::CommitTime() {
    uint32_t value = 0;
    if (!tunora::ParseTypedValue(ControlText(IDC_EXP_TIME), valueFormat_, &value)) {
        ::SetWindowTextA(Item(IDC_EXP_TIME), timeText_.c_str());
        return;
    }
    int32_t result = QORA_Exposure_SetManuelTime(handle_, static_cast<int32_t>(value));
    tunora::FormatValue(value, &timeText_, valueFormat_, kTimeMaximum);
    ReportWrite("Time", result, 0);
}

// A weight that parses to 0..15 is written; the cell then shows the board's
// weight. A typo writes nothing, and a read that fails puts back the text
// the cell had before the edit rather than a 0 the board never held.
void CExposureDlg::OnCellEdited(int row, int column) {
    if (row < 0 || row >= kZoneRows || column < 0 || column >= kZoneColumns) return;
    uint32_t value = 0;
    if (tunora::ParseTypedValue(zones_.ItemText(row, column), valueFormat_, &value) &&
        value <= kZoneMaximum) {
        QORA_Exposure_SetZone(handle_, row, column, static_cast<int32_t>(value));
    }
    int32_t weight = 0;
    const size_t cell = ZoneCell(row, column);
    if (QORA_Exposure_GetZone(handle_, row, column, &weight) == 0) {
        ShowZone(row, column, ZoneText(static_cast<uint32_t>(weight)));
    } else {
        ShowZone(row, column, std::string(zoneTexts_[cell]));
    }
}

void CExposureDlg::SetCustomFormat(int32_t format) {
    ::ShowWindow(Item(IDC_EXP_TIME_PREFIX), format != 0 ? SW_HIDE : SW_SHOW);
    std::string converted;
    tunora::ConvertValueText(ControlText(IDC_EXP_TIME), format, kTimeMaximum, &converted);
    ::SetWindowTextA(Item(IDC_EXP_TIME), converted.c_str());
    std::string shown;
    tunora::ConvertValueText(timeText_, format, kTimeMaximum, &shown);
    timeText_ = shown;
    // Cells were written in the other format: decimal text becomes hex, hex
    // text ("0x" or not) becomes decimal.
    for (int row = 0; row < kZoneRows; ++row) {
        for (int column = 0; column < kZoneColumns; ++column) {
            uint32_t weight = tunora::ParseValue(zones_.ItemText(row, column), format == 0);
            ShowZone(row, column, ZoneText(weight));
        }
    }
}

bool CExposureDlg::OnCommand(UINT id, UINT code, HWND control) {
    if (id == IDC_EXP_TIME && code == EN_KILLFOCUS) {
        CommitTime();
        return true;
    }
    return CRowTablePage::OnCommand(id, code, control);
}

bool CExposureDlg::OnMessage(wf::Message& m) {
    if (m.id != WM_CELL_EDITED) return CRowTablePage::OnMessage(m);
    OnCellEdited(static_cast<int>(m.wParam), static_cast<int>(m.lParam));
    return true;
}

// Return released in the time edit writes it; the key then goes on.
bool CExposureDlg::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYUP && msg->wParam == VK_RETURN && msg->hwnd == Item(IDC_EXP_TIME)) {
        CommitTime();
    }
    return CRowTablePage::PreTranslateMessage(msg);
}
