// The window that holds the video panes. It shows the context menu that its
// owner builds, draws the menu's items itself in the colours its behaviour
// gives and hands the menu's commands and the panes' notices to the owner.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "videoarea/area_behaviour.h"
#include "winframe/controls.h"

namespace videoarea {

// What the video area asks of the window that owns it.
class VideoAreaOwner {
public:
    virtual ~VideoAreaOwner() = default;
    // Fills menu for the active pane; -1 when no menu is to be shown.
    virtual int32_t BuildContextMenu(HMENU menu) = 0;
    // Carries out a command of the menu; false for a command that is not
    // the menu's.
    virtual bool OnContextCommand(UINT command) = 0;
    // Another pane became active by a click on it.
    virtual void OnPaneSelected() = 0;
    // A pane without a full screen of its own was double-clicked.
    virtual void OnPaneDoubleClick() = 0;
};

class CVideoAreaWnd : public wf::Static {
public:
    explicit CVideoAreaWnd(const AreaBehaviour& behaviour);
    ~CVideoAreaWnd() override;

    void SetOwner(VideoAreaOwner* owner) { owner_ = owner; }
    // The text an owner-drawn item shows (kept here: an owner-drawn item has
    // no text of its own).
    std::string ItemText(UINT command) const;

    static constexpr int32_t kItemHeight = 20;

protected:
    bool OnMessage(wf::Message& m) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    void ShowContextMenu(LPARAM screenPoint);
    void MakeOwnerDrawn(HMENU menu);
    void DrawItem(const DRAWITEMSTRUCT& item) const;
    // The behaviour's colours, or the system's menu colours of this moment.
    MenuColours Colours() const;

    AreaBehaviour behaviour_;
    VideoAreaOwner* owner_ = nullptr;
    std::map<UINT, std::string> texts_;
};

}  // namespace videoarea
