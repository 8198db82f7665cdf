/*
 * Wraps each served class's creator in an IClassFactory; every factory counts as a module user
 * from construction to its last Release, so the module stays loaded while one lives.
 */
#include "control/class_factory.h"

#include "control/com_module.h"
#include "control/com_object.h"
#include "control/control_classes.h"

namespace panoctl {
namespace {

class ClassFactory final : public ComObject<IClassFactory> {
public:
    explicit ClassFactory(CreateInstanceFn create) : ComObject(IID_IClassFactory), create_(create) {
        ModuleAddRef();
    }

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        // Aggregation is refused, so a creator is only ever asked for a standalone object.
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        return create_(iid, out);
    }
    // Locks add to the same module count as live objects and factories.
    STDMETHODIMP LockServer(BOOL lock) override {
        if (lock)
            ModuleAddRef();
        else
            ModuleRelease();
        return S_OK;
    }

private:
    ~ClassFactory() override { ModuleRelease(); }

    CreateInstanceFn create_;
};

}  // namespace

IClassFactory* MakeClassFactory(REFCLSID clsid) {
    CreateInstanceFn create = FindClassCreator(clsid);
    return create != nullptr ? new ClassFactory(create) : nullptr;
}

}  // namespace panoctl
