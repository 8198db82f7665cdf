// CTopDlg: the page "Top": Bayer start colour, pipeline bypasses, firmware
// freeze, frame-rate controls and picture adjustments.
#pragma once

#include "tree_panel_dlg.h"

class CTopDlg : public CTreePanelDlg {
public:
    CTopDlg();

    int32_t GetValues() override;
    void SetValueFormat(int32_t format) override;
    void InitControls() override;
    BOOL OnToolTipNotify(UINT id, NMHDR* header, LRESULT* result) override;

    static constexpr int kCheckCount = 12;
    static constexpr int kSliderCount = 6;

protected:
    void BindControls() override;
    bool OnMessage(wf::Message& m) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    void OnBayerChanged();

    wf::ComboBox bayer_;
    wf::Button checks_[kCheckCount];
    CEditSlider sliders_[kSliderCount];
};
