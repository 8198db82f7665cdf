// CPicStatic: a bitmap picture that swaps to its hover bitmap under the mouse
// (the main dialog's close and minimise buttons).
#pragma once

#include "winframe/controls.h"
#include "winframe/gdi.h"

class CPicStatic : public wf::Static {
public:
    // Loads both bitmaps (once) and shows the normal one.
    bool SetBitmaps(UINT normalId, UINT hoverId);
    bool IsHovered() const { return hovered_; }

protected:
    bool OnMessage(wf::Message& m) override;

private:
    wf::Bitmap normal_;
    wf::Bitmap hover_;
    bool hovered_ = false;
};
