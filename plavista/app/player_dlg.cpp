// The main window's life: construction, start-up, the message map and
// shut-down.
#include "player_dlg.h"

#include <cstring>

#include "language.h"
#include "plavista/open_rules.h"
#include "plavista/resource.h"
#include "settings_dlg.h"
#include "winframe/prompts.h"

// After the window headers the class layer brings.
#include <mmsystem.h>
#include <shellapi.h>

namespace plavista {

// Requests the finest timer period the system offers, at least 1 ms and clamped to wPeriodMax. For
// example, wPeriodMin 0 becomes 1. If the query fails, timerRes_ stays 0, and the destructor then
// skips timeEndPeriod so that begin and end stay paired.
CPlayerDlg::CPlayerDlg(PlayerApi& player)
    : wf::Dialog(IDD_PLAYER),
      api_(player),
      panes_(std::make_unique<videoarea::CPaneManager>(videoarea::kPlayerArea)) {
    TIMECAPS caps{};
    if (::timeGetDevCaps(&caps, sizeof caps) == TIMERR_NOERROR) {
        timerRes_ = std::min(std::max<UINT>(caps.wPeriodMin, 1), caps.wPeriodMax);
        ::timeBeginPeriod(timerRes_);
    }
    // operator[] default-constructs one button per id, so Buttons(id), which uses at(), finds each
    // of them.
    for (UINT id : {1u, 1000u, 1002u, 1003u, 1004u, 1005u, 1006u, 1007u, 1009u, 1022u, 1049u, 1054u,
                    1055u, 1056u})
        buttons_[id];
}

// The window is destroyed first so that WM_DESTROY runs Shutdown while every member still exists.
CPlayerDlg::~CPlayerDlg() {
    if (hwnd_ != nullptr) DestroyWindow();
    if (timerRes_ != 0) ::timeEndPeriod(timerRes_);
}

bool CPlayerDlg::OnInitDialog() {
    icon_ = ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));
    Send(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    Send(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
    // reportTo_ is set before the state callback is registered, and Shutdown clears it.
    reportTo_ = hwnd_;
    InitUi();
    // WM_SIZE does no layout until this flag is set, because InitUi has to create the controls
    // first.
    uiReady_ = true;
    // The library's int results are not checked here.
    api_.Initialize(&player_h_);
    api_.SetStateCallBack(player_h_, &CPlayerDlg::PlayerStateCallback, this);
    int left = 0, right = 0;
    api_.GetVolume(player_h_, QX_PLAYER_SOUND_PLAYBACK, &left, &right);
    volume_.SetPos(SliderFromVolume(left, right));
    language_ = 0;
    snapBuffer_.assign(kSnapBufferSize, 0);
    captureDir_ = watermarkDir_ = "D:\\";
    ::DragAcceptFiles(hwnd_, TRUE);
    return true;
}

void CPlayerDlg::Shutdown() {
    // The poll must be over before the player goes; reports still queued
    // find no window.
    StopPositionTimer();
    reportTo_ = nullptr;
    api_.Stop(player_h_);
    StopAndClose();
    api_.Uninitialize(player_h_);
    player_h_ = nullptr;
    panes_.reset();
    snapBuffer_.clear();
    snapBuffer_.shrink_to_fit();
    RemoveWrittenLanguageFiles();
}

// Escape first leaves full screen, but only on key-down. It is then consumed when there is no pane
// manager or when the active pane accepts it; otherwise normal dialog processing sees it. Enter
// key messages are always consumed.
bool CPlayerDlg::PreTranslateMessage(MSG* msg) {
    // Keys only: a mouse message whose wParam happens to be 27 or 13 is
    // none of these.
    const bool key =
        msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_CHAR;
    if (key && msg->wParam == VK_ESCAPE) {
        if (msg->message == WM_KEYDOWN && fullScreen_) ToggleFullScreen();
        return panes_ == nullptr || panes_->ForwardToActivePane(msg) != FALSE;
    }
    if (key && msg->wParam == VK_RETURN) return true;
    return wf::Dialog::PreTranslateMessage(msg);
}

// Buttons and context-menu items share handlers. Unknown ids return false and fall through to the
// base class.
bool CPlayerDlg::OnCommand(UINT id, UINT code, HWND control) {
    switch (id) {
        case IDC_PLAY:
            OnPlayPause();
            return true;
        case IDC_STOP:
            OnStop();
            return true;
        case IDC_STEP:
            OnStep();
            return true;
        case IDC_FAST:
            OnFast();
            return true;
        case IDC_SLOW:
            OnSlow();
            return true;
        case IDC_MUTE:
            OnMute();
            return true;
        case IDC_SNAPSHOT:
            OnSnapshot();
            return true;
        case IDC_OPEN:
        case ID_MENU_OPEN:
            BrowseAndOpen();
            return true;
        case IDC_SETTINGS:
        case ID_MENU_SETTINGS:
            OpenSettingsDialog();
            return true;
        case IDC_LANGUAGE:
        case ID_MENU_LANGUAGE:
            ToggleLanguage();
            return true;
        case ID_MENU_FULLSCREEN:
            ToggleFullScreen();
            return true;
        case IDC_MAXIMIZE:
            // maximized_ is flipped by this button alone, so it does not follow a maximize done
            // through the frame or the system menu.
            Show(maximized_ ? SW_SHOWNORMAL : SW_SHOWMAXIMIZED);
            maximized_ = !maximized_;
            return true;
        case IDC_MINIMIZE:
            Show(SW_MINIMIZE);
            return true;
        case IDCANCEL:
            return true;  // no Escape ending: only the close button ends
        default:
            return false;
    }
}

bool CPlayerDlg::OnMessage(wf::Message& m) {
    // The coordinates are cast through short so that positions left of or above the client area
    // come out negative. For example, a LOWORD of 0xFFFE gives -2.
    const int x = static_cast<short>(LOWORD(m.lParam)), y = static_cast<short>(HIWORD(m.lParam));
    switch (m.id) {
        case WM_PLAYER_STATE_REPORT:
            OnStateReport(static_cast<int>(m.wParam), static_cast<int>(m.lParam));
            return true;
        case WM_PLAYER_STATE_CHANGED:
            RepaintItem(IDC_BOTTOM_BAR);
            return true;
        case WM_PLAYER_POSITION:
            // A polled position is ignored while the user drags the position slider, and also when
            // it arrives after the poll has stopped.
            if (draggingPos_ == 0 && timerId_ != 0) position_.SetPos(static_cast<int>(m.wParam));
            return true;
        case WM_SLIDER_MOVING:
            if (m.wParam == IDC_POSITION) draggingPos_ = 1;
            return true;
        case WM_SLIDER_MOVED:
            OnSliderMoved(static_cast<UINT>(m.wParam));
            return true;
        case WM_DROPFILES:
            OnDroppedFiles(reinterpret_cast<HDROP>(m.wParam));
            return true;
        case WM_DRAWITEM:
            // m.result is set to TRUE only when OnDrawPicture drew the item; otherwise the message
            // goes unanswered.
            return OnDrawPicture(*reinterpret_cast<const DRAWITEMSTRUCT*>(m.lParam)) &&
                   ((m.result = TRUE), true);
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORBTN:
            return OnCtlColor(m);
        case WM_LBUTTONDOWN:
            OnMouseDown(x, y);
            return false;
        case WM_MOUSEMOVE:
            OnMouseMove(x, y);
            return false;
        case WM_LBUTTONUP:
            OnMouseUp();
            return false;
        case WM_LBUTTONDBLCLK:
            OnDoubleClick(x, y);
            return false;
        case WM_QUERYDRAGICON:
            m.result = reinterpret_cast<LRESULT>(icon_);
            return true;
        case WM_SIZE:
            // Before start-up finishes and while in full screen, WM_SIZE does no layout or outline
            // work.
            if (uiReady_ && !fullScreen_) {
                LayoutAll(true);
                SetOutline();
                Invalidate();
            }
            return false;
        case WM_DESTROY:
            // Returns false so the base class also handles WM_DESTROY after the player and
            // resources are released.
            Shutdown();
            return false;
        default:
            return wf::Dialog::OnMessage(m);
    }
}

void CPlayerDlg::GetCaptureDir(char* out) const {
    // Copies at most 260 bytes, so the caller's buffer must hold at least that many.
    if (out != nullptr) std::strncpy(out, captureDir_.c_str(), 260);
}

int CPlayerDlg::SetCaptureDir(const char* dir) {
    // Returns -1 for null or for text longer than kMaxPath, and 0 on success.
    if (dir == nullptr || std::strlen(dir) > kMaxPath) return -1;
    captureDir_ = dir;
    return 0;
}

void CPlayerDlg::GetWatermarkDir(char* out) const {
    if (out != nullptr) std::strncpy(out, watermarkDir_.c_str(), 260);
}

int CPlayerDlg::SetWatermarkDir(const char* dir) {
    if (dir == nullptr || std::strlen(dir) > kMaxPath) return -1;
    watermarkDir_ = dir;
    return 0;
}

void CPlayerDlg::SetWatermarkSettings(int enable, int osd, int log, const std::string& key) {
    // Disabling only clears watermark_. The stored OSD, log and key values stay as they were.
    if (enable != 1) {
        watermark_ = false;
        return;
    }
    watermark_ = true;
    watermarkOsd_ = osd == 1;
    watermarkLog_ = log == 1;
    watermarkKey_ = key;
}

void CPlayerDlg::GetWatermarkSettings(int* enable, int* osd, int* log, std::string* key) const {
    if (enable != nullptr) *enable = watermark_ ? 1 : 0;
    // When the watermark is off, only *enable is written and the other outputs keep their values.
    if (!watermark_) return;
    if (osd != nullptr) *osd = watermarkOsd_ ? 1 : 0;
    if (log != nullptr) *log = watermarkLog_ ? 1 : 0;
    if (key != nullptr) *key = watermarkKey_;
}

void CPlayerDlg::AppendContextMenuItems(HMENU* menu) const {
    if (menu == nullptr) return;
    *menu = ::CreatePopupMenu();
    FillContextMenu(*menu);
}

int32_t CPlayerDlg::BuildContextMenu(HMENU menu) {
    FillContextMenu(menu);
    return 0;
}

void CPlayerDlg::FillContextMenu(HMENU menu) const {
    const struct {
        const char* key;
        UINT id;
    } items[] = {{"IDS_TIP_OPEN", ID_MENU_OPEN},
                 {"IDS_TIP_SYSTEM", ID_MENU_SETTINGS},
                 {"IDS_MENU_FULLSCREEN", ID_MENU_FULLSCREEN},
                 {"IDS_TIP_LANGUAGE", ID_MENU_LANGUAGE}};
    // Labels are fetched through GetLangText each time, so the menu always shows the current
    // language.
    for (const auto& item : items)
        ::AppendMenuA(menu, MF_STRING, item.id, GetLangText(item.key).c_str());
}

bool CPlayerDlg::OnContextCommand(UINT command) {
    switch (command) {
        case ID_MENU_OPEN:
        case ID_MENU_SETTINGS:
        case ID_MENU_LANGUAGE:
        case ID_MENU_FULLSCREEN:
            // Context-menu choices go through the same handlers as buttons, with code 0 and no
            // control.
            return OnCommand(command, 0, nullptr);
        default:
            return false;
    }
}

void CPlayerDlg::BrowseAndOpen() {
    wf::FileDialogRequest request;
    request.open = true;
    request.filter =
        "Media Files (*.avi *.mp4 *.asf *.264 *.h264)|*.avi; *.mp4; *.asf; *.264|AVI Files "
        "(*.avi)|*.avi|MP4 Files (*.mp4)|*.mp4|ASF Files (*.asf)|*.asf|H264 Raw Files "
        "(*.h264)|*.h264|All Files (*.*)|*.*||";
    if (!wf::CurrentPrompts().FileDialog(hwnd_, &request)) return;
    // Paths longer than kMaxPath are dropped without a message.
    if (request.path.size() > kMaxPath) return;
    filePath_ = request.path;
    OpenMediaFile(filePath_);
}

void CPlayerDlg::OpenSettingsDialog() {
    // Owned by this window, so that its pages find the settings they change.
    CSettingsDlg dialog(hwnd_);
    dialog.RunModal();
}

void CPlayerDlg::ToggleLanguage() {
    // language_ alternates between 0 (English) and 1 (Chinese); any value other than 1 switches to
    // Chinese. UpdateTooltips then reapplies the texts to the controls.
    if (language_ == 1) {
        language_ = 0;
        LoadLanguage("english");
    } else {
        language_ = 1;
        LoadLanguage("chinese");
    }
    UpdateTooltips();
}

}  // namespace plavista
