// A video pane: the black child window a player draws a channel into. The
// pane turns the mouse on it into callbacks with its index and the point,
// and a press makes it the active pane of the manager that holds it; what
// a click, a drag or a double click then means is the deriving pane's.
#pragma once

#include <cstdint>

#include "winframe/window.h"

namespace videoarea {

// What a pane asks of the manager that holds it.
class PaneSelector {
public:
    virtual int32_t GetActivePane(int32_t* index) const = 0;
    // index -1 keeps the active pane (the manager only redraws).
    virtual int32_t SelectPane(int32_t index) = 0;

protected:
    ~PaneSelector() = default;
};

class CVideoPaneBase : public wf::Window {
public:
    // windowClass names the class the pane registers; without a parent no
    // window is made until CreatePane.
    CVideoPaneBase(const char* windowClass, int32_t index, HWND parent, PaneSelector* selector);
    ~CVideoPaneBase() override;

    // A visible child of the parent that takes dropped files; its class
    // sends double clicks.
    bool CreatePane();
    int32_t Index() const { return index_; }

    virtual void OnPaneLButtonDown(int32_t index, UINT flags, int32_t x, int32_t y) = 0;
    virtual void OnPaneLButtonUp(int32_t index, UINT flags, int32_t x, int32_t y) = 0;
    virtual void OnPaneMouseMove(int32_t index, UINT flags, int32_t x, int32_t y) = 0;
    virtual void OnPaneRButtonDown(int32_t index, UINT flags, int32_t x, int32_t y) = 0;
    virtual void OnPaneLButtonDblClk(int32_t index, UINT flags, int32_t x, int32_t y) = 0;
    // Between the paint's begin and end.
    virtual void OnPanePaint(int32_t index) = 0;

protected:
    bool OnMessage(wf::Message& m) override;
    // After the paint ended: what is drawn over the picture.
    virtual void OnPanePainted() {}
    // Makes this pane its manager's active one; the index that was active
    // before (0 without a manager).
    int32_t SelectThis();
    PaneSelector* Selector() const { return selector_; }

    HWND parent_;
    int32_t index_;

private:
    const char* windowClass_;
    PaneSelector* selector_;
};

}  // namespace videoarea
