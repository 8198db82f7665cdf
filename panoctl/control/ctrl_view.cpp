// Drawing for the container, persistence (a version word and nothing
// else), class information, the event connection point and property pages.
#include "control/panoview_ctrl.h"
#include "control/type_library.h"

namespace panoctl {
namespace {

// Persistence version 1.0, as the class library's stock exchange writes it.
constexpr DWORD kPersistVersion = 0x00010000;

}  // namespace

STDMETHODIMP CPanoviewCtrl::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc,
                                 LPCRECTL bounds, LPCRECTL, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR),
                                 ULONG_PTR) {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (dc == nullptr) return E_INVALIDARG;
    // Without a window a 320 by 240 rect is used, and bounds from the caller replace it.
    RECT rect = window_.Handle() != nullptr ? window_.ClientRect() : RECT{0, 0, 320, 240};
    if (bounds != nullptr) rect = RECT{bounds->left, bounds->top, bounds->right, bounds->bottom};
    DrawBackground(dc, rect);
    return S_OK;
}

STDMETHODIMP CPanoviewCtrl::SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) {
    // AddRef comes before Release, as in SetClientSite.
    if (sink != nullptr) sink->AddRef();
    if (viewSink_ != nullptr) viewSink_->Release();
    viewSink_ = sink;
    viewAspects_ = aspects;
    viewFlags_ = flags;
    return S_OK;
}

STDMETHODIMP CPanoviewCtrl::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) {
    if (aspects != nullptr) *aspects = viewAspects_;
    if (flags != nullptr) *flags = viewFlags_;
    if (sink != nullptr) {
        *sink = viewSink_;
        if (viewSink_ != nullptr) viewSink_->AddRef();
    }
    return S_OK;
}

STDMETHODIMP CPanoviewCtrl::GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size) {
    // lindex and the target device are ignored, so one extent serves every request.
    return GetExtent(aspect, size);
}

void CPanoviewCtrl::ViewChanged() {
    // An lindex of -1 means the whole view.
    if (viewSink_ != nullptr) viewSink_->OnViewChange(DVASPECT_CONTENT, -1);
}

STDMETHODIMP CPanoviewCtrl::GetClassID(CLSID* clsid) {
    if (clsid == nullptr) return E_POINTER;
    *clsid = CLSID_Panoctl;
    return S_OK;
}

STDMETHODIMP CPanoviewCtrl::Load(IStream* stream) {
    if (stream == nullptr) return E_POINTER;
    DWORD version = 0;
    ULONG read = 0;
    // Only a version word is stored, so nothing else is read.
    HRESULT hr = stream->Read(&version, sizeof(version), &read);
    if (FAILED(hr)) return hr;
    // An empty stream is a new control; a later major version is not ours.
    if (read == sizeof(version) && (version >> 16) > (kPersistVersion >> 16)) return E_FAIL;
    // Loading clears the dirty flag.
    dirty_ = false;
    return S_OK;
}

STDMETHODIMP CPanoviewCtrl::Save(IStream* stream, BOOL clearDirty) {
    if (stream == nullptr) return E_POINTER;
    // Writes exactly the 4 bytes that GetSizeMax reports.
    HRESULT hr = stream->Write(&kPersistVersion, sizeof(kPersistVersion), nullptr);
    if (SUCCEEDED(hr) && clearDirty) dirty_ = false;
    return hr;
}

STDMETHODIMP CPanoviewCtrl::GetSizeMax(ULARGE_INTEGER* size) {
    if (size == nullptr) return E_POINTER;
    size->QuadPart = sizeof(kPersistVersion);
    return S_OK;
}

// Property bags carry nothing: loading only checks the pointer, and saving only clears the dirty
// flag.
STDMETHODIMP CPanoviewCtrl::Load(IPropertyBag* bag, IErrorLog*) {
    return bag != nullptr ? S_OK : E_POINTER;
}

STDMETHODIMP CPanoviewCtrl::Save(IPropertyBag* bag, BOOL clearDirty, BOOL) {
    if (bag == nullptr) return E_POINTER;
    if (clearDirty) dirty_ = false;
    return S_OK;
}

STDMETHODIMP CPanoviewCtrl::GetClassInfo(ITypeInfo** info) {
    return LoadModuleTypeInfo(CLSID_Panoctl, info);
}

STDMETHODIMP CPanoviewCtrl::GetGUID(DWORD kind, GUID* guid) {
    if (guid == nullptr) return E_POINTER;
    // Only the default source dispinterface is answered.
    if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
    *guid = DIID__DPanoctlEvents;
    return S_OK;
}

STDMETHODIMP CPanoviewCtrl::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
    if (point == nullptr) return E_POINTER;
    *point = nullptr;
    // The single connection point serves only the events dispinterface, and the caller gets a
    // reference of its own.
    if (iid != DIID__DPanoctlEvents || events_ == nullptr) return CONNECT_E_NOCONNECTION;
    *point = events_;
    events_->AddRef();
    return S_OK;
}

STDMETHODIMP CPanoviewCtrl::GetPages(CAUUID* pages) {
    if (pages == nullptr) return E_POINTER;
    // The caller frees pElems with CoTaskMemFree. On failure the count is 0.
    pages->pElems = static_cast<GUID*>(::CoTaskMemAlloc(sizeof(GUID)));
    if (pages->pElems == nullptr) {
        pages->cElems = 0;
        return E_OUTOFMEMORY;
    }
    pages->cElems = 1;
    pages->pElems[0] = CLSID_PanoviewPropPage;
    return S_OK;
}

void CPanoviewCtrl::ShowPropertyPages(HWND parent) {
    // The frame shows this control's one page, owned by the given parent or else by the control's
    // window. Its result is ignored.
    IUnknown* self = static_cast<IDispatch*>(this);
    CLSID page = CLSID_PanoviewPropPage;
    ::OleCreatePropertyFrame(parent != nullptr ? parent : window_.Handle(), 0, 0,
                             L"Panoctl Control", 1, &self, 1, &page, LOCALE_USER_DEFAULT, 0,
                             nullptr);
}

}  // namespace panoctl
