/*
 * Runs the "Statistics" page. GetValues first reads the four histogram thresholds and the bins; if
 * either read fails, the shown histogram, slider and marker stay as they were. It then stores
 * T0..T3, closes the list with 255, hands the histogram its data and selects a threshold. Finally
 * the base reads the display-only AWB and AF rows. One threshold at a time is edited through
 * threshold_, whose range is kept between its neighbours. Dragging moves the histogram boundary
 * and the marker, and committing writes the thresholds to the board.
 */
#include "statistics_dlg.h"

#include <algorithm>

#include "resource.h"

namespace {

constexpr uint32_t kThresholdMaximum = 255;
constexpr SliderLayout kStat = SliderLayout::kStatistic;

// No row has a setter, so all four are only shown.
const PageRow kRows[] = {
    {IDC_STAT_RG, RowKind::kSlider, QORA_Stat_GetAwbRg, nullptr, 255, 201, kStat},
    {IDC_STAT_BG, RowKind::kSlider, QORA_Stat_GetAwbBg, nullptr, 255, 202, kStat},
    {IDC_STAT_SUM, RowKind::kSlider, QORA_Stat_GetAwbSum, nullptr, CStaticsticsDlg::kSumMaximum,
     203, kStat},
    {IDC_STAT_AF, RowKind::kSlider, QORA_Stat_GetAfMetrics, nullptr, CStaticsticsDlg::kAfMaximum,
     204, kStat},
};

const PageTable kTable{.rows = kRows};

// Index k names the combo entry, the thresholds_ slot and the marker text alike.
const char* const kNames[] = {"T0", "T1", "T2", "T3"};

}  // namespace

CStaticsticsDlg::CStaticsticsDlg() : CRowTablePage(IDD_STATISTICS, kTable) {}

const PageTable& CStaticsticsDlg::Rows() {
    return kTable;
}

void CStaticsticsDlg::BindCustom() {
    histogram_.SubclassDlgItem(IDC_STAT_HISTOGRAM, Handle());
    threshold_.SubclassDlgItem(IDC_STAT_THRESHOLD, Handle());
    select_.Attach(Item(IDC_STAT_SELECT));
}

void CStaticsticsDlg::InitCustom() {
    // Tooltip 0 means none; the range is 0..kThresholdMaximum.
    InitEditSlider(threshold_, 0, kThresholdMaximum);
    ApplyLayout(threshold_, SliderLayout::kThreshold);
    for (const char* name : kNames) select_.AddString(name);
    select_.SetCurSel(0);
    RECT combo = select_.WindowRect();
    ::MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&combo), 2);
    // A combo box's height includes its drop-down list, so 200 gives the list room to open.
    select_.Move(combo.left, combo.top, combo.right - combo.left, 200);
    RECT marker{};
    ::GetWindowRect(Item(IDC_STAT_MARKER), &marker);
    ::MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&marker), 2);
    // A value of 0 puts the marker at this x. Later moves add the scaled value to it.
    markerX_ = marker.left - 8;
    markerY_ = marker.top;
    const RECT histogram = histogram_.ClientRect();
    // For example, a 512-pixel histogram gives 2 pixels per value, so a value of 100 moves the
    // marker 200 pixels right.
    markerScale_ = static_cast<float>(histogram.right - histogram.left) / 256.0f;
}

int32_t CStaticsticsDlg::Selected() const {
    const int32_t k = select_.CurSel();
    // CB_ERR for no selection and any index past T3 both become -1.
    return k >= 0 && k < 4 ? k : -1;
}

void CStaticsticsDlg::MoveMarker(uint32_t value) {
    const auto x = markerX_ + static_cast<int32_t>(markerScale_ * static_cast<float>(value));
    ::MoveWindow(Item(IDC_STAT_MARKER), x, markerY_, 32, 16, TRUE);
    Invalidate(true);
}

// The slider moves only between the neighbours of the chosen threshold. The
// board may report them out of order; the limits are ordered so that the
// range never turns inside out.
void CStaticsticsDlg::SelectThreshold() {
    const int32_t k = Selected();
    if (k < 0) return;
    const size_t selected = static_cast<size_t>(k);
    // For example, with T = {40, 90, 150, 200} and T1 chosen, the range is 40..150. With T3 chosen
    // the upper limit is thresholds_[4], which is 255.
    uint32_t lower = selected == 0 ? 0 : thresholds_[selected - 1];
    uint32_t upper = thresholds_[selected + 1];
    if (lower > upper) std::swap(lower, upper);
    CBitmapSlider& slider = threshold_.Slider();
    // A limit above 255 is not applied, and the slider keeps its previous limit.
    if (lower <= kThresholdMaximum) slider.SetRangeMin(static_cast<int32_t>(lower), FALSE);
    if (upper <= kThresholdMaximum) slider.SetRangeMax(static_cast<int32_t>(upper), TRUE);
    const auto low = static_cast<uint32_t>(slider.GetRangeMin());
    const auto high = static_cast<uint32_t>(slider.GetRangeMax());
    // A board value outside the neighbours is shown clamped. For example, 30 between 40 and 150
    // shows as 40, while thresholds_ keeps 30 until a commit.
    const uint32_t value = std::clamp(thresholds_[static_cast<size_t>(k)], low, high);
    threshold_.SetValue(value);
    MoveMarker(value);
    ::SetWindowTextA(Item(IDC_STAT_MARKER), kNames[k]);
}

int32_t CStaticsticsDlg::GetValues() {
    uint32_t thresholds[4] = {};
    int32_t result = QORA_Stat_GetHistThresh(handle_, thresholds);
    if (result != 0) return result;
    QORA_HistBins bins = {};
    result = QORA_Stat_GetHist(handle_, bins);
    if (result != 0) return result;  // histogram, slider and marker stay
    std::copy(thresholds, thresholds + 4, thresholds_.begin());
    // The closing slot is reset on every read.
    thresholds_[4] = 255;
    int32_t positions[5];
    // The histogram gets five boundaries, the closing 255 included.
    for (size_t k = 0; k < 5; ++k) positions[k] = static_cast<int32_t>(thresholds_[k]);
    histogram_.SetData(bins, positions);
    SelectThreshold();
    return CRowTablePage::GetValues();
}

void CStaticsticsDlg::ShowAxisLabels() {
    // A nonzero format means decimal labels.
    const bool decimal = valueFormat_ != 0;
    ::SetWindowTextA(Item(IDC_STAT_AXIS_LEFT), decimal ? "0" : "0x0");
    ::SetWindowTextA(Item(IDC_STAT_AXIS_RIGHT), decimal ? "256" : "0xFF");
}

void CStaticsticsDlg::SetCustomFormat(int32_t format) {
    threshold_.SetValueFormat(format);
    ShowAxisLabels();
}

bool CStaticsticsDlg::OnMessage(wf::Message& m) {
    const bool fromThreshold = m.wParam == IDC_STAT_THRESHOLD;
    if (m.id == WM_VALUE_CHANGING && fromThreshold) {
        // This is a live drag: only the drawing follows it and nothing is written.
        histogram_.MoveBoundary(Selected(), static_cast<uint16_t>(m.lParam));
        MoveMarker(static_cast<uint32_t>(threshold_.Slider().GetPos()));
        return true;
    }
    if (m.id == WM_VALUE_CHANGED && fromThreshold) {
        const int32_t k = Selected();
        m.result = 1;
        if (k < 0) return true;
        // The slider's own position is stored, not the message value.
        thresholds_[static_cast<size_t>(k)] = static_cast<uint32_t>(threshold_.Slider().GetPos());
        const int32_t result = QORA_Stat_SetHistThresh(handle_, thresholds_.data());
        // With no re-read, a successful write is always reported.
        ReportWrite("Histogram", result, 0);
        return true;
    }
    return CRowTablePage::OnMessage(m);
}

bool CStaticsticsDlg::OnCommand(UINT id, UINT code, HWND control) {
    // A new choice re-ranges the slider around the chosen threshold and moves the marker.
    if (id == IDC_STAT_SELECT && code == CBN_SELCHANGE) {
        SelectThreshold();
        return true;
    }
    return CRowTablePage::OnCommand(id, code, control);
}
