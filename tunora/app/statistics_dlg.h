// CStaticsticsDlg: the page "Statistics": the AE target histogram with its
// four thresholds (one edited at a time, chosen in a combo box, with a
// marker under the histogram), and the AWB and AF statistics, display only.
#pragma once

#include <array>

#include "histogram.h"
#include "row_table_page.h"

class CStaticsticsDlg : public CRowTablePage {
public:
    // The AWB population joins four register bytes; the slider's range ends
    // at the largest signed 32-bit value.
    static constexpr uint32_t kSumMaximum = 0x7FFFFFFF;
    static constexpr uint32_t kAfMaximum = 0xFFFF;

    CStaticsticsDlg();
    static const PageTable& Rows();

    int32_t GetValues() override;
    CEditSlider& Threshold() { return threshold_; }
    CHistogram& Histogram() { return histogram_; }
    const std::array<uint32_t, 5>& Thresholds() const { return thresholds_; }

protected:
    void BindCustom() override;
    void InitCustom() override;
    void SetCustomFormat(int32_t format) override;
    bool OnMessage(wf::Message& m) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    int32_t Selected() const;
    void SelectThreshold();
    void MoveMarker(uint32_t value);
    void ShowAxisLabels();

    CHistogram histogram_;
    CEditSlider threshold_;
    wf::ComboBox select_;
    // T0..T3 as the board reports them, then 255 closing the last interval.
    std::array<uint32_t, 5> thresholds_ = {0, 0, 0, 0, 255};
    int32_t markerX_ = 0, markerY_ = 0;
    float markerScale_ = 1.0f;
};
