#include "file_config_dlg.h"

#include "resource.h"
#include "winframe/prompts.h"

namespace {

constexpr uint32_t kHalfMaximum = 0xFFFF;
constexpr char kBusy[] = "Downloading,try again later!";
constexpr char kProgramTitle[] = "QORA_Tunoractl";

// One transfer of each kind at a time, program-wide: a second press arrives
// only while the first is still in its dialog or transfer.
bool gDownloading = false;
bool gUploading = false;

// Clears the busy flag however the transfer ends.
class BusyGuard {
public:
    explicit BusyGuard(bool* flag) : flag_(flag) { *flag_ = true; }
    ~BusyGuard() { *flag_ = false; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    bool* flag_;
};

}  // namespace

CFileConfigDlg::CFileConfigDlg() : CTreePanelDlg(IDD_CONFIG_FILE) {}

void CFileConfigDlg::BindControls() {
    addressHigh_.SubclassDlgItem(IDC_CFG_ADDR_HIGH, Handle());
    addressLow_.SubclassDlgItem(IDC_CFG_ADDR_LOW, Handle());
    value_.SubclassDlgItem(IDC_CFG_VALUE, Handle());
}

void CFileConfigDlg::InitControls() {
    InitEditSlider(addressHigh_, 205, kHalfMaximum);
    InitEditSlider(addressLow_, 206, kHalfMaximum);
    InitEditSlider(value_, 208, kHalfMaximum);
}

void CFileConfigDlg::SetValueFormat(int32_t format) {
    if (format == valueFormat_) return;
    valueFormat_ = format;
    for (CEditSlider* control : {&addressHigh_, &addressLow_, &value_}) {
        control->SetValueFormat(format);
    }
    Invalidate(true);
}

uint32_t CFileConfigDlg::Address() {
    const auto high = static_cast<uint32_t>(addressHigh_.Slider().GetPos());
    const auto low = static_cast<uint32_t>(addressLow_.Slider().GetPos());
    return high << 16 | (low & kHalfMaximum);
}

void CFileConfigDlg::ReadRegister() {
    const uint32_t address = Address();
    uint32_t value = 0;
    if (QORA_Config_GetReg(handle_, address, &value) != 0) {
        ReportStatus(tunora::kStatusReadDataFail, nullptr);
        return;
    }
    upperHalves_[address] = value >> 16;
    value_.SetValue(value & kHalfMaximum);
    ReportStatus(tunora::kStatusReadDataSuccess, nullptr);
}

// The page edits the lower half only; the upper half goes back as it was
// last read from that address (0 for one never read).
void CFileConfigDlg::WriteRegister() {
    const uint32_t address = Address();
    const auto found = upperHalves_.find(address);
    const uint32_t upper = found == upperHalves_.end() ? 0 : found->second;
    const auto lower = static_cast<uint32_t>(value_.Slider().GetPos()) & kHalfMaximum;
    const int32_t result = QORA_Config_SetReg(handle_, address, upper << 16 | lower);
    ReportStatus(result == 0 ? tunora::kStatusWriteDataSuccess : tunora::kStatusWriteDataFail,
                 nullptr);
}

// One kind of transfer: its dialog, the library call and the statuses.
struct CFileConfigDlg::Transfer {
    bool* busy;
    bool open;
    const char* defaultName;
    const char* defaultExtension;
    const char* filter;
    int32_t(QX_STDCALL* run)(QORA_Handle, const char*);
    int32_t success, failure;
};

// The file dialog is owned by the page, so that the program is not live
// (and re-entered) underneath it.
void CFileConfigDlg::RunTransfer(const Transfer& t) {
    if (*t.busy) {
        wf::ShowMessage(Handle(), kBusy, MB_OK, kProgramTitle);
        return;
    }
    BusyGuard busy(t.busy);
    wf::FileDialogRequest request;
    request.open = t.open;
    request.defaultName = t.defaultName;
    request.defaultExtension = t.defaultExtension;
    request.filter = t.filter;
    if (!wf::CurrentPrompts().FileDialog(Handle(), &request)) return;
    const int32_t result = t.run(handle_, request.path.c_str());
    ReportStatus(result == 0 ? t.success : t.failure, nullptr);
}

void CFileConfigDlg::Download() {
    RunTransfer({&gDownloading, false, "ispconfig", "txt", "files (*.ini)|*.ini||",
                 QORA_Config_DownLoadFile, tunora::kStatusDownloadSuccess,
                 tunora::kStatusDownloadFail});
}

void CFileConfigDlg::Upload() {
    RunTransfer({&gUploading, true, "", "", "All File|*.*|", QORA_Config_UpLoadFile,
                 tunora::kStatusUploadSuccess, tunora::kStatusUploadFail});
}

// The edit-sliders only hold the address and value the buttons use.
bool CFileConfigDlg::OnMessage(wf::Message& m) {
    if (m.id == WM_VALUE_CHANGED || m.id == WM_VALUE_CHANGING) {
        m.result = 0;
        return true;
    }
    return CTreePanelDlg::OnMessage(m);
}

bool CFileConfigDlg::OnCommand(UINT id, UINT code, HWND control) {
    if (code != BN_CLICKED) return false;
    switch (id) {
        case IDC_CFG_READ:
            ReadRegister();
            return true;
        case IDC_CFG_WRITE:
            WriteRegister();
            return true;
        case IDC_CFG_DOWNLOAD:
            Download();
            return true;
        case IDC_CFG_UPLOAD:
            Upload();
            return true;
        default:
            return false;
    }
}
