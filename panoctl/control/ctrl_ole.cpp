// The control in its container: site, verbs, in-place and UI activation,
// extents and keyboard hand-over to the panel.
#include "control/com_module.h"
#include "control/panoview_ctrl.h"
#include "videoarea/window_place.h"

namespace panoctl {

namespace {

// Releases the interface if one is held and nulls the pointer, so a second call releases nothing.
template <typename T>
void ReleaseAndClear(T*& p) {
    if (p != nullptr) p->Release();
    p = nullptr;
}

// The frame and document windows of a site, released on leaving.
struct SiteContext {
    // info.cb must be set before GetWindowContext. ok is false when there is no site or the call
    // fails.
    explicit SiteContext(IOleInPlaceSite* site) {
        info.cb = sizeof(info);
        ok = site != nullptr &&
             SUCCEEDED(site->GetWindowContext(&frame, &document, &pos, &clip, &info));
    }
    // Each temporary SiteContext hands back the frame and document it received.
    ~SiteContext() {
        ReleaseAndClear(frame);
        ReleaseAndClear(document);
    }
    void SetActive(IOleInPlaceActiveObject* active) const {
        // A null active object clears the name as well.
        const wchar_t* name = active != nullptr ? L"Panoctl Control" : nullptr;
        if (frame != nullptr) frame->SetActiveObject(active, name);
        if (document != nullptr) document->SetActiveObject(active, name);
    }

    IOleInPlaceFrame* frame = nullptr;
    IOleInPlaceUIWindow* document = nullptr;
    RECT pos{}, clip{};
    OLEINPLACEFRAMEINFO info{};
    bool ok = false;
};

}  // namespace

STDMETHODIMP CPanoviewCtrl::SetClientSite(IOleClientSite* site) {
    // AddRef comes before Release, so passing in the site already held does not free it in
    // between.
    if (site != nullptr) site->AddRef();
    ReleaseAndClear(clientSite_);
    clientSite_ = site;
    return S_OK;
}

STDMETHODIMP CPanoviewCtrl::GetClientSite(IOleClientSite** site) {
    if (site == nullptr) return E_POINTER;
    *site = clientSite_;
    // With no site held the caller gets null and S_OK.
    if (clientSite_ != nullptr) clientSite_->AddRef();
    return S_OK;
}

STDMETHODIMP CPanoviewCtrl::Close(DWORD) {
    // Deactivation comes first, so the window is already gone when the advise sinks hear of the
    // close.
    InPlaceDeactivate();
    if (adviseHolder_ != nullptr) adviseHolder_->SendOnClose();
    return S_OK;
}

STDMETHODIMP CPanoviewCtrl::DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent,
                                   LPCRECT rect) {
    // A site passed here is adopted only when none is held yet.
    if (site != nullptr && clientSite_ == nullptr) SetClientSite(site);
    switch (verb) {
        // Primary, show and UI-activate all end in UI activation; in-place activation stops short
        // of it.
        case OLEIVERB_PRIMARY:
        case OLEIVERB_SHOW:
        case OLEIVERB_UIACTIVATE:
            return InPlaceActivate(true, parent, rect);
        case OLEIVERB_INPLACEACTIVATE:
            return InPlaceActivate(false, parent, rect);
        case OLEIVERB_HIDE:
            // Hiding leaves the control in-place active, with only its window hidden.
            UIDeactivate();
            if (window_.Handle() != nullptr) window_.Show(SW_HIDE);
            return S_OK;
        case OLEIVERB_PROPERTIES:
            ShowPropertyPages(parent);
            return S_OK;
        default:
            // Unknown negative verbs get E_NOTIMPL; unknown non-negative ones get
            // OLEOBJ_S_INVALIDVERB.
            return verb < 0 ? E_NOTIMPL : OLEOBJ_S_INVALIDVERB;
    }
}

HRESULT CPanoviewCtrl::InPlaceActivate(bool uiActivate, HWND parent, LPCRECT rect) {
    // The first activation gets the in-place site (kept for later calls), asks permission, tells
    // the site and creates the window. Later calls only show the window and, if asked,
    // UI-activate.
    if (!inPlaceActive_) {
        if (clientSite_ == nullptr) return E_UNEXPECTED;
        if (inPlaceSite_ == nullptr &&
            FAILED(clientSite_->QueryInterface(IID_IOleInPlaceSite,
                                               reinterpret_cast<void**>(&inPlaceSite_))))
            return E_NOINTERFACE;
        if (inPlaceSite_->CanInPlaceActivate() != S_OK) return E_FAIL;
        inPlaceSite_->OnInPlaceActivate();
        inPlaceActive_ = true;
        HWND siteWindow = nullptr;
        inPlaceSite_->GetWindow(&siteWindow);
        // The temporary context only supplies the site's position rect and releases its frame and
        // document at once. A rect from the caller takes precedence.
        RECT pos = SiteContext(inPlaceSite_).pos;
        if (rect != nullptr) pos = *rect;
        posRect_ = pos;
        if (window_.Handle() == nullptr &&
            !CreateControlWindow(siteWindow != nullptr ? siteWindow : parent, pos)) {
            // Undoes the activation the site was already told about.
            InPlaceDeactivate();
            return E_FAIL;
        }
    }
    if (window_.Handle() != nullptr) window_.Show(SW_SHOW);
    return uiActivate ? UIActivate() : S_OK;
}

HRESULT CPanoviewCtrl::UIActivate() {
    // Without an in-place site this reports success and does nothing.
    if (uiActive_ || inPlaceSite_ == nullptr) return S_OK;
    uiActive_ = true;
    inPlaceSite_->OnUIActivate();
    SiteContext(inPlaceSite_).SetActive(this);
    // Focus moves only when neither the window nor one of its children has it.
    if (window_.Handle() != nullptr && ::GetFocus() != window_.Handle() &&
        !::IsChild(window_.Handle(), ::GetFocus()))
        ::SetFocus(window_.Handle());
    return S_OK;
}

STDMETHODIMP CPanoviewCtrl::UIDeactivate() {
    if (!uiActive_) return S_OK;
    uiActive_ = false;
    if (inPlaceSite_ != nullptr) {
        // The frame and document drop the control as their active object before the site hears of
        // the UI deactivation.
        SiteContext(inPlaceSite_).SetActive(nullptr);
        inPlaceSite_->OnUIDeactivate(FALSE);
    }
    return S_OK;
}

STDMETHODIMP CPanoviewCtrl::InPlaceDeactivate() {
    // Runs in this order: UI deactivation, window destruction, notice to the site, then release of
    // the site.
    if (!inPlaceActive_) return S_OK;
    UIDeactivate();
    inPlaceActive_ = false;
    if (window_.Handle() != nullptr) window_.DestroyWindow();
    if (inPlaceSite_ != nullptr) inPlaceSite_->OnInPlaceDeactivate();
    ReleaseAndClear(inPlaceSite_);
    return S_OK;
}

STDMETHODIMP CPanoviewCtrl::GetWindow(HWND* hwnd) {
    if (hwnd == nullptr) return E_POINTER;
    *hwnd = window_.Handle();
    // Fails while no window exists.
    return *hwnd != nullptr ? S_OK : E_FAIL;
}

STDMETHODIMP CPanoviewCtrl::SetObjectRects(LPCRECT pos, LPCRECT) {
    if (pos == nullptr) return E_POINTER;
    // The rect is always recorded, but in full screen the window stays where it is. The clip rect
    // is ignored.
    posRect_ = *pos;
    if (window_.Handle() != nullptr && !fullScreen_)
        videoarea::PlaceWindow(window_.Handle(), pos->left, pos->top, pos->right - pos->left,
                               pos->bottom - pos->top);
    return S_OK;
}

STDMETHODIMP CPanoviewCtrl::TranslateAccelerator(LPMSG msg) {
    // Keys go to the panel and its panes first (Esc leaves a pane's full
    // screen, Enter is kept from the page).
    if (msg == nullptr || !panelCreated_ || panel_.Handle() == nullptr) return S_FALSE;
    // A copy is routed so that the container's message stays unchanged.
    MSG routed = *msg;
    // A key aimed at the control's own window (it holds the focus for a
    // moment in full screen) is the panel's too.
    if (routed.hwnd == window_.Handle()) routed.hwnd = panel_.Handle();
    // Only messages for the panel or a window inside it go down the chain.
    if (routed.hwnd != panel_.Handle() && !::IsChild(panel_.Handle(), routed.hwnd)) return S_FALSE;
    return wf::PreTranslateChain(&routed) ? S_OK : S_FALSE;
}

STDMETHODIMP CPanoviewCtrl::EnumVerbs(IEnumOLEVERB** verbs) {
    // The verbs, like the user type below, come from the registry entries for CLSID_Panoctl.
    return ::OleRegEnumVerbs(CLSID_Panoctl, verbs);
}

STDMETHODIMP CPanoviewCtrl::GetUserClassID(CLSID* clsid) {
    if (clsid == nullptr) return E_POINTER;
    *clsid = CLSID_Panoctl;
    return S_OK;
}

STDMETHODIMP CPanoviewCtrl::GetUserType(DWORD form, LPOLESTR* type) {
    return ::OleRegGetUserType(CLSID_Panoctl, form, type);
}

STDMETHODIMP CPanoviewCtrl::SetExtent(DWORD aspect, SIZEL* size) {
    if (size == nullptr) return E_POINTER;
    // Only the content aspect has an extent; SetExtent also marks the control dirty.
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    extent_ = *size;
    dirty_ = true;
    return S_OK;
}

STDMETHODIMP CPanoviewCtrl::GetExtent(DWORD aspect, SIZEL* size) {
    if (size == nullptr) return E_POINTER;
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    *size = extent_;
    return S_OK;
}

STDMETHODIMP CPanoviewCtrl::Advise(IAdviseSink* sink, DWORD* cookie) {
    // The advise holder is created at the first Advise. Before that, Unadvise reports no
    // connection and EnumAdvise fails.
    if (adviseHolder_ == nullptr && FAILED(::CreateOleAdviseHolder(&adviseHolder_)))
        return E_OUTOFMEMORY;
    return adviseHolder_->Advise(sink, cookie);
}

STDMETHODIMP CPanoviewCtrl::Unadvise(DWORD cookie) {
    return adviseHolder_ != nullptr ? adviseHolder_->Unadvise(cookie) : OLE_E_NOCONNECTION;
}

STDMETHODIMP CPanoviewCtrl::EnumAdvise(IEnumSTATDATA** advise) {
    if (advise == nullptr) return E_POINTER;
    *advise = nullptr;
    return adviseHolder_ != nullptr ? adviseHolder_->EnumAdvise(advise) : E_FAIL;
}

STDMETHODIMP CPanoviewCtrl::GetMiscStatus(DWORD, DWORD* status) {
    // The same status is returned for every aspect.
    if (status == nullptr) return E_POINTER;
    *status = kControlMiscStatus;
    return S_OK;
}

STDMETHODIMP CPanoviewCtrl::GetControlInfo(CONTROLINFO* info) {
    if (info == nullptr) return E_POINTER;
    // Reports no mnemonics; cb is left as the caller set it.
    info->hAccel = nullptr;
    info->cAccel = 0;
    info->dwFlags = 0;
    return S_OK;
}

}  // namespace panoctl
