#include "panel/skin_buttons.h"

#include "panel/panel_resource.h"

namespace panoctl {

CSkinButton* MakeSkinButton(UINT id, HWND dialog, const char* caption) {
    auto* button = new CSkinButton;
    button->SubclassDlgItem(id, dialog);
    button->SetText(caption);
    return button;
}

CSkinButton* MakeImageButton(UINT id, HWND dialog, UINT normal, UINT down) {
    auto* button = new CSkinButton;
    button->SubclassDlgItem(id, dialog);
    SetImageFaces(button, normal, down);
    return button;
}

void SetImageFaces(CSkinButton* button, UINT, UINT) {
    if (button != nullptr && button->Handle() != nullptr) button->Invalidate();
}

}  // namespace panoctl
