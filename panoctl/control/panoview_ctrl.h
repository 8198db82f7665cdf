// The live-view ActiveX control: a COM object with the interfaces a
// container needs to create, site, in-place activate, draw, persist and
// script it, and a window that owns the live panel. The automation methods
// forward to the panel; the control itself sizes its set-up pages, handles
// full screen and its position in the container, and launches programs.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "control/control_classes.h"
#include "control/dispatch_table.h"
#include "control/ole.h"
#include "panel/live_panel_dlg.h"
#include "winframe/gdi.h"
#include "winframe/window.h"

namespace panoctl {

// The window class CreateControlWindow passes to window_.Create, together with CS_DBLCLKS so the
// window receives double-click messages.
constexpr char kControlWindowClass[] = "PanoviewCtrlWindow";
// Size in bytes of snapshot_, allocated once by the constructor as a zero-filled buffer.
constexpr size_t kSnapshotCapacity = 0xF0006C;
// Posted to the control's window to leave full screen after a lost
// activation.
constexpr UINT kLeaveFullScreenMessage = WM_APP + 0x26;

// Declared ahead because the window keeps a pointer back to its control.
class CPanoviewCtrl;

// The control's window: its messages go to the control.
class CPanoviewWnd : public wf::Window {
public:
    // The owner carries no reference: the control holds this window as its member window_, so the
    // owner outlives it.
    explicit CPanoviewWnd(CPanoviewCtrl* owner) : owner_(owner) {}

protected:
    // Offers each message to the owner's OnWindowMessage first; only when that returns false does
    // the base window handle it, so true from the owner both sets the result and skips the default
    // handling.
    bool OnMessage(wf::Message& m) override;

private:
    CPanoviewCtrl* owner_;
};

// One C++ object serves every interface: QueryInterface returns the matching base by static_cast,
// and all of them share the count refs_. IUnknown, IDispatch and the dispatch interface's own id
// all map to the IDispatch base, and IOleWindow maps to IOleInPlaceObject. The panel is built with
// this object as its host, so it reports back through the private CLivePanelHost overrides.
class CPanoviewCtrl final : public IDispatch,
                            public IOleObject,
                            public IOleInPlaceObject,
                            public IOleInPlaceActiveObject,
                            public IOleControl,
                            public IViewObject2,
                            public IPersistStreamInit,
                            public IPersistPropertyBag,
                            public IProvideClassInfo2,
                            public IConnectionPointContainer,
                            public ISpecifyPropertyPages,
                            private CLivePanelHost {
public:
    // Takes a module reference, returned by the destructor, and creates the event connection
    // point; the point's pointer to the control carries no reference, so it cannot keep the
    // control alive.
    CPanoviewCtrl();

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    // Deletes the object when the count reaches zero and returns the remaining count, 0 after the
    // last release.
    STDMETHODIMP_(ULONG) Release() override;

    // IDispatch
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid,
                               DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                        VARIANT* result, EXCEPINFO* exception, UINT* argError) override;

    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* site) override;
    STDMETHODIMP GetClientSite(IOleClientSite** site) override;
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP Close(DWORD saveOption) override;
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    STDMETHODIMP DoVerb(LONG verb, LPMSG msg, IOleClientSite* site, LONG index, HWND parent,
                        LPCRECT rect) override;
    STDMETHODIMP EnumVerbs(IEnumOLEVERB** verbs) override;
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* clsid) override;
    STDMETHODIMP GetUserType(DWORD form, LPOLESTR* type) override;
    STDMETHODIMP SetExtent(DWORD aspect, SIZEL* size) override;
    STDMETHODIMP GetExtent(DWORD aspect, SIZEL* size) override;
    STDMETHODIMP Advise(IAdviseSink* sink, DWORD* cookie) override;
    STDMETHODIMP Unadvise(DWORD cookie) override;
    STDMETHODIMP EnumAdvise(IEnumSTATDATA** advise) override;
    STDMETHODIMP GetMiscStatus(DWORD aspect, DWORD* status) override;
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleWindow, IOleInPlaceObject, IOleInPlaceActiveObject
    STDMETHODIMP GetWindow(HWND* hwnd) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP InPlaceDeactivate() override;
    STDMETHODIMP UIDeactivate() override;
    STDMETHODIMP SetObjectRects(LPCRECT pos, LPCRECT clip) override;
    STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }
    STDMETHODIMP TranslateAccelerator(LPMSG msg) override;
    STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }

    // IOleControl
    STDMETHODIMP GetControlInfo(CONTROLINFO* info) override;
    STDMETHODIMP OnMnemonic(MSG*) override { return E_NOTIMPL; }
    STDMETHODIMP OnAmbientPropertyChange(DISPID) override { return S_OK; }
    STDMETHODIMP FreezeEvents(BOOL) override { return S_OK; }

    // IViewObject2
    STDMETHODIMP Draw(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* device,
                      HDC targetDc, HDC dc, LPCRECTL bounds, LPCRECTL window,
                      BOOL(STDMETHODCALLTYPE* cont)(ULONG_PTR), ULONG_PTR contArg) override;
    STDMETHODIMP GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unfreeze(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override;
    STDMETHODIMP GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override;
    STDMETHODIMP GetExtent(DWORD aspect, LONG index, DVTARGETDEVICE* device, LPSIZEL size) override;

    // IPersist, IPersistStreamInit, IPersistPropertyBag
    STDMETHODIMP GetClassID(CLSID* clsid) override;
    STDMETHODIMP IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
    STDMETHODIMP Load(IStream* stream) override;
    STDMETHODIMP Save(IStream* stream, BOOL clearDirty) override;
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override;
    STDMETHODIMP InitNew() override { return S_OK; }
    STDMETHODIMP Load(IPropertyBag* bag, IErrorLog* log) override;
    STDMETHODIMP Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAll) override;

    // IProvideClassInfo2
    STDMETHODIMP GetClassInfo(ITypeInfo** info) override;
    STDMETHODIMP GetGUID(DWORD kind, GUID* guid) override;

    // IConnectionPointContainer
    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
    STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

    // ISpecifyPropertyPages
    STDMETHODIMP GetPages(CAUUID* pages) override;

    // From the control's window.
    bool OnWindowMessage(wf::Message& m);

private:
    // Private so that only Release destroys the object. Destroying the window first runs
    // OnDestroy, which tears the panel down, before the event point and each held container
    // interface are released and the module reference is returned.
    ~CPanoviewCtrl();

    // CLivePanelHost
    void OnPanelLeaveFullScreen() override;
    void OnPanelSnapshot() override;

    // Automation members (the dispatch table's names).
    HRESULT CallMember(const DispMember& member, std::vector<DispArg>& args, WORD flags,
                       VARIANT* result);
    bool ForwardToPanel(DISPID id, const std::vector<DispArg>& args, int32_t* value);
    bool CallOwnMember(DISPID id, const std::vector<DispArg>& args, int32_t* value);
    HRESULT PutUrl(const std::string& url);
    void InvalidateWnd();
    int32_t OpenSetPage(int32_t tag);
    int32_t OpenPage(int32_t tag);
    int32_t ClosePage();
    void Snapshot();
    void SetWndPos(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void FullScreen();
    int32_t SetUrl(const std::string& url, int32_t port, int32_t channel);
    void AllWndControl();
    int32_t AllRecord(int32_t type);
    void SendCfgData(const std::vector<DispArg>& args);
    void AboutBox();

    // In-place activation and the window.
    HRESULT InPlaceActivate(bool uiActivate, HWND parent, LPCRECT rect);
    HRESULT UIActivate();
    bool CreateControlWindow(HWND parent, const RECT& rect);
    // Loads the background, creates the panel inside the control's window, places and shows it,
    // and makes the control UI-active; if the panel cannot be made, panelCreated_ stays 0 and
    // kCtrlErrNoSetupPage becomes the WM_CREATE result.
    LRESULT OnCreate();
    // Disconnects the panel if it was created, destroys its window and frees the background,
    // leaving panelCreated_ 0 so later size and focus messages skip the panel.
    void OnDestroy();
    void OnPaint();
    // Draws only the background: the panel is a window of its own, placed
    // by PlacePanel whenever the control's size or full screen changes,
    // never from a drawing (a container may draw into any device).
    void DrawBackground(HDC dc, const RECT& bounds);
    // Called on every WM_SIZE, and does nothing until OnCreate has made the panel. It sizes the
    // panel to the whole client area: for example, 320 by 240 gives a region from (0,0) to
    // (321,241) with 20-pixel corner ellipses.
    void PlacePanel();
    void ShowPropertyPages(HWND parent);
    void ViewChanged();

    // The control's rectangle in its container and asking for a new one.
    RECT ContainerRect() const { return posRect_; }
    void SetContainerRect(const RECT& rect);
    void MoveParent(const RECT& rect, int extraHeight);

    // Starts at 1: the creating call holds the first reference.
    std::atomic<ULONG> refs_{1};

    // Live-view state.
    CLivePanelDlg panel_;
    // Empty until OnCreate loads it, and empty again after OnDestroy; while it is empty,
    // DrawBackground fills with black instead of stretching the bitmap.
    wf::Bitmap background_;
    int setupOpen_ = 0;
    // 1 only between a successful panel creation in OnCreate and OnDestroy; the window's message
    // handlers and PlacePanel check it before touching the panel.
    int panelCreated_ = 0;
    int lastWidth_ = 0;
    int lastHeight_ = 0;
    RECT restoreRect_{};
    std::vector<uint8_t> snapshot_;
    // Non-zero while in full screen: PlacePanel then sets no region, and losing activation, or
    // losing focus to a window outside the control's, leaves full screen.
    int fullScreen_ = 0;
    HWND fullScreenParent_ = nullptr;
    int recordAll_ = 1;
    int connectAll_ = 1;
    int currentPage_ = 0;
    std::string url_;

    // Container relations.
    CPanoviewWnd window_;
    // Each of these four container pointers, when set, carries a reference that the destructor
    // releases.
    IOleClientSite* clientSite_ = nullptr;
    IOleInPlaceSite* inPlaceSite_ = nullptr;
    IOleAdviseHolder* adviseHolder_ = nullptr;
    IAdviseSink* viewSink_ = nullptr;
    DWORD viewAspects_ = 0;
    DWORD viewFlags_ = 0;
    // Created by the constructor and released by the destructor, after the window is gone.
    IConnectionPoint* events_ = nullptr;
    SIZEL extent_{8467, 6350};  // 320 x 240 pixels at 96 dpi, in 0.01 mm
    RECT posRect_{};
    bool inPlaceActive_ = false;
    bool uiActive_ = false;
    bool dirty_ = false;
};

}  // namespace panoctl
