// CNoMenuEdit: an edit control that ignores the right mouse button, so the
// system's edit menu (paste, undo) never opens over the skinned pages.
#pragma once

#include "winframe/controls.h"

namespace plavista {

class CNoMenuEdit : public wf::Edit {
protected:
    bool OnMessage(wf::Message& m) override {
        if (m.id == WM_RBUTTONDOWN || m.id == WM_CONTEXTMENU) return true;
        return wf::Edit::OnMessage(m);
    }
};

}  // namespace plavista
