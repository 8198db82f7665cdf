// A panel that is never created: the control links and runs, and answers
// as it does when its panel window could not be made.
#include "panel/live_panel_dlg.h"

namespace panoctl {

// Stores the host only so LeaveFullScreen can still call it; no window is made from the template,
// because Create always fails.
CLivePanelDlg::CLivePanelDlg(CLivePanelHost* host) : wf::Dialog(kLivePanelTemplate), host_(host) {}
CLivePanelDlg::~CLivePanelDlg() = default;

// Returns false for any parent, so the control takes the same path as when a panel window could
// not be made.
bool CLivePanelDlg::Create(HWND) {
    return false;
}

// Each command here ignores its arguments and answers kPanelErrNoPanel, the -1 that a missing
// panel gives.
int32_t CLivePanelDlg::SetUrl(const char*, int32_t, int32_t) {
    return kPanelErrNoPanel;
}
int32_t CLivePanelDlg::Connect(int32_t) {
    return kPanelErrNoPanel;
}
int32_t CLivePanelDlg::Disconnect(int32_t, int32_t) {
    return kPanelErrNoPanel;
}
int32_t CLivePanelDlg::ConnectAll(int32_t) {
    return kPanelErrNoPanel;
}
int32_t CLivePanelDlg::GetPlayState(int32_t) {
    return kPanelErrNoPanel;
}
int32_t CLivePanelDlg::Record(int32_t, int32_t, int32_t) {
    return kPanelErrNoPanel;
}
int32_t CLivePanelDlg::RecordAll(int32_t, int32_t) {
    return kPanelErrNoPanel;
}
int32_t CLivePanelDlg::Snap(uint8_t*, int32_t*) {
    return kPanelErrNoPanel;
}
int32_t CLivePanelDlg::ToggleTalk() {
    return kPanelErrNoPanel;
}
int32_t CLivePanelDlg::ToggleMute() {
    return kPanelErrNoPanel;
}
int32_t CLivePanelDlg::PauseVideo(int32_t) {
    return kPanelErrNoPanel;
}
int32_t CLivePanelDlg::PauseAudio(int32_t) {
    return kPanelErrNoPanel;
}
int32_t CLivePanelDlg::ToggleRateDisplay() {
    return kPanelErrNoPanel;
}
int32_t CLivePanelDlg::ShowLayout(int32_t) {
    return kPanelErrNoPanel;
}
// Settings are dropped, because there is no window or layout for them to change.
void CLivePanelDlg::SetMaxChannels(int32_t) {}
void CLivePanelDlg::SetDevType(int32_t) {}
void CLivePanelDlg::HideCallAndMute(int32_t) {}
void CLivePanelDlg::SetAreaSize(int32_t, int32_t) {}
void CLivePanelDlg::EnterFullScreen() {}
// Unlike the other calls, this still tells the host that full screen ended; a null host is
// skipped.
void CLivePanelDlg::LeaveFullScreen() {
    if (host_) host_->OnPanelLeaveFullScreen();
}
int32_t CLivePanelDlg::SetStatusText(int32_t, const char*) {
    return kPanelErrNoPanel;
}
int32_t CLivePanelDlg::SetPaneStatus(int32_t, const char*) {
    return kPanelErrNoPanel;
}
int32_t CLivePanelDlg::GetActiveChannel() const {
    return kPanelErrNoPanel;
}
// A non-null height is set to 0 so a caller reading it sees no page height; a null pointer is
// allowed.
int32_t CLivePanelDlg::ShowSetupPage(int32_t, int32_t* height) {
    if (height) *height = 0;
    return kPanelErrNoPanel;
}
int32_t CLivePanelDlg::RequestSetup(int32_t) {
    return kPanelErrNoPanel;
}
void CLivePanelDlg::ToggleAlarmDisplay(int32_t) {}
bool CLivePanelDlg::IsAlarmDisplayOn(int32_t) const {
    return false;
}

}  // namespace panoctl
