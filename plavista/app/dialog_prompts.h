// The player's modal dialogs run through the prompts seam: prompts a test
// installs may derive from DialogPrompts and run each dialog their own way
// (made modeless, driven, closed), so no run ever waits on a modal loop.
#pragma once

#include "winframe/dialog.h"
#include "winframe/prompts.h"

namespace plavista {

class DialogPrompts : public wf::Prompts {
public:
    // Runs dialog for owner until it ends; the result as DoModal's.
    virtual INT_PTR RunDialog(wf::Dialog& dialog, HWND owner) { return dialog.DoModal(owner); }
};

// The installed prompts' way when they are DialogPrompts, else DoModal.
INT_PTR RunModalDialog(wf::Dialog& dialog, HWND owner);

}  // namespace plavista
