// The live objects of one kind behind the handles a library gives out.
//
// A handle is the object's address, as the interfaces define it, but it is
// only ever looked up by value here and never dereferenced first: a NULL,
// stale (released), foreign (another library's object) or garbage handle
// is simply not found.
//
// Lifetime: the registry and every call in flight share the ownership of an
// object. Release unregisters the handle at once, so later calls and a
// second release find nothing, and it never waits: when no call is in
// flight the object is torn down there and then and the teardown's result
// is returned; otherwise the last call in flight tears it down as it ends.
// A release made while another thread is inside a call on the object, or
// from a callback that runs inside a call on the same object, therefore
// neither uses freed memory nor blocks on the registry.
//
// A handle whose address a later object of the same kind comes to occupy
// names that object: the check keeps calls memory-safe and stops other
// libraries' objects and garbage, it cannot tell two lives of one address
// apart.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

namespace plat {

template <class T>
class HandleRegistry {
public:
    // Tears an object down and frees it; its result is what release reports.
    using Teardown = int32_t (*)(T* object);

    explicit HandleRegistry(Teardown teardown) : teardown_(teardown) {}
    HandleRegistry(const HandleRegistry&) = delete;
    HandleRegistry& operator=(const HandleRegistry&) = delete;

    // Takes ownership of a new object. False (the object torn down) when
    // there is no memory to register it.
    bool Add(T* object) noexcept {
        try {
            // The owner holds nothing until it is in the map, so a failed
            // insertion does not tear the object down twice.
            auto owner = std::make_shared<Owner>(nullptr, teardown_);
            std::lock_guard<std::mutex> hold(mutex_);
            live_.emplace(Key(object), owner).first->second->object = object;
            return true;
        } catch (const std::bad_alloc&) {
            teardown_(object);
            return false;
        }
    }

    // The object behind a handle, kept alive while the result is held;
    // empty when the handle names no live object of this registry.
    template <class H>
    std::shared_ptr<T> Find(H handle) const {
        std::shared_ptr<Owner> owner;
        {
            std::lock_guard<std::mutex> hold(mutex_);
            const auto it = live_.find(Key(handle));
            if (it == live_.end()) return nullptr;
            owner = it->second;
        }
        T* object = owner->object;
        return std::shared_ptr<T>(std::move(owner), object);
    }

    // Unregisters a handle. False when it names no live object (never given
    // out, or released already). Otherwise *result is the teardown's result
    // when it ran here, or 0 when the last call in flight will run it.
    template <class H>
    bool Release(H handle, int32_t* result) {
        std::shared_ptr<Owner> owner;
        {
            std::lock_guard<std::mutex> hold(mutex_);
            const auto it = live_.find(Key(handle));
            if (it == live_.end()) return false;
            owner = std::move(it->second);
            live_.erase(it);
        }
        *result = 0;
        // No new reference can be taken now, so a count of one stays one;
        // the fence orders the other owners' last accesses before ours.
        if (owner.use_count() == 1) {
            std::atomic_thread_fence(std::memory_order_acquire);
            *result = teardown_(std::exchange(owner->object, nullptr));
        }
        return true;
    }

    // How many objects are registered.
    size_t Size() const {
        std::lock_guard<std::mutex> hold(mutex_);
        return live_.size();
    }

private:
    struct Owner {
        Owner(T* o, Teardown t) : object(o), teardown(t) {}
        ~Owner() {
            if (object == nullptr) return;
            try {
                teardown(object);
            } catch (...) {
                // A teardown reports through its result; nothing may leave here.
            }
        }
        Owner(const Owner&) = delete;
        Owner& operator=(const Owner&) = delete;
        T* object;
        Teardown teardown;
    };

    template <class H>
    static std::uintptr_t Key(H handle) {
        return reinterpret_cast<std::uintptr_t>(handle);
    }

    Teardown teardown_;
    mutable std::mutex mutex_;
    std::unordered_map<std::uintptr_t, std::shared_ptr<Owner>> live_;
};

}  // namespace plat
