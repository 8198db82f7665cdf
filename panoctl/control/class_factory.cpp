#include "control/class_factory.h"

#include <atomic>

#include "control/com_module.h"
#include "control/control_classes.h"

namespace panoctl {
namespace {

class ClassFactory final : public IClassFactory {
public:
    explicit ClassFactory(CreateInstanceFn create) : create_(create) { ModuleAddRef(); }

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *out = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override {
        ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        return create_(iid, out);
    }
    STDMETHODIMP LockServer(BOOL lock) override {
        if (lock)
            ModuleAddRef();
        else
            ModuleRelease();
        return S_OK;
    }

private:
    ~ClassFactory() { ModuleRelease(); }

    CreateInstanceFn create_;
    std::atomic<ULONG> refs_{1};
};

}  // namespace

IClassFactory* MakeClassFactory(REFCLSID clsid) {
    CreateInstanceFn create = FindClassCreator(clsid);
    return create != nullptr ? new ClassFactory(create) : nullptr;
}

}  // namespace panoctl
