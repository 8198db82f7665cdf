/*
 * Base for a pane window. It creates the child window with the given class when a parent is known,
 * and paints the background black. It turns mouse messages into virtual OnPane calls carrying the
 * pane's index and the click point. SelectThis reads the active pane from the selector before
 * making this one active.
 */
#include "videoarea/video_pane_base.h"

#include "videoarea/pane_geometry.h"

namespace videoarea {

CVideoPaneBase::CVideoPaneBase(const char* windowClass, int32_t index, HWND parent,
                               PaneSelector* selector)
    : parent_(parent), index_(index), windowClass_(windowClass), selector_(selector) {
    // Without a parent, no window is made here.
    if (parent_ != nullptr) CreatePane();
}

// The window goes with the object (the layer destroys what it created).
CVideoPaneBase::~CVideoPaneBase() = default;

bool CVideoPaneBase::CreatePane() {
    const RECT empty{0, 0, 0, 0};
    // The window starts at zero size until MovePane. CS_DBLCLKS lets WM_LBUTTONDBLCLK reach the
    // pane, and WS_EX_ACCEPTFILES lets files be dropped on it.
    return Create(windowClass_, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, WS_EX_ACCEPTFILES,
                  empty, parent_, 0, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS);
}

int32_t CVideoPaneBase::SelectThis() {
    if (selector_ == nullptr) return 0;
    // Stays 0 when the selector gives no answer; the previous index is read before the change.
    int32_t previous = 0;
    selector_->GetActivePane(&previous);
    selector_->SelectPane(index_);
    return previous;
}

bool CVideoPaneBase::OnMessage(wf::Message& m) {
    // Coordinates are sign-extended, so positions left of or above the pane stay negative during a
    // drag.
    const int32_t x = PointX(m.lParam), y = PointY(m.lParam);
    const UINT flags = static_cast<UINT>(m.wParam);
    switch (m.id) {
        case WM_ERASEBKGND: {
            RECT r = ClientRect();
            ::FillRect(reinterpret_cast<HDC>(m.wParam), &r,
                       static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
            // A nonzero result tells the system the background is erased.
            m.result = 1;
            return true;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            ::BeginPaint(hwnd_, &ps);
            OnPanePaint(index_);
            ::EndPaint(hwnd_, &ps);
            // Runs after EndPaint, so the paint region is already validated.
            OnPanePainted();
            return true;
        }
        case WM_LBUTTONDOWN:
            OnPaneLButtonDown(index_, flags, x, y);
            break;
        case WM_LBUTTONUP:
            OnPaneLButtonUp(index_, flags, x, y);
            break;
        case WM_MOUSEMOVE:
            OnPaneMouseMove(index_, flags, x, y);
            break;
        case WM_RBUTTONDOWN:
            OnPaneRButtonDown(index_, flags, x, y);
            break;
        case WM_LBUTTONDBLCLK:
            OnPaneLButtonDblClk(index_, flags, x, y);
            break;
        default:
            break;
    }
    // Mouse messages still reach the window layer after the OnPane calls.
    return wf::Window::OnMessage(m);
}

}  // namespace videoarea
