#include "top_dlg.h"

#include "resource.h"

namespace {

struct CheckRow {
    UINT id;
    QoraGetter get;
    QoraSetter set;
};

// In the order the page reads them.
const CheckRow kChecks[CTopDlg::kCheckCount] = {
    {IDC_TOP_BYPASS_HOTPIXEL, QORA_Top_GetBypassHotPixel, QORA_Top_SetBypassHotPixel},
    {IDC_TOP_BYPASS_3DNR, QORA_Top_GetBypass3DNR, QORA_Top_SetBypass3DNR},
    {IDC_TOP_BYPASS_GAIN, QORA_Top_GetBypassGain, QORA_Top_SetBypassGain},
    {IDC_TOP_BYPASS_SHADING, QORA_Top_GetBypassShading, QORA_Top_SetBypassShading},
    {IDC_TOP_BYPASS_WDR, QORA_Top_GetBypassWdr, QORA_Top_SetBypassWdr},
    {IDC_TOP_BYPASS_GAMMA_RGB, QORA_Top_GetBypassGammaRgb, QORA_Top_SetBypassGammaRgb},
    {IDC_TOP_BYPASS_GAMMA_FE, QORA_Top_GetBypassGammaFe, QORA_Top_SetBypassGammaFe},
    {IDC_TOP_BYPASS_DEMOSAIC, QORA_Top_GetBypassDemosaic, QORA_Top_SetBypassDemosaic},
    {IDC_TOP_BYPASS_BALANCE_FE, QORA_Top_GetBypassBalanceFe, QORA_Top_SetBypassBalanceFe},
    {IDC_TOP_BYPASS_COLOR_MATRIX, QORA_Top_GetBypassColorMatrix, QORA_Top_SetBypassColorMatrix},
    {IDC_TOP_BYPASS_ISP, QORA_Top_GetBypassISP, QORA_Top_SetBypassISP},
    {IDC_TOP_FREEZE_FIRMWARE, QORA_Top_GetFreezeFirmware, QORA_Top_SetFreezeFirmware},
};

struct SliderRow {
    UINT id;
    QoraGetter get;
    QoraSetter set;
    UINT tooltip;
    uint32_t maximum;
};

// In the order the page reads them.
const SliderRow kSliders[CTopDlg::kSliderCount] = {
    {IDC_TOP_SLOW_FRAME_RATE, QORA_Top_GetSlowFrameRate, QORA_Top_SetSlowFrameRate, 115, 255},
    {IDC_TOP_BASE_FPS, QORA_Top_GetBaseFps, QORA_Top_SetBaseFps, 209, 3},
    {IDC_TOP_LUM, QORA_Top_GetLum, QORA_Top_SetLum, 116, 100},
    {IDC_TOP_CONTRAST, QORA_Top_GetContrast, QORA_Top_SetContrast, 117, 100},
    {IDC_TOP_SATURATION, QORA_Top_GetSaturation, QORA_Top_SetSaturation, 118, 100},
    {IDC_TOP_HUE, QORA_Top_GetHue, QORA_Top_SetHue, 119, 100},
};

// The order in which the page sets its edit-sliders up.
const int kInitOrder[CTopDlg::kSliderCount] = {0, 2, 3, 4, 5, 1};

const UINT kToolTips[][2] = {
    {IDC_TOP_RGGB, 102},
    {IDC_TOP_BYPASS_ISP, 113},
    {IDC_TOP_FREEZE_FIRMWARE, 114},
    {IDC_TOP_BYPASS_HOTPIXEL, 105},
    {IDC_TOP_BYPASS_3DNR, 106},
    {IDC_TOP_BYPASS_GAIN, 107},
    {IDC_TOP_BYPASS_GAMMA_FE, 104},
    {IDC_TOP_BYPASS_SHADING, 109},
    {IDC_TOP_BYPASS_DEMOSAIC, 110},
    {IDC_TOP_BYPASS_WDR, 108},
    {IDC_TOP_BYPASS_BALANCE_FE, 103},
    {IDC_TOP_BYPASS_GAMMA_RGB, 112},
    {IDC_TOP_BYPASS_COLOR_MATRIX, 111},
};

const char* const kBayerNames[] = {"RGGB", "GRBG", "GBRG", "BGGR"};

}  // namespace

CTopDlg::CTopDlg() : CTreePanelDlg(IDD_TOP) {}

void CTopDlg::BindControls() {
    bayer_.Attach(Item(IDC_TOP_RGGB));
    for (int i = 0; i < kCheckCount; ++i) checks_[i].Attach(Item(kChecks[i].id));
    for (int i = 0; i < kSliderCount; ++i) sliders_[i].SubclassDlgItem(kSliders[i].id, Handle());
}

void CTopDlg::InitControls() {
    for (int i : kInitOrder) InitEditSlider(sliders_[i], kSliders[i].tooltip, kSliders[i].maximum);
    for (const char* name : kBayerNames) bayer_.AddString(name);
    bayer_.Move(120, 18, 100, 100);
    bayer_.SetItemHeight(-1, 15);
}

int32_t CTopDlg::GetValues() {
    int32_t value = 0;
    int32_t result = QORA_Top_GetRggb(handle_, &value);
    if (result != 0) return result;
    bayer_.SetCurSel(static_cast<uint32_t>(value) > 3 ? 0 : value);
    for (int i = 0; i < kCheckCount; ++i) {
        value = 0;
        result = kChecks[i].get(handle_, &value);
        if (result != 0) return result;
        checks_[i].SetCheck(value);
    }
    for (int i = 0; i < kSliderCount; ++i) {
        value = 0;
        result = kSliders[i].get(handle_, &value);
        if (result != 0) return result;
        sliders_[i].SetValue(static_cast<uint32_t>(value));
    }
    return 0;
}

void CTopDlg::SetValueFormat(int32_t format) {
    if (format == valueFormat_) return;
    valueFormat_ = format;
    for (CEditSlider& slider : sliders_) slider.SetValueFormat(format);
    Invalidate(true);
}

BOOL CTopDlg::OnToolTipNotify(UINT id, NMHDR* header, LRESULT* result) {
    return AnswerToolTipFromTable(header, kToolTips, sizeof(kToolTips) / sizeof(kToolTips[0]),
                                  result);
}

void CTopDlg::OnBayerChanged() {
    int index = bayer_.CurSel();
    int32_t result = QORA_Top_SetRggb(handle_, index);
    const char* name = index >= 0 && index < 4 ? kBayerNames[index] : "";
    ReportStatus(result == 0 ? tunora::kStatusSetSuccess : tunora::kStatusSetFail, name);
}

bool CTopDlg::OnCommand(UINT id, UINT code, HWND control) {
    if (id == IDC_TOP_RGGB && code == CBN_SELCHANGE) {
        OnBayerChanged();
        return true;
    }
    if (code != BN_CLICKED) return false;
    for (int i = 0; i < kCheckCount; ++i) {
        if (kChecks[i].id != id) continue;
        WriteCheck(checks_[i], kChecks[i].set);
        return true;
    }
    return false;
}

bool CTopDlg::OnMessage(wf::Message& m) {
    if (m.id != WM_VALUE_CHANGED) return CTreePanelDlg::OnMessage(m);
    for (int i = 0; i < kSliderCount; ++i) {
        if (kSliders[i].id != m.wParam) continue;
        WriteValue(sliders_[i], kSliders[i].set, m.lParam);
        m.result = 1;
        return true;
    }
    m.result = 0;
    return true;
}
