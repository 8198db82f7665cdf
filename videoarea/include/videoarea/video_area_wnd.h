// The window that holds the video panes. It shows the channel context menu
// that its owner (the live panel) builds, draws the menu's items itself and
// hands the menu's commands and the panes' selection notices to the owner.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "winframe/controls.h"

namespace videoarea {

// What the video area asks of the panel that holds it.
class VideoAreaOwner {
public:
    virtual ~VideoAreaOwner() = default;
    // Fills menu for the active channel; -1 when no menu is to be shown.
    virtual int32_t BuildContextMenu(HMENU menu) = 0;
    // Carries out a command of the menu; false for a command that is not
    // the menu's.
    virtual bool OnContextCommand(UINT command) = 0;
    virtual void OnPaneSelected() = 0;
};

class CVideoAreaWnd : public wf::Static {
public:
    void SetOwner(VideoAreaOwner* owner) { owner_ = owner; }
    // The text an owner-drawn item shows (kept here: an owner-drawn item has
    // no text of its own).
    std::string ItemText(UINT command) const;

    static constexpr int32_t kItemWidth = 120;
    static constexpr int32_t kItemHeight = 20;

protected:
    bool OnMessage(wf::Message& m) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    void ShowContextMenu(LPARAM screenPoint);
    void MakeOwnerDrawn(HMENU menu);
    void DrawItem(const DRAWITEMSTRUCT& item) const;

    VideoAreaOwner* owner_ = nullptr;
    std::map<UINT, std::string> texts_;
};

}  // namespace videoarea
