// The control object's life: creation, interfaces, its window and painting.
#include "control/panoview_ctrl.h"

#include "control/com_module.h"
#include "control/com_object.h"
#include "control/control_logic.h"
#include "control/event_point.h"
#include "videoarea/window_place.h"

namespace panoctl {

HRESULT CreatePanoviewCtrl(REFIID iid, void** out) {
    return CreateComObject<CPanoviewCtrl>(iid, out);
}

CPanoviewCtrl::CPanoviewCtrl() : panel_(this), snapshot_(kSnapshotCapacity), window_(this) {
    ModuleAddRef();
    events_ = MakeEventPoint(static_cast<IConnectionPointContainer*>(this), DIID__DPanoctlEvents);
}

CPanoviewCtrl::~CPanoviewCtrl() {
    if (window_.Handle() != nullptr) window_.DestroyWindow();
    if (events_ != nullptr) events_->Release();
    if (viewSink_ != nullptr) viewSink_->Release();
    if (adviseHolder_ != nullptr) adviseHolder_->Release();
    if (inPlaceSite_ != nullptr) inPlaceSite_->Release();
    if (clientSite_ != nullptr) clientSite_->Release();
    ModuleRelease();
}

STDMETHODIMP CPanoviewCtrl::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID__DPanoctl)
        *out = static_cast<IDispatch*>(this);
    else if (iid == IID_IOleObject)
        *out = static_cast<IOleObject*>(this);
    else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceObject)
        *out = static_cast<IOleInPlaceObject*>(this);
    else if (iid == IID_IOleInPlaceActiveObject)
        *out = static_cast<IOleInPlaceActiveObject*>(this);
    else if (iid == IID_IOleControl)
        *out = static_cast<IOleControl*>(this);
    else if (iid == IID_IViewObject || iid == IID_IViewObject2)
        *out = static_cast<IViewObject2*>(this);
    else if (iid == IID_IPersist || iid == IID_IPersistStreamInit)
        *out = static_cast<IPersistStreamInit*>(this);
    else if (iid == IID_IPersistPropertyBag)
        *out = static_cast<IPersistPropertyBag*>(this);
    else if (iid == IID_IProvideClassInfo || iid == IID_IProvideClassInfo2)
        *out = static_cast<IProvideClassInfo2*>(this);
    else if (iid == IID_IConnectionPointContainer)
        *out = static_cast<IConnectionPointContainer*>(this);
    else if (iid == IID_ISpecifyPropertyPages)
        *out = static_cast<ISpecifyPropertyPages*>(this);
    if (*out == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CPanoviewCtrl::AddRef() {
    return ++refs_;
}

STDMETHODIMP_(ULONG) CPanoviewCtrl::Release() {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

bool CPanoviewWnd::OnMessage(wf::Message& m) {
    return owner_->OnWindowMessage(m) || wf::Window::OnMessage(m);
}

bool CPanoviewCtrl::CreateControlWindow(HWND parent, const RECT& rect) {
    return window_.Create(kControlWindowClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, rect,
                          parent, 0, CS_DBLCLKS);
}

bool CPanoviewCtrl::OnWindowMessage(wf::Message& m) {
    switch (m.id) {
        case WM_CREATE:
            m.result = OnCreate();
            return true;
        case WM_DESTROY:
            OnDestroy();
            return false;
        case WM_PAINT:
            OnPaint();
            return true;
        case WM_ERASEBKGND:
            m.result = 1;
            return true;
        case WM_SIZE:
            PlacePanel();
            return false;
        case WM_ACTIVATE:
            // In full screen the control is a top-level window: another
            // window taking the activation is a lost focus, left once this
            // activation change is over.
            if (fullScreen_ && LOWORD(m.wParam) == WA_INACTIVE)
                ::PostMessageA(window_.Handle(), kLeaveFullScreenMessage, 0, 0);
            return false;
        case kLeaveFullScreenMessage:
            if (fullScreen_ && panelCreated_) panel_.LeaveFullScreen();
            return true;
        case WM_MOUSEACTIVATE:
            // A click that activates the control makes it the active one first.
            UIActivate();
            m.result = MA_ACTIVATE;
            return true;
        case WM_SETFOCUS:
            if (panelCreated_) ::SetFocus(panel_.Handle());
            return true;
        case WM_KILLFOCUS: {
            // Focus passed to the panel or a pane stays inside full screen.
            HWND next = reinterpret_cast<HWND>(m.wParam);
            const bool inside =
                next != nullptr && (next == window_.Handle() || ::IsChild(window_.Handle(), next));
            if (fullScreen_ && panelCreated_ && !inside) panel_.LeaveFullScreen();
            return false;
        }
        default:
            return false;
    }
}

LRESULT CPanoviewCtrl::OnCreate() {
    background_.LoadResource(kBackgroundBitmap);
    if (!panel_.Create(window_.Handle())) {
        panelCreated_ = 0;
        // Not -1: the control's window stays, without a panel.
        return LRESULT(uint32_t(kCtrlErrNoSetupPage));
    }
    panelCreated_ = 1;
    // The panel's template is not visible by itself: it is placed over the
    // whole control and shown here, and follows every later size change.
    PlacePanel();
    panel_.Show(SW_SHOW);
    UIActivate();
    return 0;
}

void CPanoviewCtrl::OnDestroy() {
    if (panelCreated_) panel_.ConnectAll(0);
    // The panel marks itself closing, joins its workers and frees its
    // managers as its window goes, before the control's window is gone.
    if (panel_.Handle() != nullptr) panel_.DestroyWindow();
    panelCreated_ = 0;
    background_.Reset();
}

void CPanoviewCtrl::OnPaint() {
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(window_.Handle(), &paint);
    DrawBackground(dc, window_.ClientRect());
    ::EndPaint(window_.Handle(), &paint);
}

void CPanoviewCtrl::DrawBackground(HDC dc, const RECT& bounds) {
    const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    if (background_) {
        HDC source = ::CreateCompatibleDC(dc);
        HGDIOBJ old = ::SelectObject(source, background_.Get());
        const SIZE size = background_.Size();
        ::SetStretchBltMode(dc, COLORONCOLOR);
        ::StretchBlt(dc, bounds.left, bounds.top, width, height, source, 0, 0, size.cx, size.cy,
                     SRCCOPY);
        ::SelectObject(source, old);
        ::DeleteDC(source);
    } else {
        ::FillRect(dc, &bounds, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    }
}

void CPanoviewCtrl::PlacePanel() {
    if (!panelCreated_ || panel_.Handle() == nullptr) return;
    const RECT client = window_.ClientRect();
    const int width = client.right - client.left, height = client.bottom - client.top;
    videoarea::PlaceWindow(panel_.Handle(), 0, 0, width, height);
    // Rounded corners except in full screen; the window owns the region.
    HRGN region = fullScreen_ ? nullptr : ::CreateRoundRectRgn(0, 0, width + 1, height + 1, 20, 20);
    // Without the region change's own redraw, which copies the window's
    // bits as a move would (see PlaceWindow): the panel is painted anew.
    ::SetWindowRgn(panel_.Handle(), region, FALSE);
    ::RedrawWindow(panel_.Handle(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

}  // namespace panoctl
