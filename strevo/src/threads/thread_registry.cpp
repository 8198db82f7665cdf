#include "threads/thread_registry.h"

#include <atomic>
#include <mutex>
#include <new>
#include <string>

#include "platform/thread.h"

namespace strevo {

namespace {

struct ThreadRecord {
    ThreadRecord* Next = nullptr;
    ThreadRecord* Prev = nullptr;
    ThreadHandle Handle = 0;
    std::string Name;
    ThreadFunction Function = nullptr;
    void* Argument = nullptr;
    unsigned long ProcessId = 0;
    std::atomic<int> State{0};  // 0 made, 1 running, 2 finished
    plat::Thread Thread;
};

// A circular list with a head record of its own.
struct RecordList {
    ThreadRecord head;
    RecordList() { head.Next = head.Prev = &head; }
    void Append(ThreadRecord* r) {
        r->Prev = head.Prev;
        r->Next = &head;
        head.Prev->Next = r;
        head.Prev = r;
    }
    ThreadRecord* Find(ThreadHandle h) {
        for (ThreadRecord* r = head.Next; r != &head; r = r->Next) {
            if (r->Handle == h) return r;
        }
        return nullptr;
    }
    int Count() const {
        int n = 0;
        for (const ThreadRecord* r = head.Next; r != &head; r = r->Next) ++n;
        return n;
    }
    static void Unlink(ThreadRecord* r) {
        r->Prev->Next = r->Next;
        r->Next->Prev = r->Prev;
        r->Next = r->Prev = nullptr;
    }
};

struct Registry {
    std::mutex lock;
    RecordList running;
    RecordList finished;
    ThreadHandle nextHandle = 0;
};

Registry& TheRegistry() {
    static Registry* registry = new Registry;  // outlives every thread
    return *registry;
}

void MoveToFinished(ThreadRecord* record) {
    Registry& reg = TheRegistry();
    std::lock_guard<std::mutex> guard(reg.lock);
    // A join may already have taken the record out; it then waits for us.
    if (reg.running.Find(record->Handle) != record) return;
    RecordList::Unlink(record);
    reg.finished.Append(record);
}

void StartRoutine(ThreadRecord* record) {
    record->State = 1;
    record->ProcessId = plat::CurrentProcessId();
    record->Function(record->Argument);
    record->State = 2;
    MoveToFinished(record);
}

}  // namespace

int ThreadRegistry_Create(const char* name, ThreadHandle* holder, void* reserved,
                          ThreadFunction function, void* argument) {
    if (holder == nullptr || name == nullptr || function == nullptr) return kThreadErrNullArg;
    Registry& reg = TheRegistry();
    ThreadRecord* record = new (std::nothrow) ThreadRecord;
    if (record == nullptr) return kThreadErrNoMemory;
    record->Name = name;
    record->Function = function;
    record->Argument = argument;
    {
        // The handle is stored before the thread exists, so a thread that
        // ends at once is still moved to Finished and found by its join.
        std::lock_guard<std::mutex> guard(reg.lock);
        record->Handle = ++reg.nextHandle;
        reg.running.Append(record);
    }
    if (!record->Thread.Start([record] { StartRoutine(record); })) {
        std::lock_guard<std::mutex> guard(reg.lock);
        RecordList::Unlink(record);
        delete record;
        return -1;
    }
    *holder = record->Handle;
    return 0;
}

int ThreadRegistry_Join(ThreadHandle handle) {
    Registry& reg = TheRegistry();
    ThreadRecord* record = nullptr;
    {
        std::lock_guard<std::mutex> guard(reg.lock);
        record = reg.running.Find(handle);
        if (record == nullptr) record = reg.finished.Find(handle);
        if (record == nullptr || handle == 0) return -1;
        RecordList::Unlink(record);
    }
    record->Thread.Join();
    delete record;
    return 0;
}

int ThreadRegistry_RunningCount() {
    std::lock_guard<std::mutex> guard(TheRegistry().lock);
    return TheRegistry().running.Count();
}

int ThreadRegistry_FinishedCount() {
    std::lock_guard<std::mutex> guard(TheRegistry().lock);
    return TheRegistry().finished.Count();
}

int ThreadRegistry_ListOf(ThreadHandle handle) {
    Registry& reg = TheRegistry();
    std::lock_guard<std::mutex> guard(reg.lock);
    if (handle != 0 && reg.running.Find(handle)) return 1;
    if (handle != 0 && reg.finished.Find(handle)) return 2;
    return 0;
}

}  // namespace strevo
