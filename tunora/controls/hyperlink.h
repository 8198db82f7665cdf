// CHyperLink: a text static that acts as a link: the system's pointing-hand
// cursor over it and WM_LINK_CLICKED (its id, 0) sent to its parent on a
// click.
#pragma once

#include "winframe/controls.h"

constexpr UINT WM_LINK_CLICKED = 1125;

class CHyperLink : public wf::Static {
public:
    // Takes over a template static; it starts notifying clicks.
    bool SubclassDlgItem(UINT id, HWND parent);
    HCURSOR Cursor() const { return cursor_; }

protected:
    bool OnMessage(wf::Message& m) override;
    bool OnReflected(wf::Message& m) override;

private:
    // A shared system cursor: valid for the program's life, never freed.
    HCURSOR cursor_ = nullptr;
};
