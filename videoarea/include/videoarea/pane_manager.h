// The video panes of an area: made on demand, laid out for 1, 4, 9 or 16
// panes inside the video area as far as the area's behaviour offers, one of
// them active, with grey frames around the panes and a light one around the
// active pane where the behaviour draws frames.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include "videoarea/area_behaviour.h"
#include "videoarea/pane_geometry.h"
#include "videoarea/video_pane.h"

namespace videoarea {

class CPaneManager : public PaneSelector {
public:
    explicit CPaneManager(const AreaBehaviour& behaviour);
    virtual ~CPaneManager();
    CPaneManager(const CPaneManager&) = delete;
    CPaneManager& operator=(const CPaneManager&) = delete;

    // kind 0..3 as far as the behaviour offers; parent the window that holds
    // the panes. The rectangle is the parent's client rectangle, read here.
    int32_t SetLayout(int32_t kind, HWND parent, int32_t first);
    int32_t GetLayout(int32_t* kind) const;
    int32_t GetActivePane(int32_t* index) const override;
    int32_t VisibleCount() const { return visible_; }
    int32_t FirstVisible() const { return first_; }
    // index -1 keeps the active pane; others become active, kept in 0..15.
    int32_t SelectPane(int32_t index) override;
    // Makes a missing pane among those the behaviour offers once the parent
    // is known.
    int32_t GetPaneWindow(int32_t index, HWND* out);
    int32_t GetPaneRect(int32_t index, PaneRect* out) const;
    int32_t SetPaneCaption(int32_t index, const char* text);
    int32_t SetPaneDrawingMode(int32_t index, int32_t on);
    BOOL ForwardToActivePane(MSG* msg);
    CVideoPane* Pane(int32_t index) const;

private:
    void EnsurePanes(int32_t count);
    CVideoPane* MakePane(int32_t index);
    void Apply(const PanePlan& plan);
    void DrawFrames(HDC dc);
    // How many panes the behaviour's largest layout shows.
    int32_t PaneLimit() const;

    AreaBehaviour behaviour_;
    int32_t kind_ = 4;
    std::array<std::unique_ptr<CVideoPane>, kPaneCount> panes_;
    int32_t visible_ = 0;
    int32_t active_ = 0;
    HWND parent_ = nullptr;
    std::mutex lock_;
    int32_t first_ = 0;
};

}  // namespace videoarea
