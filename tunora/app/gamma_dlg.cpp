/*
 * Runs the Gamma page. A family is chosen by four radio buttons, a strength comes from a bitmap
 * slider or its edit, and an enable switch turns gamma on and off, alongside a view of the curve
 * that tunora::BuildGammaCurve gives for the current family and strength. GetValues loads the
 * switch, family and strength from the board. A slider release, an arrow-key release or Return
 * redraws the curve, and the release and Return also write the strength and have the library's
 * table uploaded. curveType_ keeps the family for redraws, and a program-wide last-drawn strength
 * lets a refresh skip an unchanged curve.
 */
#include "gamma_dlg.h"

#include "resource.h"
#include "tunora/gamma_curve_model.h"
#include "tunora/value_text.h"
#include "winframe/prompts.h"
#include "winframe/text.h"

namespace {

constexpr int32_t kMaxStrength = 255;
const UINT kTypeButtons[] = {IDC_GAMMA_POW, IDC_GAMMA_DL, IDC_GAMMA_FWD, IDC_GAMMA_BWD};

// The strength at which the curve was last drawn by a strength refresh: one
// for the whole program.
int32_t gLastDrawnStrength = CGammaDlg::kDefaultStrength;

}  // namespace

CGammaDlg::CGammaDlg() : CTreePanelDlg(IDD_GAMMA) {}

void CGammaDlg::BindControls() {
    curve_.SubclassDlgItem(IDC_GAMMA_CURVE, Handle());
    slider_.SubclassDlgItem(IDC_GAMMA_STRENGTH, Handle());
}

void CGammaDlg::Redraw(uint32_t type, int32_t strength) {
    curve_.SetCurve(tunora::BuildGammaCurve(type, &tunora::GammaCurvePoints(), strength));
}

void CGammaDlg::ShowStrength(int32_t strength) {
    std::string text;
    tunora::FormatValue(static_cast<uint32_t>(strength), &text, valueFormat_, kMaxStrength);
    ::SetWindowTextA(Item(IDC_GAMMA_TEXT), text.c_str());
    // A nonzero format shows decimal, so the axis and slider limits read 255 and the prefix label
    // is hidden. Format 0 shows 0xFF and keeps the prefix label visible.
    const char* top = valueFormat_ != 0 ? "255" : "0xFF";
    for (UINT id : {IDC_GAMMA_Y_TOP, IDC_GAMMA_X_RIGHT, IDC_GAMMA_SLIDER_RIGHT}) {
        ::SetWindowTextA(Item(id), top);
    }
    ::ShowWindow(Item(IDC_GAMMA_PREFIX), valueFormat_ != 0 ? SW_HIDE : SW_SHOW);
}

// Sets up the page before any board read: the power family is checked, gamma is on and the
// strength is 53, with the curve drawn to match.
void CGammaDlg::InitControls() {
    ::CheckDlgButton(Handle(), IDC_GAMMA_POW, BST_CHECKED);
    slider_.SetChannelBitmaps(IDB_SLIDER_CHANNEL, 0, FALSE, 0, 0, 0);
    slider_.SetThumbBitmaps(IDB_SLIDER_THUMB, 0, TRUE, 0xFF000000, 0, 0);
    slider_.SetRange(0, kMaxStrength, FALSE);
    slider_.SetPos(kDefaultStrength);
    Redraw(0, kDefaultStrength);
    ::CheckDlgButton(Handle(), IDC_GAMMA_ENABLE, BST_CHECKED);
    ShowStrength(slider_.GetPos());
}

void CGammaDlg::EnableCurveControls(bool enable) {
    slider_.SetEnabled(enable ? TRUE : FALSE);
    slider_.Enable(enable);
    for (UINT id : kTypeButtons) ::EnableWindow(Item(id), enable ? TRUE : FALSE);
}

// Each read returns early on failure, leaving the later controls as they were. The enable state is
// applied first, so the curve controls are enabled or disabled even if the type read then fails.
int32_t CGammaDlg::GetValues() {
    int32_t value = 0;
    int32_t result = QORA_Gamma_GetEnable(handle_, &value);
    if (result != 0) return result;
    ::CheckDlgButton(Handle(), IDC_GAMMA_ENABLE, static_cast<UINT>(value));
    EnableCurveControls(value != 0);
    result = QORA_Gamma_GetType(handle_, &value);
    if (result != 0) return result;
    for (UINT id : kTypeButtons) ::CheckDlgButton(Handle(), id, BST_UNCHECKED);
    curveType_ = static_cast<uint32_t>(value);
    // A type above 3 leaves every family button unchecked but is still kept in curveType_ and used
    // to draw.
    if (curveType_ <= 3) ::CheckDlgButton(Handle(), kTypeButtons[curveType_], BST_CHECKED);
    result = QORA_Gamma_GetRVal(handle_, &value);
    if (result != 0) return result;
    slider_.SetPos(value);
    // The position is read back from the slider, so the curve and the text match what the slider
    // actually holds.
    Redraw(curveType_, slider_.GetPos());
    ShowStrength(slider_.GetPos());
    return 0;
}

void CGammaDlg::SetValueFormat(int32_t format) {
    if (format == valueFormat_) return;
    valueFormat_ = format;
    ShowStrength(slider_.GetPos());
    Invalidate(true);
}

// For example, dragging from 53 to 80 and releasing redraws once and stores 80; a second release
// at 80 returns at once.
void CGammaDlg::RefreshStrength() {
    const int32_t s = slider_.GetPos();
    if (s == gLastDrawnStrength) return;
    Redraw(curveType_, s);
    ShowStrength(s);
    gLastDrawnStrength = s;
}

// A failure of any step is what the status line keeps: the strength's own
// failure is not covered by the table's success.
void CGammaDlg::WriteStrength(int32_t strength) {
    const int32_t strengthResult = QORA_Gamma_SetRVal(handle_, strength);
    if (strengthResult != 0) ReportStatus(tunora::kStatusSetFail, "Value");
    QORA_GammaTable table = {};
    int32_t tableResult = QORA_Gamma_GetTable(handle_, table);
    // The table is written back only if the read succeeded, and either failure gives one "Values"
    // failure.
    if (tableResult == 0) tableResult = QORA_Gamma_SetTable(handle_, table);
    if (tableResult != 0) {
        ReportStatus(tunora::kStatusSetFail, "Values");
    } else if (strengthResult == 0) {
        ReportStatus(tunora::kStatusSetSuccess, "Values");
    }
}

void CGammaDlg::OnTypeClicked(uint32_t type, UINT id) {
    // The curve is redrawn before the write, so it shows the new family even when SetType fails;
    // the status names the button by its own text.
    Redraw(type, slider_.GetPos());
    curveType_ = type;
    const int32_t result = QORA_Gamma_SetType(handle_, static_cast<int32_t>(type));
    const std::string name = ControlText(id);
    ReportStatus(result == 0 ? tunora::kStatusSetSuccess : tunora::kStatusSetFail, name.c_str());
}

void CGammaDlg::OnEnableClicked() {
    // Uses the state the box has when the click arrives.
    const int32_t state = ::IsDlgButtonChecked(Handle(), IDC_GAMMA_ENABLE) == 0 ? 0 : 1;
    EnableCurveControls(state != 0);
    const int32_t result = QORA_Gamma_SetEnable(handle_, state);
    ReportStatus(result == 0 ? tunora::kStatusSetSuccess : tunora::kStatusSetFail, "Enable");
}

void CGammaDlg::OnTextChanged() {
    uint32_t value = 0;
    // Runs on every keystroke and acts only on a parsed number above 255. Typos and in-range text
    // wait for CommitText. For example, typing 300 in decimal shows the range message, and the
    // edit goes back to the slider's strength. That reset text is in range, so the change notice
    // it causes returns at once.
    if (!tunora::ParseTypedValue(ControlText(IDC_GAMMA_TEXT), valueFormat_, &value) ||
        value <= static_cast<uint32_t>(kMaxStrength)) {
        return;
    }
    wf::ShowMessage(Handle(), wf::String::Load(IDS_GAMMA_RANGE), MB_OK);
    ShowStrength(slider_.GetPos());
}

// Return in the edit sets the strength as a slider release does. Text that
// is no number from 0 to 255 is refused and the edit shows the slider's
// strength again.
void CGammaDlg::CommitText() {
    uint32_t value = 0;
    if (!tunora::ParseTypedValue(ControlText(IDC_GAMMA_TEXT), valueFormat_, &value) ||
        value > static_cast<uint32_t>(kMaxStrength)) {
        ShowStrength(slider_.GetPos());
        return;
    }
    slider_.SetPos(static_cast<int32_t>(value));
    ShowStrength(slider_.GetPos());
    Redraw(curveType_, slider_.GetPos());
    // Recorded here so that a later refresh at this same position does not redraw the curve again.
    gLastDrawnStrength = slider_.GetPos();
    WriteStrength(slider_.GetPos());
}

bool CGammaDlg::PreTranslateMessage(MSG* msg) {
    const bool onSlider = msg->hwnd == slider_.Handle();
    // Arrow releases on the slider redraw the curve without writing. They return false so the key
    // still reaches the slider.
    if (msg->message == WM_KEYUP && onSlider &&
        (msg->wParam == VK_LEFT || msg->wParam == VK_RIGHT || msg->wParam == VK_UP ||
         msg->wParam == VK_DOWN)) {
        RefreshStrength();
        return false;
    }
    // Return pressed on any child control except the slider commits the edit's text, and the key
    // is consumed there.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && !onSlider &&
        ::IsChild(Handle(), msg->hwnd)) {
        CommitText();
        return true;
    }
    return CTreePanelDlg::PreTranslateMessage(msg);
}

bool CGammaDlg::OnMessage(wf::Message& m) {
    if ((m.id == WM_SLIDER_MOVING || m.id == WM_SLIDER_MOVED) && m.wParam == IDC_GAMMA_STRENGTH) {
        const auto s = static_cast<int32_t>(m.lParam);
        if (m.id == WM_SLIDER_MOVING) {
            // draggedStrength_ starts at -1, so the first move always updates the text; later
            // moves update it only when the value changes.
            if (s != draggedStrength_) ShowStrength(s);
            draggedStrength_ = s;
        } else {
            RefreshStrength();
            WriteStrength(s);
        }
        return true;
    }
    return CTreePanelDlg::OnMessage(m);
}

bool CGammaDlg::OnCommand(UINT id, UINT code, HWND control) {
    // The edit's change notice is checked before the click filter, which would otherwise drop it.
    if (id == IDC_GAMMA_TEXT && code == EN_CHANGE) {
        OnTextChanged();
        return true;
    }
    if (code != BN_CLICKED) return false;
    // A button's index in kTypeButtons is the type number sent to the library, matching how
    // GetValues checks kTypeButtons[curveType_].
    for (uint32_t type = 0; type < 4; ++type) {
        if (id == kTypeButtons[type]) {
            OnTypeClicked(type, id);
            return true;
        }
    }
    if (id == IDC_GAMMA_ENABLE) {
        OnEnableClicked();
        return true;
    }
    return false;
}
