// CDrawnStatic: a static that paints itself: its background when it is
// erased, its picture when it is painted.
#pragma once

#include "winframe/controls.h"
#include "winframe/gdi.h"

class CDrawnStatic : public wf::Static {
protected:
    virtual void EraseBackground(HDC dc) const = 0;
    virtual void Draw(HDC dc) const = 0;

    bool OnMessage(wf::Message& m) override {
        switch (m.id) {
            case WM_ERASEBKGND:
                EraseBackground(reinterpret_cast<HDC>(m.wParam));
                m.result = TRUE;
                return true;
            case WM_PAINT: {
                wf::PaintDc dc(Handle());
                Draw(dc);
                return true;
            }
            default:
                return wf::Static::OnMessage(m);
        }
    }
};
