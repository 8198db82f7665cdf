// The settings pages' common look and the folders page.
#include <cstring>

#include "language.h"
#include "plavista/open_rules.h"
#include "plavista/snap_bmp.h"
#include "player_settings.h"
#include "settings_dlg.h"
#include "winframe/prompts.h"

namespace plavista {
namespace {

// Returns true only for an existing directory. A path the system cannot query, or an ordinary
// file, counts as no folder.
bool IsFolder(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

// Asks SettingsAbove with a depth of 3 from this page's window. Callers here treat a null result
// as having no settings to read or write.
PlayerSettings* CSettingsPage::Settings() const {
    return SettingsAbove(hwnd_, 3);
}

// The page's tab has the settings dialog as its parent. That window is ended with result only when
// it is a wf::Dialog; otherwise nothing happens.
void CSettingsPage::CloseSettings(INT_PTR result) const {
    HWND tab = Parent();
    auto* dialog = dynamic_cast<wf::Dialog*>(wf::Window::FromHandle(::GetParent(tab)));
    if (dialog != nullptr) dialog->EndDialog(result);
}

bool CSettingsPage::OnMessage(wf::Message& m) {
    // For every WM_CTLCOLOR case handled below, wParam carries the device context of the control
    // being drawn.
    auto dc = reinterpret_cast<HDC>(m.wParam);
    switch (m.id) {
        case WM_CTLCOLORDLG:
            // The page background is painted with pageBrush_, which has to stay alive as long as
            // the page can paint.
            m.result = reinterpret_cast<LRESULT>(pageBrush_.Get());
            return true;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            ::SetBkMode(dc, TRANSPARENT);
            ::SetTextColor(dc, 0x999999);
            // Labels and buttons draw grey text over a hollow brush, so the page background shows
            // through.
            m.result = reinterpret_cast<LRESULT>(wf::HollowBrush());
            return true;
        case WM_CTLCOLOREDIT:
            // Edits draw opaque so that typing never leaves old text behind.
            ::SetBkMode(dc, OPAQUE);
            ::SetBkColor(dc, 0xA8A8A8);
            // editBrush_ fills the area behind the edit's text.
            m.result = reinterpret_cast<LRESULT>(editBrush_.Get());
            return true;
        default:
            return wf::Dialog::OnMessage(m);
    }
}

bool CPathPage::OnInitDialog() {
    // Sets up the two Browse buttons, Confirm, and the button captioned with IDS_BTN_CLEAR, which
    // OnCommand routes to CloseSettings(IDCANCEL).
    SkinTextButton(Button(0), IDC_PATH_BROWSE_CAPTURE, hwnd_, 325, 45, "IDS_BTN_BROWSER");
    SkinTextButton(Button(1), IDC_PATH_BROWSE_WATERMARK, hwnd_, 325, 72, "IDS_BTN_BROWSER");
    SkinTextButton(Button(2), IDC_PATH_CONFIRM, hwnd_, 200, 99, "IDS_BTN_CONFIRM");
    SkinTextButton(Button(3), IDC_PATH_CANCEL, hwnd_, 300, 99, "IDS_BTN_CLEAR");
    // Each RECT here holds x, y, width and height, as MoveWindow takes them. For example, {13, 45,
    // 71, 21} places a 71 x 21 label at (13, 45).
    const struct {
        int id;
        RECT r;
        const char* key;
    } labels[] = {{IDC_PATH_CAPTURE_LABEL, {13, 45, 71, 21}, "IDS_CAPTURE_TITLE"},
                  {IDC_PATH_WATERMARK_LABEL, {13, 72, 71, 21}, "IDS_TAB_WATERMARK"},
                  {IDC_PATH_INFO, {13, 14, 305, 21}, "IDS_STATIC_SNAPINFO"}};
    for (const auto& l : labels) {
        HWND label = Item(static_cast<UINT>(l.id));
        ::MoveWindow(label, l.r.left, l.r.top, l.r.right, l.r.bottom, TRUE);
        ::SetWindowTextA(label, GetLangText(l.key).c_str());
    }
    // The two edits are subclassed so their text can be read and set through capture_ and
    // watermark_.
    capture_.SubclassDlgItem(IDC_PATH_CAPTURE, hwnd_);
    watermark_.SubclassDlgItem(IDC_PATH_WATERMARK, hwnd_);
    capture_.Move(84, 45, 234, 21);
    watermark_.Move(84, 72, 234, 21);
    if (PlayerSettings* settings = Settings()) {
        // The one 260-byte buffer serves both getters. Its last byte is forced to zero after each
        // call, so SetText always gets a terminated string.
        char folder[260] = {};
        settings->GetCaptureDir(folder);
        folder[259] = '\0';
        capture_.SetText(folder);
        settings->GetWatermarkDir(folder);
        folder[259] = '\0';
        watermark_.SetText(folder);
    }
    return true;
}

// Reads back the info label's current text, up to 299 characters.
std::string CPathPage::InfoText() const {
    char text[300] = {};
    ::GetWindowTextA(Item(static_cast<UINT>(IDC_PATH_INFO)), text, sizeof text);
    return text;
}

// Replaces the info label with the language text for key; Browse and Confirm use it to report
// their outcome.
void CPathPage::SetInfo(const char* key) {
    ::SetWindowTextA(Item(static_cast<UINT>(IDC_PATH_INFO)), GetLangText(key).c_str());
}

// A cancelled prompt leaves the edit untouched. The chosen folder, with its separator, only fills
// the edit named by editId; Confirm is what stores it.
void CPathPage::Browse(UINT editId) {
    std::string chosen;
    if (!wf::CurrentPrompts().BrowseFolder(hwnd_, "Pleae select the folder", &chosen)) return;
    char folder[260];
    // A folder that cannot take its separator within a path is refused.
    if (!FolderWithSeparator(chosen.c_str(), folder, sizeof folder)) {
        SetInfo("IDS_ERR_FILEPATH");
        // Repaints so that the new info text is drawn over the page.
        Invalidate();
        return;
    }
    ::SetDlgItemTextA(hwnd_, static_cast<int>(editId), folder);
}

// Both folders are checked before anything is stored, and the info label reports one of three
// outcomes. Saving stops at the first setter that does not return 0, so the watermark folder is
// not stored when the capture folder fails.
void CPathPage::Confirm() {
    const std::string capture = capture_.Text(), mark = watermark_.Text();
    PlayerSettings* settings = Settings();
    // Folders longer than the main window keeps are refused, never cut.
    if (capture.size() > kMaxPath || mark.size() > kMaxPath || !IsFolder(capture) ||
        !IsFolder(mark)) {
        SetInfo("IDS_ERR_FILEPATH");
    } else if (settings != nullptr && settings->SetCaptureDir(capture.c_str()) == 0 &&
               settings->SetWatermarkDir(mark.c_str()) == 0) {
        SetInfo("IDS_OK_SAVEFILE");
    } else {
        SetInfo("IDS_ERR_SAVEFILE");
    }
    // Repaints so that whichever info text was set is shown.
    Invalidate();
}

// Ids it does not handle return false and are left to the caller.
bool CPathPage::OnCommand(UINT id, UINT, HWND) {
    switch (id) {
        case IDC_PATH_BROWSE_CAPTURE:
            Browse(IDC_PATH_CAPTURE);
            return true;
        case IDC_PATH_BROWSE_WATERMARK:
            Browse(IDC_PATH_WATERMARK);
            return true;
        case IDC_PATH_CONFIRM:
            Confirm();
            return true;
        case IDC_PATH_CANCEL:
            CloseSettings(IDCANCEL);
            return true;
        default:
            return false;
    }
}

}  // namespace plavista
