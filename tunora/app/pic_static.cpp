/*
 * Swaps a static picture between two bitmaps loaded from resources. Mouse moves ask for a hover
 * notice after kHoverDelayMs. The hover shows the hover bitmap once per entry, and leaving
 * restores the normal one. On destroy the picture is cleared, so the control keeps neither bitmap.
 */
#include "pic_static.h"

bool CPicStatic::SetBitmaps(UINT normalId, UINT hoverId) {
    // If either load fails, false is returned before anything is shown.
    if (!normal_.LoadResource(normalId) || !hoverBitmap_.LoadResource(hoverId)) return false;
    SetBitmap(normal_);
    return true;
}

bool CPicStatic::OnMessage(wf::Message& m) {
    switch (m.id) {
        case WM_MOUSEMOVE:
            widgets::MouseHover::AskForHover(Handle(), kHoverDelayMs);
            return false;
        case WM_MOUSEHOVER:
            // Both pictures stay ours; the one a swap hands back is kept.
            if (hover_.Enter(Handle())) {
                SetBitmap(hoverBitmap_);
                Invalidate(false);
            }
            return true;
        case WM_MOUSELEAVE:
            if (hover_.Clear()) SetBitmap(normal_);
            return true;
        case WM_DESTROY:
            SetBitmap(nullptr);
            return false;
        default:
            return wf::Static::OnMessage(m);
    }
}
