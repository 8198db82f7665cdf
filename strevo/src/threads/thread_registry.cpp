#include "threads/thread_registry.h"

#include <atomic>
#include <list>
#include <mutex>
#include <new>
#include <string>

#include "platform/thread.h"

namespace strevo {

namespace {

// One named thread. It counts as finished once its function has returned;
// the entry stays until the join, which finds it either way.
struct NamedThread {
    ThreadHandle handle = 0;
    std::string name;
    std::atomic<bool> finished{false};
    plat::Thread thread;
};

struct Registry {
    std::mutex lock;  // the list; never held while a thread is waited for
    std::list<NamedThread> threads;
    ThreadHandle lastHandle = 0;

    std::list<NamedThread>::iterator Find(ThreadHandle handle) {
        for (auto it = threads.begin(); it != threads.end(); ++it) {
            if (it->handle == handle) return it;
        }
        return threads.end();
    }
    int Count(bool finished) {
        std::lock_guard<std::mutex> hold(lock);
        int n = 0;
        for (const NamedThread& t : threads) n += t.finished.load() == finished ? 1 : 0;
        return n;
    }
};

Registry& TheRegistry() {
    static Registry* registry = new Registry;  // outlives every thread
    return *registry;
}

}  // namespace

int ThreadRegistry_Create(const char* name, ThreadHandle* holder, void* reserved,
                          ThreadFunction function, void* argument) {
    if (holder == nullptr || name == nullptr || function == nullptr) return kThreadErrNullArg;
    Registry& reg = TheRegistry();
    NamedThread* entry = nullptr;
    try {
        // The handle exists before the thread does, so a thread that ends at
        // once is still found by its join.
        std::lock_guard<std::mutex> hold(reg.lock);
        entry = &reg.threads.emplace_back();
        entry->handle = ++reg.lastHandle;
        entry->name = name;
    } catch (const std::bad_alloc&) {
        std::lock_guard<std::mutex> hold(reg.lock);
        if (entry != nullptr) reg.threads.erase(reg.Find(entry->handle));
        return kThreadErrNoMemory;
    }
    if (!entry->thread.Start([entry, function, argument] {
            function(argument);
            entry->finished = true;
        })) {
        std::lock_guard<std::mutex> hold(reg.lock);
        reg.threads.erase(reg.Find(entry->handle));
        return -1;
    }
    *holder = entry->handle;
    return 0;
}

int ThreadRegistry_Join(ThreadHandle handle) {
    Registry& reg = TheRegistry();
    std::list<NamedThread> joined;
    {
        std::lock_guard<std::mutex> hold(reg.lock);
        const auto it = reg.Find(handle);
        if (handle == 0 || it == reg.threads.end()) return -1;
        joined.splice(joined.begin(), reg.threads, it);
    }
    joined.front().thread.Join();
    return 0;
}

int ThreadRegistry_RunningCount() {
    return TheRegistry().Count(false);
}

int ThreadRegistry_FinishedCount() {
    return TheRegistry().Count(true);
}

int ThreadRegistry_ListOf(ThreadHandle handle) {
    Registry& reg = TheRegistry();
    std::lock_guard<std::mutex> hold(reg.lock);
    const auto it = reg.Find(handle);
    if (handle == 0 || it == reg.threads.end()) return 0;
    return it->finished.load() ? 2 : 1;
}

}  // namespace strevo
