// One video pane: the shared pane window, reporting clicks, drags and double
// clicks by posting to the window that holds it or to the panel around
// that, as its area's behaviour says; it shows a caption over the picture
// and can fill the screen on its own.
#pragma once

#include <cstdint>
#include <string>

#include "videoarea/area_behaviour.h"
#include "videoarea/pane_geometry.h"
#include "videoarea/video_pane_base.h"

namespace videoarea {

class CVideoPane : public CVideoPaneBase {
public:
    CVideoPane(const AreaBehaviour& behaviour, int32_t index, HWND parent, PaneSelector* manager);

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
    bool OnMessage(wf::Message& m) override;
    void OnPanePainted() override { DrawCaption(); }

private:
    // Makes this pane active; the index that was active before.
    int32_t Select();
    // Tells the window that holds the pane that another pane became active.
    void TellSelected(int32_t previous) const;
    // The panel: the parent of the window that holds the pane.
    HWND Panel() const;
    void PostToPanel(UINT message, WPARAM wParam, LPARAM lParam) const;

    AreaBehaviour behaviour_;
    PaneRect rect_{};
    int32_t drag_ = 0;
    std::string caption_;
    int32_t fullScreen_ = 0;
    int32_t drawingMode_ = 0;
};

}  // namespace videoarea
