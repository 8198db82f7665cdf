// The one way an exported C function reaches the object behind its handle:
// the handle is checked against the library's registry of live objects, one
// function runs on the object, and no exception crosses the boundary; each
// failure becomes the interface's own code.
#pragma once

#include <cstdint>
#include <functional>
#include <new>
#include <utility>

#include "platform/handle_registry.h"

namespace plat {

// The codes an interface answers with when a call cannot reach its object
// or fails on the way.
struct ExportCodes {
    int32_t badHandle;  // NULL, released, foreign or garbage handle
    int32_t noMemory;   // std::bad_alloc
    int32_t fault;      // any other exception
};

// Runs fn (a member function, or a function taking T& first) with args on
// the live object behind handle and returns its result.
template <class T, class H, class Fn, class... Args>
int32_t ExportCall(const HandleRegistry<T>& registry, const ExportCodes& codes, H handle, Fn&& fn,
                   Args&&... args) noexcept {
    try {
        const std::shared_ptr<T> object = registry.Find(handle);
        if (!object) return codes.badHandle;
        return std::invoke(std::forward<Fn>(fn), *object, std::forward<Args>(args)...);
    } catch (const std::bad_alloc&) {
        return codes.noMemory;
    } catch (...) {
        return codes.fault;
    }
}

// The same guard for a function that takes no handle.
template <class Fn, class... Args>
int32_t ExportGuard(const ExportCodes& codes, Fn&& fn, Args&&... args) noexcept {
    try {
        return std::invoke(std::forward<Fn>(fn), std::forward<Args>(args)...);
    } catch (const std::bad_alloc&) {
        return codes.noMemory;
    } catch (...) {
        return codes.fault;
    }
}

// Releases a handle: the bad-handle code when it names no live object (so a
// second release is refused), else the teardown's result (0 when a call
// still in flight will tear the object down as it ends).
template <class T, class H>
int32_t ExportRelease(HandleRegistry<T>& registry, const ExportCodes& codes, H handle) noexcept {
    try {
        int32_t result = 0;
        return registry.Release(handle, &result) ? result : codes.badHandle;
    } catch (const std::bad_alloc&) {
        return codes.noMemory;
    } catch (...) {
        return codes.fault;
    }
}

// The handles of one interface: the registry of its live objects and its
// codes, with the three ways in above. Each library keeps one per kind of
// handle, never destroyed, so that objects still held at exit are not torn
// down while the process or the DLL unloads.
template <class T>
class ExportedHandles {
public:
    ExportedHandles(typename HandleRegistry<T>::Teardown teardown, const ExportCodes& codes)
        : registry_(teardown), codes_(codes) {}

    const ExportCodes& Codes() const { return codes_; }
    HandleRegistry<T>& Registry() { return registry_; }
    // Registers a new object (see HandleRegistry::Add).
    bool Add(T* object) noexcept { return registry_.Add(object); }

    template <class H, class Fn, class... Args>
    int32_t Call(H handle, Fn&& fn, Args&&... args) const noexcept {
        return ExportCall(registry_, codes_, handle, std::forward<Fn>(fn),
                          std::forward<Args>(args)...);
    }
    template <class Fn, class... Args>
    int32_t Guard(Fn&& fn, Args&&... args) const noexcept {
        return ExportGuard(codes_, std::forward<Fn>(fn), std::forward<Args>(args)...);
    }
    template <class H>
    int32_t Release(H handle) noexcept {
        return ExportRelease(registry_, codes_, handle);
    }

private:
    HandleRegistry<T> registry_;
    ExportCodes codes_;
};

}  // namespace plat
