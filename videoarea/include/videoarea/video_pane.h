// One video pane of the live panel: the shared pane window, reporting
// clicks, drags and double-clicks to the live panel by posting; it shows a
// caption over the picture and can fill the screen on its own.
#pragma once

#include <cstdint>
#include <string>

#include "videoarea/pane_geometry.h"
#include "videoarea/video_pane_base.h"

namespace videoarea {

class CPaneManager;

class CVideoPane : public CVideoPaneBase {
public:
    CVideoPane(int32_t index, HWND parent, CPaneManager* manager);

    int32_t MovePane(int32_t left, int32_t top, int32_t right, int32_t bottom);
    int32_t GetPaneRect(PaneRect* rect) const;
    const PaneRect& Rect() const { return rect_; }
    const std::string& Caption() const { return caption_; }
    int32_t DrawCaption();
    int32_t SetPaneCaption(const char* text);
    bool FullScreen() const { return fullScreen_ != 0; }
    int32_t DrawingMode() const { return drawingMode_; }

    void OnPaneLButtonDown(int32_t index, UINT flags, int32_t x, int32_t y) override;
    void OnPaneLButtonUp(int32_t index, UINT flags, int32_t x, int32_t y) override;
    void OnPaneMouseMove(int32_t index, UINT flags, int32_t x, int32_t y) override;
    void OnPaneRButtonDown(int32_t index, UINT flags, int32_t x, int32_t y) override;
    void OnPaneLButtonDblClk(int32_t index, UINT flags, int32_t x, int32_t y) override;
    void OnPanePaint(int32_t index) override;
    void TogglePaneFullScreen();
    void SetDrawingMode(int32_t on) { drawingMode_ = on; }
    bool PreTranslateMessage(MSG* msg) override;

protected:
    void OnPanePainted() override { DrawCaption(); }

private:
    // Makes this pane active; the index that was active before.
    int32_t Select();
    // The live panel: the parent of the window that holds the pane.
    HWND Panel() const;
    void PostToPanel(UINT message, WPARAM wParam, LPARAM lParam) const;

    PaneRect rect_{};
    int32_t drag_ = 0;
    std::string caption_;
    int32_t fullScreen_ = 0;
    int32_t drawingMode_ = 0;
};

}  // namespace videoarea
