// The IUnknown part of a COM object with one interface: reference count,
// QueryInterface for IUnknown and that interface, deletion with the last
// reference.
#pragma once

#include <atomic>
#include <new>

#include "control/ole.h"

namespace panoctl {

template <typename Interface>
class ComObject : public Interface {
public:
    explicit ComObject(REFIID iid) : iid_(iid) {}

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (iid != IID_IUnknown && iid != iid_) return E_NOINTERFACE;
        *out = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override {
        ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~ComObject() = default;

private:
    const IID iid_;
    std::atomic<ULONG> refs_{1};
};

// A new T (one reference) asked for iid; the reference is the caller's.
template <typename T>
HRESULT CreateComObject(REFIID iid, void** out) {
    T* object = new (std::nothrow) T();
    if (object == nullptr) return E_OUTOFMEMORY;
    HRESULT hr = object->QueryInterface(iid, out);
    object->Release();
    return hr;
}

}  // namespace panoctl
