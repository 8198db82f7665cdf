// What the automation methods do in the control itself; the rest is the
// panel's work.
#include "control/algo_upload.h"
#include "control/control_logic.h"
#include "control/panoview_ctrl.h"
#include "panel/live_snapshot_dlg.h"
#include "videoarea/window_place.h"
#include "winframe/dialog.h"

namespace panoctl {
namespace {

// Indices passed to ToggleAlarmDisplay when OpenSetPage receives tag 8.
constexpr int32_t kAlarmFacesBit = 2;
constexpr int32_t kAlarmTargetsBit = 3;
// The narrowest container width that SetWndPos and OnPanelLeaveFullScreen allow.
constexpr int kMinWidth = 320;

int Width(const RECT& r) {
    return r.right - r.left;
}
int Height(const RECT& r) {
    return r.bottom - r.top;
}

}  // namespace

HRESULT CPanoviewCtrl::PutUrl(const std::string& url) {
    // The panel's address buffers are fixed: an address that cannot fit is
    // refused whole rather than cut.
    if (!StreamUrlFits(url)) return E_INVALIDARG;
    // The address is kept even when SetUrl fails for lack of a panel, so the property reads back
    // what was assigned. Port 80 and channel 0 are the values this path always uses.
    url_ = url;
    SetUrl(url_, 80, 0);
    dirty_ = true;
    return S_OK;
}

// Answers 1 only when the panel exists, the address fits and the panel returns 0; every other case
// gives 0.
int32_t CPanoviewCtrl::SetUrl(const std::string& url, int32_t port, int32_t channel) {
    if (!panelCreated_ || !StreamUrlFits(url)) return 0;
    return panel_.SetUrl(url.c_str(), port, channel) == 0 ? 1 : 0;
}

// Hiding and then reshowing the window makes it repaint.
void CPanoviewCtrl::InvalidateWnd() {
    if (window_.Handle() == nullptr) return;
    window_.Show(SW_HIDE);
    window_.Show(SW_SHOW);
}

int32_t CPanoviewCtrl::OpenSetPage(int32_t tag) {
    if (!panelCreated_) return kPanelErrNoPanel;
    // Tag 8 toggles two alarm displays and opens no page. Tags 1 to 7 open a page, tag 0 closes
    // it, and any other tag is ignored with 0. Example: tag 3 given twice first opens the page and
    // grows the container, then only requests setup again.
    if (tag == 8) {
        panel_.ToggleAlarmDisplay(kAlarmFacesBit);
        panel_.ToggleAlarmDisplay(kAlarmTargetsBit);
        return 0;
    }
    if (tag >= 1 && tag <= 7) return tag == currentPage_ ? panel_.RequestSetup(1) : OpenPage(tag);
    return tag == 0 ? ClosePage() : 0;
}

int32_t CPanoviewCtrl::OpenPage(int32_t tag) {
    // currentPage_ changes before the panel answers, so a failed request still marks the page as
    // current.
    currentPage_ = tag;
    int32_t height = 0;
    panel_.ShowSetupPage(tag, &height);
    // restoreRect_ is taken before the container grows, so ClosePage can shrink back to it. The
    // parent is made 30 pixels taller than the container.
    restoreRect_ = ContainerRect();
    RECT enlarged = restoreRect_;
    enlarged.bottom += height;
    SetContainerRect(enlarged);
    MoveParent(enlarged, 30);
    panel_.ShowLayout(0);
    const int32_t result = panel_.RequestSetup(1);
    if (result == 0) setupOpen_ = 1;
    return result;
}

int32_t CPanoviewCtrl::ClosePage() {
    // Refused only when neither setupOpen_ nor currentPage_ shows an open page.
    if (!setupOpen_ && currentPage_ == 0) return kCtrlErrNoSetupPage;
    currentPage_ = 0;
    SetContainerRect(restoreRect_);
    MoveParent(restoreRect_, 0);
    int32_t height = 0;
    panel_.ShowSetupPage(0, &height);
    const int32_t result = panel_.RequestSetup(0);
    if (result == 0) setupOpen_ = 0;
    return result;
}

void CPanoviewCtrl::Snapshot() {
    if (!panelCreated_) return;
    // size goes in as the buffer's capacity and comes back as the number of bytes the panel wrote.
    // The preview is shown modally only if it accepts the image.
    int32_t size = int32_t(snapshot_.size());
    if (panel_.Snap(snapshot_.data(), &size) != 0 || size <= 0) return;
    CLiveSnapshotDlg preview;
    if (preview.SetImage(snapshot_.data(), size) == 0) preview.DoModal(window_.Handle());
}

void CPanoviewCtrl::SetWndPos(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // Ignored while a setup page is open. A call with the same size is skipped unless fullScreen_
    // is set, and this call clears that flag.
    if (setupOpen_ || !panelCreated_) return;
    const int width = right - left, height = bottom - top;
    if (width == lastWidth_ && height == lastHeight_ && !fullScreen_) return;
    fullScreen_ = 0;
    lastWidth_ = width;
    lastHeight_ = height;
    RECT rect = ContainerRect();
    // The container is 4 pixels wider and 34 pixels taller than the video area, so 640 by 480
    // gives 644 by 514.
    rect.right = rect.left + width + 4;
    rect.bottom = rect.top + height + 34;
    if (width < kMinWidth) rect.right = kMinWidth;
    // SetAreaSize takes the height first.
    panel_.SetAreaSize(height, width);
    SetContainerRect(rect);
    restoreRect_ = rect;
}

void CPanoviewCtrl::FullScreen() {
    HWND hwnd = window_.Handle();
    if (setupOpen_ || !panelCreated_ || fullScreen_ || hwnd == nullptr) return;
    // restoreRect_ is saved first for OnPanelLeaveFullScreen. The old parent is kept so the window
    // can be put back under it.
    restoreRect_ = ContainerRect();
    window_.Show(SW_HIDE);
    fullScreenParent_ = ::GetParent(hwnd);
    ::SetFocus(fullScreenParent_);
    // A top-level window of its own, over everything.
    ::SetWindowLongPtrA(hwnd, GWL_STYLE, (window_.Style() & ~WS_CHILD) | WS_POPUP);
    ::SetParent(hwnd, nullptr);
    ::SetForegroundWindow(hwnd);
    videoarea::PlaceWindow(hwnd, HWND_TOPMOST, 0, 0, ::GetSystemMetrics(SM_CXSCREEN),
                           ::GetSystemMetrics(SM_CYSCREEN), SWP_FRAMECHANGED);
    panel_.EnterFullScreen();
    // fullScreen_ is set before PlacePanel runs and before the window is shown again.
    fullScreen_ = 1;
    PlacePanel();
    window_.Show(SW_SHOW);
    ::SetFocus(hwnd);
}

void CPanoviewCtrl::OnPanelLeaveFullScreen() {
    HWND hwnd = window_.Handle();
    if (!fullScreen_ || hwnd == nullptr) return;
    fullScreen_ = 0;
    ::SetWindowLongPtrA(hwnd, GWL_STYLE, (window_.Style() & ~WS_POPUP) | WS_CHILD);
    ::SetParent(hwnd, fullScreenParent_);
    videoarea::PlaceWindow(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
    // Without a size from SetWndPos, the area is derived from restoreRect_. Example: 800 by 600
    // gives 784 by 554, and any width up to 336 gives 320.
    int width = lastWidth_, height = lastHeight_;
    if (lastWidth_ == 0 && lastHeight_ == 0) {
        width = Width(restoreRect_) > 336 ? Width(restoreRect_) - 16 : kMinWidth;
        height = Height(restoreRect_) - 46;
    }
    panel_.SetAreaSize(height, width);
    videoarea::PlaceWindow(hwnd, restoreRect_.left, restoreRect_.top, Width(restoreRect_),
                           Height(restoreRect_));
    PlacePanel();
    SetContainerRect(restoreRect_);
}

void CPanoviewCtrl::OnPanelSnapshot() {
    Snapshot();
}

void CPanoviewCtrl::AllWndControl() {
    if (!panelCreated_) return;
    // connectAll_ flips only when the panel accepts, so each call asks for the opposite of the
    // last one that succeeded.
    if (panel_.ConnectAll(connectAll_) == 0) connectAll_ = connectAll_ ? 0 : 1;
}

int32_t CPanoviewCtrl::AllRecord(int32_t type) {
    if (!panelCreated_) return kPanelErrNoPanel;
    const int32_t result = panel_.RecordAll(type, recordAll_);
    // Uses the same toggle as AllWndControl, and also returns the panel's code.
    if (result == 0) recordAll_ = recordAll_ ? 0 : 1;
    return result;
}

void CPanoviewCtrl::SendCfgData(const std::vector<DispArg>& args) {
    AlgoChoice choice{};
    // The argument layout follows the table: text, three enables, a value, eight flags, then text,
    // 14 in all. Without a panel the arguments are decoded and then dropped.
    for (int i = 0; i < 3; ++i) choice.enable[i] = args[1 + i].value;
    choice.value = args[4].value;
    for (int i = 0; i < 8; ++i) choice.flag[i] = args[5 + i].value;
    if (panelCreated_) panel_.UploadAlgoChoice(args[0].text, choice, args[13].text);
}

void CPanoviewCtrl::AboutBox() {
    wf::Dialog about(kAboutTemplate);
    about.DoModal(window_.Handle());
}

void CPanoviewCtrl::SetContainerRect(const RECT& rect) {
    // Does nothing while there is no in-place site.
    if (inPlaceSite_ != nullptr) inPlaceSite_->OnPosRectChange(&rect);
}

void CPanoviewCtrl::MoveParent(const RECT& rect, int extraHeight) {
    HWND parent = window_.Handle() != nullptr ? ::GetParent(window_.Handle()) : nullptr;
    if (parent == nullptr) return;
    // extraHeight is added to the parent's height only.
    videoarea::PlaceWindow(parent, rect.left, rect.top, Width(rect), Height(rect) + extraHeight);
}

}  // namespace panoctl
