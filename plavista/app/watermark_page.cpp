// The watermark page: enable, on-screen display, log file and the key, kept
// in a working copy and handed to the main window on confirm.
#include "language.h"
#include "player_settings.h"
#include "settings_dlg.h"
#include "winframe/prompts.h"

namespace plavista {

// Runs once the dialog exists: it takes over the key control, sets the captions from the language
// table, fonts the two checkboxes and skins the two buttons. Load comes last because it writes
// into those controls.
bool CWatermarkPage::OnInitDialog() {
    key_.SubclassDlgItem(IDC_WM_KEY, hwnd_);
    key_.Move(140, 39, 120, 21);
    const struct {
        UINT id;
        const char* key;
    } captions[] = {{IDC_WM_ENABLE, "IDS_CB_OPENWATERMARK"},
                    {IDC_WM_OSD, "IDS_CB_INTERFACE"},
                    {IDC_WM_LOG, "IDS_CB_LOGFILE"},
                    {IDC_WM_KEY_LABEL, "IDS_STATIC_PWD"},
                    {IDC_WM_OUTPUT_LABEL, "IDS_STATIC_OUTPUT"}};
    for (const auto& c : captions) ::SetWindowTextA(Item(c.id), GetLangText(c.key).c_str());
    // The font is stored in checkFont_, a member, because WM_SETFONT does not hand ownership to
    // the control: the checkboxes go on using this handle after the method returns.
    checkFont_.Reset(::CreateFontA(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 134,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                   DEFAULT_PITCH, "Arial"));
    for (UINT id : {IDC_WM_ENABLE, IDC_WM_OSD})
        ::SendMessageA(Item(id), WM_SETFONT, reinterpret_cast<WPARAM>(checkFont_.Get()), FALSE);
    SkinTextButton(Button(0), IDC_PAGE_CONFIRM, hwnd_, 200, 99, "IDS_BTN_CONFIRM");
    // Button(1) sends IDC_PAGE_CANCEL, which OnCommand answers by closing the settings with
    // IDCANCEL.
    SkinTextButton(Button(1), IDC_PAGE_CANCEL, hwnd_, 300, 99, "IDS_BTN_CLEAR");
    Load();
    return true;
}

void CWatermarkPage::Load() {
    // When Settings() returns null, the four members keep whatever values they already hold.
    if (PlayerSettings* settings = Settings())
        settings->GetWatermarkSettings(&enable_, &osd_, &log_, &keyText_);
    ::CheckDlgButton(hwnd_, IDC_WM_ENABLE, enable_ == 1 ? BST_CHECKED : BST_UNCHECKED);
    EnableChoices(enable_ == 1);
    // With watermarking off, EnableChoices(false) has just unchecked both boxes and emptied the
    // key. Returning here keeps them that way, so a stored key is not shown.
    if (enable_ != 1) return;
    key_.SetText(keyText_.c_str());
    ::CheckDlgButton(hwnd_, IDC_WM_OSD, osd_ == 1 ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(hwnd_, IDC_WM_LOG, log_ == 1 ? BST_CHECKED : BST_UNCHECKED);
}

void CWatermarkPage::EnableChoices(bool enable) {
    ::EnableWindow(Item(IDC_WM_OSD), enable);
    ::EnableWindow(Item(IDC_WM_LOG), enable);
    key_.Enable(enable);
    // Disabling also unchecks and empties the choices, so a disabled page shows no stale values.
    // Confirm reads these controls only while the enable box is checked.
    if (enable) return;
    ::CheckDlgButton(hwnd_, IDC_WM_OSD, BST_UNCHECKED);
    ::CheckDlgButton(hwnd_, IDC_WM_LOG, BST_UNCHECKED);
    key_.SetText("");
}

void CWatermarkPage::Confirm() {
    enable_ = ::IsDlgButtonChecked(hwnd_, IDC_WM_ENABLE) == BST_CHECKED ? 1 : 0;
    // When the box is unchecked, only enable_ changes. osd_, log_ and keyText_ keep their loaded
    // values and are saved unchanged below.
    if (enable_ == 1) {
        keyText_ = key_.Text();
        osd_ = ::IsDlgButtonChecked(hwnd_, IDC_WM_OSD) == BST_CHECKED ? 1 : 0;
        log_ = ::IsDlgButtonChecked(hwnd_, IDC_WM_LOG) == BST_CHECKED ? 1 : 0;
    }
    // The message is shown before the settings are written and the dialog closed.
    wf::ShowMessage(hwnd_, GetLangText("IDS_STATIC_WATERMARKINFO"), MB_OK, "INFO");
    if (PlayerSettings* settings = Settings())
        settings->SetWatermarkSettings(enable_, osd_, log_, keyText_);
    CloseSettings(IDOK);
}

bool CWatermarkPage::OnCommand(UINT id, UINT code, HWND) {
    switch (id) {
        case IDC_WM_ENABLE:
            // Other notifications from the checkbox return false and are left to default handling.
            if (code != BN_CLICKED) return false;
            EnableChoices(::IsDlgButtonChecked(hwnd_, IDC_WM_ENABLE) == BST_CHECKED);
            // Repaints the page after its children change their enabled state.
            Invalidate();
            return true;
        case IDC_PAGE_CONFIRM:
            Confirm();
            return true;
        case IDC_WM_APPLY:
            return true;
        case IDC_PAGE_CANCEL:
            CloseSettings(IDCANCEL);
            return true;
        default:
            return false;
    }
}

}  // namespace plavista
