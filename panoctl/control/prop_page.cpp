// The control's property page "General": a dialog with no controls bound to
// properties, shown by the system's property frame.

#include "control/com_module.h"
#include "control/com_object.h"
#include "control/control_classes.h"
#include "winframe/dialog.h"

namespace panoctl {
namespace {

class CPanoviewPropPage final : public ComObject<IPropertyPage> {
public:
    CPanoviewPropPage() : ComObject(IID_IPropertyPage), page_(kPageTemplate) { ModuleAddRef(); }

    // Adds a reference to the new site before releasing the old one, so passing the same site
    // again keeps it alive; null just drops the held site.
    STDMETHODIMP SetPageSite(IPropertyPageSite* site) override {
        if (site != nullptr) site->AddRef();
        if (site_ != nullptr) site_->Release();
        site_ = site;
        return S_OK;
    }
    // Creates the page dialog modeless inside the frame's window and moves it to the rectangle
    // when one is given; the modal flag is ignored.
    STDMETHODIMP Activate(HWND parent, LPCRECT rect, BOOL) override {
        if (!page_.CreateModeless(parent)) return E_FAIL;
        if (rect != nullptr)
            page_.Move(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
        return S_OK;
    }
    // Only the window goes; the dialog object stays for the next Activate.
    STDMETHODIMP Deactivate() override {
        page_.DestroyWindow();
        return S_OK;
    }
    STDMETHODIMP GetPageInfo(PROPPAGEINFO* info) override;
    STDMETHODIMP SetObjects(ULONG, IUnknown**) override { return S_OK; }
    STDMETHODIMP Show(UINT show) override {
        if (page_.Handle() != nullptr) page_.Show(int(show));
        return S_OK;
    }
    STDMETHODIMP Move(LPCRECT rect) override {
        if (rect == nullptr) return E_POINTER;
        if (page_.Handle() != nullptr)
            page_.Move(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
        return S_OK;
    }
    // Nothing on the page is bound to a property: never dirty.
    STDMETHODIMP IsPageDirty() override { return S_FALSE; }
    STDMETHODIMP Apply() override { return S_OK; }
    STDMETHODIMP Help(LPCOLESTR) override { return E_NOTIMPL; }
    STDMETHODIMP TranslateAccelerator(MSG*) override { return S_FALSE; }

private:
    // Releases any site still held and returns the module reference taken by the constructor.
    ~CPanoviewPropPage() override {
        if (site_ != nullptr) site_->Release();
        ModuleRelease();
    }

    wf::Dialog page_;
    IPropertyPageSite* site_ = nullptr;
};

// Copies a string resource into task memory, which the caller of PROPPAGEINFO frees. Text is cut
// to 127 characters, a missing string yields an empty copy, and null means the allocation failed.
LPOLESTR TaskText(UINT id) {
    wchar_t text[128] = {};
    int length = ::LoadStringW(ModuleInstance(), id, text, 128);
    auto* copy = static_cast<LPOLESTR>(::CoTaskMemAlloc(sizeof(wchar_t) * (length + 1)));
    if (copy != nullptr) {
        ::CopyMemory(copy, text, sizeof(wchar_t) * length);
        copy[length] = 0;
    }
    return copy;
}

// The page's size from its template (dialog units to pixels).
SIZE PageSize() {
    // Used when the probe window cannot be created.
    SIZE size{250, 62};
    wf::Dialog probe(kPageTemplate);
    // A throwaway instance of the template is created and measured, so the size follows the
    // template's dialog units, and is then destroyed.
    if (probe.CreateModeless(::GetDesktopWindow())) {
        RECT r = probe.WindowRect();
        size = SIZE{r.right - r.left, r.bottom - r.top};
        probe.DestroyWindow();
    }
    return size;
}

STDMETHODIMP CPanoviewPropPage::GetPageInfo(PROPPAGEINFO* info) {
    if (info == nullptr) return E_POINTER;
    // Every field is set; the title's task memory passes to the caller.
    info->cb = sizeof(*info);
    info->pszTitle = TaskText(kPageCaptionString);
    info->size = PageSize();
    info->pszDocString = nullptr;
    info->pszHelpFile = nullptr;
    info->dwHelpContext = 0;
    return S_OK;
}

}  // namespace

HRESULT CreatePanoviewPropPage(REFIID iid, void** out) {
    return CreateComObject<CPanoviewPropPage>(iid, out);
}

}  // namespace panoctl
