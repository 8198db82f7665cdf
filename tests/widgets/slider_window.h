// A bitmap slider in a window of its own for painting tests: the host paints
// itself green and counts what the slider tells it; Row() reads the
// slider's middle row once host and slider are painted.
#pragma once

#include <vector>

#include "widgets/bitmap_slider.h"

namespace slider_test {

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 128, 0);

class GreenHost : public wf::Window {
public:
    int moved = 0, clicked = 0;

protected:
    bool OnMessage(wf::Message& m) override {
        if (m.id == WM_ERASEBKGND) {
            RECT all{};
            ::GetClientRect(Handle(), &all);
            wf::Dc(reinterpret_cast<HDC>(m.wParam)).FillSolidRect(all, kGreen);
            m.result = TRUE;
            return true;
        }
        if (m.id == WM_SLIDER_MOVED) ++moved;
        if (m.id == WM_COMMAND && HIWORD(m.wParam) == STN_CLICKED) ++clicked;
        return wf::Window::OnMessage(m);
    }
};

// A 100 x 6 slider (control id 300) at (10, 10) of a 200 x 80 host.
class SliderWindow {
public:
    explicit SliderWindow(const widgets::SliderBehaviour& behaviour = widgets::kControlSlider)
        : slider(behaviour) {}
    SliderWindow(const SliderWindow&) = delete;
    SliderWindow& operator=(const SliderWindow&) = delete;
    ~SliderWindow() { host.DestroyWindow(); }

    bool Create(const char* className) {
        return host.Create(className, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, RECT{0, 0, 200, 80},
                           nullptr, 0) &&
               slider.CreateControl("STATIC", "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 0,
                                    RECT{10, 10, 110, 16}, host, 300);
    }

    std::vector<COLORREF> Row() {
        ::RedrawWindow(host, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        HDC dc = ::GetDC(slider);
        std::vector<COLORREF> row;
        for (int x = 0; x < 100; ++x) row.push_back(::GetPixel(dc, x, 3));
        ::ReleaseDC(slider, dc);
        return row;
    }

    // A press at (x, y) of the slider with the cursor there too: the mouse
    // move the system makes when the slider takes the capture carries the
    // cursor's real place, which would otherwise drag the thumb away.
    void Press(int x, int y) {
        POINT at{x, y};
        ::ClientToScreen(slider, &at);
        ::SetCursorPos(at.x, at.y);
        slider.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    }

    // Delivers what the slider posted to the host.
    void Pump() {
        MSG msg;
        for (int i = 0; i < 100 && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
            ::DispatchMessageA(&msg);
    }

    GreenHost host;
    CBitmapSlider slider;
};

}  // namespace slider_test
