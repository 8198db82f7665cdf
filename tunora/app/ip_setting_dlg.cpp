/*
 * Runs a modal dialog that edits the board's IPv4 address and port, starting from the default
 * board address and the texts it was given. On OK both controls are checked, the texts are saved
 * with pathText to the connection file, and the main dialog applies the connection before this
 * dialog closes.
 */
#include "ip_setting_dlg.h"

#include "Tunolink.h"
#include "platform/socket.h"
#include "resource.h"
#include "tunora_dlg.h"
#include "winframe/prompts.h"
#include "winframe/text.h"

CDLG_IPSetting::CDLG_IPSetting(CTunoraDlg* main, std::string filePath)
    : CMyDialog(IDD_IP_SETTING),
      addressText(QORA_DEFAULT_BOARD_ADDRESS),
      main_(main),
      filePath_(std::move(filePath)) {}

tunora::ConnectionError CDLG_IPSetting::SaveConnectionFile() const {
    return tunora::SaveConnectionFile(filePath_, addressText, portText, pathText);
}

bool CDLG_IPSetting::OnInitDialog() {
    address_.Attach(Item(IDC_IP_ADDRESS));
    port_.Attach(Item(IDC_PORT));
    uint32_t address = 0;
    // An address text that does not parse as IPv4 leaves the control as it was.
    if (plat::ParseIpv4(addressText.c_str(), &address)) address_.SetAddress(address);
    port_.SetText(portText.c_str());
    return true;
}

// The texts of the two controls, refused with a message (the dialog stays
// open) when they do not make a board address.
bool CDLG_IPSetting::ReadBack() {
    DWORD address = 0;
    if (!address_.Address(&address)) {
        wf::ShowMessage(Handle(), wf::String::Load(IDS_BAD_ADDRESS), MB_OK | MB_ICONWARNING);
        return false;
    }
    std::string port = port_.Text();
    uint32_t number = 0;
    if (!tunora::ParsePortText(port, &number)) {
        wf::ShowMessage(Handle(), wf::String::Load(IDS_BAD_PORT), MB_OK | MB_ICONWARNING);
        ::SetFocus(port_);
        return false;
    }
    // The stored texts change only once both checks pass, so a refusal leaves them as before.
    addressText = plat::FormatIpv4(address);
    portText = port;
    return true;
}

void CDLG_IPSetting::OnOK() {
    if (!ReadBack()) return;
    // A failed save keeps the dialog open, although the texts have already taken the new values.
    if (SaveConnectionFile() != tunora::ConnectionError::kNone) {
        wf::ShowMessage(Handle(), wf::String::Load(IDS_CONFIG_NOT_WRITTEN), MB_OK | MB_ICONWARNING);
        return;
    }
    if (main_ != nullptr) main_->ApplyConnection();
    EndDialog(IDOK);
}

bool CDLG_IPSetting::OnNotify(UINT id, NMHDR* header, LRESULT* result) {
    // Field-change notices from the address control are answered with 0 here, and every other
    // notice is left unhandled.
    if (id == IDC_IP_ADDRESS && header->code == IPN_FIELDCHANGED) {
        *result = 0;
        return true;
    }
    return false;
}
