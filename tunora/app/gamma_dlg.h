// CGammaDlg: the page "Gamma": the curve family (four radio buttons), its
// strength (a bitmap slider with an edit), gamma on/off, and a view of the
// curve they give. Setting the strength has the library compute the gamma
// table and upload it.
#pragma once

#include <cstdint>

#include "gamma_ctrl.h"
#include "tree_panel_dlg.h"
#include "widgets/bitmap_slider.h"

class CGammaDlg : public CTreePanelDlg {
public:
    static constexpr int32_t kDefaultStrength = 53;

    CGammaDlg();

    int32_t GetValues() override;
    void SetValueFormat(int32_t format) override;
    void InitControls() override;
    bool PreTranslateMessage(MSG* msg) override;

    uint32_t CurveType() const { return curveType_; }
    CBitmapSlider& StrengthSlider() { return slider_; }
    CGammaCtrl& CurveView() { return curve_; }

protected:
    void BindControls() override;
    bool OnMessage(wf::Message& m) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    void Redraw(uint32_t type, int32_t strength);
    void ShowStrength(int32_t strength);
    void EnableCurveControls(bool enable);
    void RefreshStrength();
    // The strength written: the board's strength, then the table the
    // library computes from the board's type and strength.
    void WriteStrength(int32_t strength);
    void OnTypeClicked(uint32_t type, UINT id);
    void OnEnableClicked();
    void OnTextChanged();
    void CommitText();

    CGammaCtrl curve_;
    CBitmapSlider slider_{widgets::kTuningSlider};
    uint32_t curveType_ = 0;
    int32_t draggedStrength_ = -1;
};
