/*
 * Implements the control's connection point. Advise asks each sink for the point's interface,
 * falling back to IDispatch, and keeps the reference that query returns under a fresh cookie;
 * Unadvise or the destructor releases it. The container pointer is stored without a reference of
 * its own.
 */
#include "control/event_point.h"

#include <map>

#include "control/com_object.h"

namespace panoctl {
namespace {

class EventPoint final : public ComObject<IConnectionPoint> {
public:
    EventPoint(IConnectionPointContainer* container, REFIID iid)
        : ComObject(IID_IConnectionPoint), container_(container), iid_(iid) {}

    STDMETHODIMP GetConnectionInterface(IID* iid) override {
        if (iid == nullptr) return E_POINTER;
        *iid = iid_;
        return S_OK;
    }
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** out) override {
        if (out == nullptr) return E_POINTER;
        *out = container_;
        // The caller receives a reference; the point itself holds none on its container.
        container_->AddRef();
        return S_OK;
    }
    STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override {
        if (sink == nullptr || cookie == nullptr) return E_POINTER;
        IUnknown* events = nullptr;
        if (FAILED(sink->QueryInterface(iid_, reinterpret_cast<void**>(&events))) &&
            FAILED(sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&events))))
            return CONNECT_E_CANNOTCONNECT;
        *cookie = ++lastCookie_;
        // Cookies start at 1 and grow by one per Advise: the first sink gets 1, the second 2.
        sinks_[*cookie] = events;
        return S_OK;
    }
    STDMETHODIMP Unadvise(DWORD cookie) override {
        auto it = sinks_.find(cookie);
        if (it == sinks_.end()) return CONNECT_E_NOCONNECTION;
        // Unadvise with an unknown or already used cookie changes nothing.
        it->second->Release();
        sinks_.erase(it);
        return S_OK;
    }
    STDMETHODIMP EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

private:
    ~EventPoint() override {
        for (auto& entry : sinks_) entry.second->Release();
    }

    IConnectionPointContainer* container_;
    IID iid_;
    DWORD lastCookie_ = 0;
    std::map<DWORD, IUnknown*> sinks_;
};

}  // namespace

IConnectionPoint* MakeEventPoint(IConnectionPointContainer* container, REFIID iid) {
    return new EventPoint(container, iid);
}

}  // namespace panoctl
