/*
 * Wraps existing dialog controls, looked up by id, as skinned buttons allocated with new and
 * handed to the caller. Text buttons wear the Apply faces and a caption colour; image buttons get
 * their faces through SetImageFaces.
 */
#include "panel/skin_buttons.h"

#include "panel/panel_resource.h"

namespace panoctl {

CSkinButton* MakeSkinButton(UINT id, HWND dialog, const char* caption) {
    auto* button = new CSkinButton;
    button->SubclassDlgItem(id, dialog);
    button->SetSkin(IDB_APPLY, IDB_APPLY_DOWN, IDB_APPLY_OVER, 0, 0, IDB_APPLY_MASK, 1, 0, 0);
    button->SetCaptionColor(0x979BB1);
    button->SetText(caption);
    return button;
}

CSkinButton* MakeImageButton(UINT id, HWND dialog, UINT normal, UINT down) {
    auto* button = new CSkinButton;
    button->SubclassDlgItem(id, dialog);
    SetImageFaces(button, normal, down);
    return button;
}

void SetImageFaces(CSkinButton* button, UINT normal, UINT down) {
    // Does nothing for a null button or one without a window handle.
    if (button == nullptr || button->Handle() == nullptr) return;
    // The down bitmap also serves as the hover face, with no mask; Invalidate redraws with the new
    // faces.
    button->SetSkin(normal, down, down, 0, 0, 0, 1, 0, 0);
    button->Invalidate();
}

}  // namespace panoctl
