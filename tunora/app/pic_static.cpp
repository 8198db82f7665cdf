#include "pic_static.h"

bool CPicStatic::SetBitmaps(UINT normalId, UINT hoverId) {
    if (!normal_.LoadResource(normalId) || !hover_.LoadResource(hoverId)) return false;
    SetBitmap(normal_);
    return true;
}

bool CPicStatic::OnMessage(wf::Message& m) {
    switch (m.id) {
        case WM_MOUSEMOVE: {
            TRACKMOUSEEVENT track{sizeof(track), TME_HOVER | TME_LEAVE, Handle(), 1};
            ::TrackMouseEvent(&track);
            return false;
        }
        case WM_MOUSEHOVER:
            // Both pictures stay ours; the one a swap hands back is kept.
            SetBitmap(hover_);
            hovered_ = true;
            Invalidate(false);
            return true;
        case WM_MOUSELEAVE:
            SetBitmap(normal_);
            hovered_ = false;
            return true;
        case WM_DESTROY:
            SetBitmap(nullptr);
            return false;
        default:
            return wf::Static::OnMessage(m);
    }
}
