/*
 * Hosts one ActiveX control in place. Create resolves the ProgID, creates the object and builds a
 * SiteObject that serves as client site, in-place site and frame; it then sites the control, calls
 * InitNew, activates it in place and fetches IDispatch. Call and PutProperty look a member up by
 * name with GetIDsOfNames and Invoke it. The message pump hands key messages to the object the
 * control registered through SetActiveObject before normal dispatch. The site records the last
 * rectangle the control asked for and how often it asked. Close undoes Create step by step in
 * reverse.
 */
#include "ole_host.h"

#include <atomic>

namespace panohost {

// The container's side for one control: client site, in-place site and
// frame in one object; the window is the host's.
class SiteObject final : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame {
public:
    explicit SiteObject(HWND window) : window_(window) {}

    // Stored without AddRef; Close clears it before releasing the control, so OnPosRectChange
    // never reaches a released object through it.
    void SetControl(IOleInPlaceObject* control) { inPlace_ = control; }
    RECT lastPos{};
    int posChanges = 0;
    // The reference is taken in SetActiveObject and dropped on replacement, by Close through
    // SetActiveObject(nullptr), or in the destructor.
    IOleInPlaceActiveObject* active = nullptr;  // owned reference

    // IUnknown maps to the IOleClientSite base, so every IUnknown query on this object returns the
    // same pointer; IOleWindow resolves through the in-place site and IOleInPlaceUIWindow through
    // the frame. Each successful lookup adds a reference.
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (iid == IID_IUnknown || iid == IID_IOleClientSite)
            *out = static_cast<IOleClientSite*>(this);
        else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite)
            *out = static_cast<IOleInPlaceSite*>(this);
        else if (iid == IID_IOleInPlaceFrame || iid == IID_IOleInPlaceUIWindow)
            *out = static_cast<IOleInPlaceFrame*>(this);
        if (*out == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    // The count starts at 1, the reference held by OleHost's site_ and dropped in Close; the last
    // Release deletes the object.
    STDMETHODIMP_(ULONG) Release() override {
        ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

    // IOleClientSite
    STDMETHODIMP SaveObject() override { return S_OK; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    // No container object: the out pointer is nulled and E_NOINTERFACE reports that none exists.
    STDMETHODIMP GetContainer(IOleContainer** c) override {
        if (c != nullptr) *c = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow
    STDMETHODIMP GetWindow(HWND* hwnd) override {
        if (hwnd == nullptr) return E_POINTER;
        *hwnd = window_;
        return S_OK;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite
    STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnUIActivate() override { return S_OK; }
    // The frame handed out is this object, with a reference added for the caller; there is no
    // document window; position and clip both equal lastPos, which Create sets to the requested
    // rectangle; no accelerator table is offered.
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, LPRECT pos,
                                  LPRECT clip, LPOLEINPLACEFRAMEINFO info) override {
        if (frame != nullptr) {
            *frame = this;
            AddRef();
        }
        if (doc != nullptr) *doc = nullptr;
        if (pos != nullptr) *pos = lastPos;
        if (clip != nullptr) *clip = lastPos;
        if (info != nullptr) {
            info->fMDIApp = FALSE;
            info->hwndFrame = window_;
            info->haccel = nullptr;
            info->cAccelEntries = 0;
        }
        return S_OK;
    }
    STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
    STDMETHODIMP DiscardUndoState() override { return S_OK; }
    STDMETHODIMP DeactivateAndUndo() override { return S_OK; }
    // The control asks for a new place: granted as asked.
    STDMETHODIMP OnPosRectChange(LPCRECT rect) override {
        if (rect == nullptr) return E_POINTER;
        lastPos = *rect;
        ++posChanges;
        if (inPlace_ != nullptr) inPlace_->SetObjectRects(rect, rect);
        return S_OK;
    }

    // IOleInPlaceUIWindow, IOleInPlaceFrame
    STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
    // AddRef comes before Release, so naming the same object twice never drops its last reference.
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) override {
        if (object != nullptr) object->AddRef();
        if (active != nullptr) active->Release();
        active = object;
        return S_OK;
    }
    STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return S_OK; }
    STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    STDMETHODIMP RemoveMenus(HMENU) override { return S_OK; }
    STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
    // The frame has no accelerators of its own; S_FALSE means the key was not used here.
    STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

private:
    // Private so that only Release can delete the object.
    ~SiteObject() {
        if (active != nullptr) active->Release();
    }

    HWND window_;
    IOleInPlaceObject* inPlace_ = nullptr;  // not owned
    std::atomic<ULONG> refs_{1};
};

OleHost::OleHost() = default;

OleHost::~OleHost() {
    Close();
}

// Each step runs only when the previous one succeeded. On failure object_ and site_ stay set and
// are released by Close or the destructor. SetControl comes before SetClientSite, so a position
// change during siting already reaches SetObjectRects.
HRESULT OleHost::Create(const wchar_t* progId, HWND window, const RECT& rect) {
    CLSID clsid{};
    HRESULT hr = ::CLSIDFromProgID(progId, &clsid);
    if (FAILED(hr)) return hr;
    hr = ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                            reinterpret_cast<void**>(&object_));
    if (FAILED(hr)) return hr;
    site_ = new SiteObject(window);
    site_->lastPos = rect;
    IOleInPlaceObject* inPlace = nullptr;
    if (SUCCEEDED(
            object_->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace)))) {
        site_->SetControl(inPlace);
        // Released at once: the site keeps only an unowned pointer, which Close clears first.
        inPlace->Release();  // the control outlives the site's use of it
    }
    hr = object_->SetClientSite(site_);
    IPersistStreamInit* persist = nullptr;
    // Without IPersistStreamInit InitNew is skipped and the result of SetClientSite carries on
    // unchanged.
    if (SUCCEEDED(hr) && SUCCEEDED(object_->QueryInterface(IID_IPersistStreamInit,
                                                           reinterpret_cast<void**>(&persist)))) {
        hr = persist->InitNew();
        persist->Release();
    }
    if (SUCCEEDED(hr))
        hr = object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_, 0, window, &rect);
    if (SUCCEEDED(hr))
        hr = object_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch_));
    return hr;
}

// IDispatch expects arguments last-first, so a reversed copy is passed: script Foo(a, b) becomes
// [b, a]. The copies share any BSTR with args, which the caller still clears.
HRESULT OleHost::Call(const wchar_t* name, const std::vector<VARIANT>& args, VARIANT* result,
                      WORD flags) {
    if (dispatch_ == nullptr) return E_UNEXPECTED;
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
    HRESULT hr = dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) return hr;
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    // No named arguments; an empty list passes a null array with count 0.
    DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, UINT(reversed.size()),
                      0};
    // Starts the result as VT_EMPTY, which is what stays when the member returns nothing.
    if (result != nullptr) ::VariantInit(result);
    UINT argError = 0;
    return dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr,
                             &argError);
}

HRESULT OleHost::PutProperty(const wchar_t* name, const VARIANT& value) {
    if (dispatch_ == nullptr) return E_UNEXPECTED;
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
    HRESULT hr = dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) return hr;
    VARIANT arg = value;
    DISPID put = DISPID_PROPERTYPUT;
    // A property put must name its single argument DISPID_PROPERTYPUT. The argument is a shallow
    // copy, so the caller still owns and clears value; no result, exception or argument error is
    // asked for.
    DISPPARAMS params{&arg, &put, 1, 1};
    return dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params,
                             nullptr, nullptr, nullptr);
}

// Every pointer is nulled after its release, so a second call, as from the destructor, does
// nothing.
void OleHost::Close() {
    if (dispatch_ != nullptr) dispatch_->Release();
    dispatch_ = nullptr;
    if (object_ != nullptr) {
        IOleInPlaceObject* inPlace = nullptr;
        if (SUCCEEDED(object_->QueryInterface(IID_IOleInPlaceObject,
                                              reinterpret_cast<void**>(&inPlace)))) {
            inPlace->InPlaceDeactivate();
            inPlace->Release();
        }
        // The site drops its in-place pointer and its active-object reference before the control
        // is closed and released.
        if (site_ != nullptr) site_->SetControl(nullptr);
        if (site_ != nullptr) site_->SetActiveObject(nullptr, nullptr);
        object_->Close(OLECLOSE_NOSAVE);
        object_->SetClientSite(nullptr);
        object_->Release();
        object_ = nullptr;
    }
    if (site_ != nullptr) site_->Release();
    site_ = nullptr;
}

// Null when there is no control or it offers no IOleInPlaceObject.
HWND OleHost::ControlWindow() const {
    HWND hwnd = nullptr;
    IOleInPlaceObject* inPlace = nullptr;
    if (object_ != nullptr && SUCCEEDED(object_->QueryInterface(
                                  IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace)))) {
        inPlace->GetWindow(&hwnd);
        inPlace->Release();
    }
    return hwnd;
}

IOleInPlaceActiveObject* OleHost::ActiveObject() const {
    return site_ != nullptr ? site_->active : nullptr;
}

void OleHost::PumpMessage(MSG* msg) {
    IOleInPlaceActiveObject* active = ActiveObject();
    const bool key = msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST;
    // Only keyboard messages are offered; S_OK means the control used the key, and it is neither
    // translated nor dispatched.
    if (key && active != nullptr && active->TranslateAccelerator(msg) == S_OK) return;
    ::TranslateMessage(msg);
    ::DispatchMessageW(msg);
}

// Waits up to 20 ms for input, then drains the whole queue before asking done() again, so a
// time-out can overrun by one wait plus message time. The unsigned tick difference stays correct
// across GetTickCount wrap; limitMs 0 returns false unless done() is already true.
bool OleHost::PumpUntil(const std::function<bool()>& done, DWORD limitMs) {
    const DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start >= limitMs) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) PumpMessage(&msg);
    }
    return true;
}

RECT OleHost::LastPosRect() const {
    return site_ != nullptr ? site_->lastPos : RECT{};
}
int OleHost::PosRectChanges() const {
    return site_ != nullptr ? site_->posChanges : 0;
}

VARIANT LongArg(LONG value) {
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

VARIANT BoolArg(bool value) {
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

VARIANT TextArg(const wchar_t* text) {
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_BSTR;
    // Null text still yields VT_BSTR, with a null bstrVal.
    v.bstrVal = text != nullptr ? ::SysAllocString(text) : nullptr;
    return v;
}

// Frees each argument's resources, such as TextArg's BSTR, then empties the vector.
void ClearArgs(std::vector<VARIANT>* args) {
    for (VARIANT& v : *args) ::VariantClear(&v);
    args->clear();
}

}  // namespace panohost
