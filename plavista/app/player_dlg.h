// CPlayerDlg: the player's one skinned main window. It opens a file through
// the player library, drives playback from its buttons and sliders, mirrors
// the library's state, lays out its skin for any size and goes full screen.
// Reports from the library's threads (state changes, the position poll)
// reach the window only as posted messages.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "flat_button.h"
#include "plavista/layout.h"
#include "plavista/open_rules.h"
#include "plavista/snap_bmp.h"
#include "player_api.h"
#include "player_settings.h"
#include "videoarea/pane_manager.h"
#include "videoarea/video_area_wnd.h"
#include "widgets/bitmap_slider.h"
#include "widgets/skin_button.h"
#include "winframe/dialog.h"
#include "winframe/gdi.h"
// After <windows.h> (winframe includes it).
#include <shellapi.h>

namespace plavista {

// Sent by the library's state callback in the original design; here posted,
// and its handler repaints the bottom bar.
constexpr UINT WM_PLAYER_STATE_CHANGED = 0x2910;
// A state report of the library (wParam type, lParam value), posted from
// whichever thread the library reported on.
constexpr UINT WM_PLAYER_STATE_REPORT = WM_APP + 0x10;
// A position (wParam, 0..100) read by the position poll.
constexpr UINT WM_PLAYER_POSITION = WM_APP + 0x11;

class CPlayerDlg : public wf::Dialog, public PlayerSettings, private videoarea::VideoAreaOwner {
public:
    explicit CPlayerDlg(PlayerApi& player);
    ~CPlayerDlg() override;

    void OpenMediaFile(const std::string& path);
    void ToggleFullScreen();
    void BrowseAndOpen();
    void OpenSettingsDialog();
    void ToggleLanguage();
    // Adds the context menu's commands to a new popup menu (null: nothing).
    void AppendContextMenuItems(HMENU* menu) const;

    void GetCaptureDir(char* out) const override;
    int SetCaptureDir(const char* dir) override;
    void GetWatermarkDir(char* out) const override;
    int SetWatermarkDir(const char* dir) override;
    void SetWatermarkSettings(int enable, int osd, int log, const std::string& key) override;
    void GetWatermarkSettings(int* enable, int* osd, int* log, std::string* key) const override;

    // What tests look at.
    QX_PLAYER_Handle PlayerHandle() const { return player_h_; }
    int SpeedLevel() const { return speedLevel_; }
    bool IsFullScreen() const { return fullScreen_; }
    bool IsMuted() const { return mute_; }
    bool IsSeekable() const { return seekable_; }
    bool IsRawStream() const { return rawStream_; }
    bool PositionTimerRunning() const { return timerId_ != 0; }
    const std::string& FilePath() const { return filePath_; }
    CBitmapSlider& PositionSlider() { return position_; }
    CBitmapSlider& VolumeSlider() { return volume_; }
    CSkinButton& Buttons(UINT id) { return buttons_.at(id); }
    CTextButton& LanguageButton() { return languageButton_; }
    videoarea::CPaneManager& Panes() { return *panes_; }
    const std::vector<uint8_t>& LastSnapshot() const { return lastSnapshot_; }
    bool PreTranslateMessage(MSG* msg) override;

protected:
    bool OnInitDialog() override;
    bool OnMessage(wf::Message& m) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    // The video area's menu and notices.
    int32_t BuildContextMenu(HMENU menu) override;
    bool OnContextCommand(UINT command) override;
    void OnPaneSelected() override {}
    void OnPaneDoubleClick() override { ToggleFullScreen(); }
    void FillContextMenu(HMENU menu) const;

    // Playback (player_playback.cpp).
    int State() const;
    void StopAndClose();
    void CloseFileAndReset();
    bool OpenAndAttachFile(const std::string& path);
    int PlayFile();
    void OnPlayPause();
    void OnStop();
    void OnStep();
    void OnFast();
    void OnSlow();
    void OnMute();
    void OnSnapshot();
    void ShowSnapshot(const uint8_t* bmp, int size);
    void OnSliderMoved(UINT id);
    void OnDroppedFiles(HDROP drop);
    void OnStateReport(int type, int value);
    void StartPositionTimer();
    void StopPositionTimer();
    static void CALLBACK PositionTimerProc(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR);
    static int QX_STDCALL PlayerStateCallback(QX_PLAYER_Handle h, int type, int value, void* user);
    void Shutdown();
    void SetPlaySkin(bool pause);
    void RepaintSpeed();

    // Skin and layout (player_skin.cpp).
    void InitUi();
    void SetupSkins();
    void UpdateTooltips();
    void Apply(const std::vector<Placement>& placements, bool show);
    void LayoutFrame(bool show);
    void LayoutButtons(bool show);
    void LayoutTimeBar(bool show);
    void LayoutAll(bool show);
    void SetOutline();
    bool OnDrawPicture(const DRAWITEMSTRUCT& item);
    bool OnCtlColor(wf::Message& m);
    void OnMouseDown(int x, int y);
    void OnMouseMove(int x, int y);
    void OnMouseUp();
    void OnDoubleClick(int x, int y);
    void DrawTrackRect(const RECT& r) const;
    RECT VideoRect() const;
    void SetItemText(UINT id, const std::string& text) const;
    void RepaintItem(UINT id) const;

    PlayerApi& api_;
    QX_PLAYER_Handle player_h_ = nullptr;
    std::unique_ptr<videoarea::CPaneManager> panes_;
    videoarea::CVideoAreaWnd area_{videoarea::kPlayerArea};
    HICON icon_ = nullptr;
    bool maximized_ = false;
    bool fullScreen_ = false;
    bool mute_ = false;
    bool uiReady_ = false;
    QX_PLAYER_FileAttr fileAttr_{};
    bool seekable_ = false;
    UINT timerId_ = 0;
    UINT timerRes_ = 0;
    std::mutex timerLock_;  // held by the poll while it reads; taken to end it
    bool timerLive_ = false;
    std::atomic<int> draggingPos_{0};
    std::atomic<HWND> reportTo_{nullptr};
    std::vector<uint8_t> snapBuffer_;
    std::vector<uint8_t> lastSnapshot_;
    std::string watermarkKey_;
    bool watermark_ = false, watermarkOsd_ = false, watermarkLog_ = false;
    int speedLevel_ = 0;
    std::string captureDir_ = "D:\\";
    std::string watermarkDir_ = "D:\\";
    std::string filePath_;
    bool rawStream_ = false;
    int language_ = 0;
    std::mutex seekLock_;

    std::map<UINT, CSkinButton> buttons_;
    CBitmapSlider volume_{widgets::kPlayerSlider}, position_{widgets::kPlayerSlider};
    CTextButton languageButton_;
    std::map<UINT, wf::Bitmap> pictures_;
    wf::Font titleFont_, labelFont_;
    bool resizing_ = false;
    int rightDistance_ = 0, bottomDistance_ = 0;
    RECT resizeStart_{}, trackRect_{};
    RECT savedRect_{};
};

}  // namespace plavista
