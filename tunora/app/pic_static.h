// CPicStatic: a bitmap picture that swaps to its hover bitmap under the mouse
// (the main dialog's close and minimise buttons).
#pragma once

#include "widgets/mouse_hover.h"
#include "winframe/controls.h"
#include "winframe/gdi.h"

class CPicStatic : public wf::Static {
public:
    // Loads both bitmaps (once) and shows the normal one.
    bool SetBitmaps(UINT normalId, UINT hoverId);
    bool IsHovered() const { return hover_.IsOn(); }

protected:
    bool OnMessage(wf::Message& m) override;

private:
    // How long the mouse rests on the picture before it lights up.
    static constexpr DWORD kHoverDelayMs = 1;

    wf::Bitmap normal_;
    wf::Bitmap hoverBitmap_;
    widgets::MouseHover hover_;
};
