// The player's video area (control 1052 of the main window), its one video
// pane and the pane manager. The area owns the dark owner-drawn context menu
// and hands its commands, the pane's double click and dropped files to the
// main window.
#pragma once

#include <mutex>

#include "videoarea/video_pane_base.h"
#include "winframe/window.h"

namespace plavista {

constexpr UINT WM_PANE_SELECTED = 0x295F;
constexpr UINT WM_PANE_DBLCLK = 0x2960;

class CPaneManager;

// The player's one pane: it has no full screen of its own; a press makes it
// active, a double click asks the area for full screen.
class CVideoPane : public videoarea::CVideoPaneBase {
public:
    CVideoPane(int index, HWND parent, CPaneManager* manager);
    int MovePane(int left, int top, int right, int bottom);
    int GetPaneRect(RECT* out) const;
    bool PreTranslateMessage(MSG* msg) override;

    void OnPaneLButtonDown(int32_t index, UINT flags, int32_t x, int32_t y) override;
    void OnPaneLButtonUp(int32_t, UINT, int32_t, int32_t) override {}
    void OnPaneMouseMove(int32_t, UINT, int32_t, int32_t) override {}
    void OnPaneRButtonDown(int32_t index, UINT flags, int32_t x, int32_t y) override;
    void OnPaneLButtonDblClk(int32_t index, UINT flags, int32_t x, int32_t y) override;
    void OnPanePaint(int32_t index) override;

protected:
    bool OnMessage(wf::Message& m) override;

private:
    void OnButtonDown();
    RECT rect_{};
};

class CPaneManager : public videoarea::PaneSelector {
public:
    CPaneManager() = default;
    virtual ~CPaneManager();
    CPaneManager(const CPaneManager&) = delete;
    CPaneManager& operator=(const CPaneManager&) = delete;

    int SetLayout(int kind, HWND parent);
    int SelectPane(int index) override;
    int GetActivePane(int* out) const override;
    int GetPaneWindow(int index, HWND* out) const;
    bool PreTranslateMessage(MSG* msg);

private:
    CVideoPane* pane_ = nullptr;
    int kind_ = 4;
    int count_ = 0;
    int active_ = 0;
    HWND parent_ = nullptr;
    std::mutex drawing_;
};

class CVideoAreaWnd : public wf::Window {
public:
    CVideoAreaWnd();
    ~CVideoAreaWnd() override;

protected:
    bool OnMessage(wf::Message& m) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    void ShowContextMenu(int x, int y);
    static void MakeOwnerDrawn(HMENU menu);
    static void DrawMenuItem(const DRAWITEMSTRUCT& item);
};

}  // namespace plavista
