// The panel's and the preview's skinned buttons: one place that knows the
// bitmaps each kind of button wears.
#pragma once

#include "widgets/skin_button.h"

namespace panoctl {

// Takes over dialog control id as a text button with the Apply faces
// (normal, down, over, mask) and its caption in the panel's grey-blue.
CSkinButton* MakeSkinButton(UINT id, HWND dialog, const char* caption);
// Takes over dialog control id as an image button (normal and down faces).
CSkinButton* MakeImageButton(UINT id, HWND dialog, UINT normal, UINT down);
// Changes an image button's faces (mute and talk follow their state).
void SetImageFaces(CSkinButton* button, UINT normal, UINT down);

}  // namespace panoctl
