/*
 * Routes dialogs through the installed DialogPrompts when there are any, otherwise through
 * DoModal.
 */
#include "dialog_prompts.h"

namespace plavista {

INT_PTR RunModalDialog(wf::Dialog& dialog, HWND owner) {
    if (auto* prompts = dynamic_cast<DialogPrompts*>(&wf::CurrentPrompts()))
        return prompts->RunDialog(dialog, owner);
    return dialog.DoModal(owner);
}

}  // namespace plavista
