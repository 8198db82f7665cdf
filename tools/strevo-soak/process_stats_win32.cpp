// Windows: GetProcessHandleCount (or a probe of the handle values), a
// Toolhelp walk of the process's threads, PROCESS_MEMORY_COUNTERS_EX::
// PrivateUsage, a walk of the process's heaps and GetProcessTimes.
#include <windows.h>
// After windows.h:
#include <psapi.h>
#include <tlhelp32.h>

#include <vector>

#include "process_stats.h"

namespace soak {

namespace {

// The module holding the address a thread of this process started at;
// NULL when that is not known.
HMODULE StartModule(DWORD threadId) {
    using QueryThread = LONG(WINAPI*)(HANDLE, int, PVOID, ULONG, PULONG);
    static const auto query = reinterpret_cast<QueryThread>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationThread")));
    constexpr int kThreadStartAddress = 9;
    HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, threadId);
    if (query == nullptr || thread == nullptr) return nullptr;
    void* start = nullptr;
    HMODULE module = nullptr;
    const bool found = query(thread, kThreadStartAddress, &start, sizeof start, nullptr) == 0 &&
                       GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                          static_cast<LPCWSTR>(start), &module);
    CloseHandle(thread);
    return found ? module : nullptr;
}

// Threads of this process, those that started in Wine's Direct3D layer
// (loaded with DirectDraw) apart.
bool CountThreads(ProcessStats* stats) {
    const DWORD self = GetCurrentProcessId();
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    const HMODULE direct3d = GetModuleHandleW(L"wined3d.dll");
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != self) continue;
        const bool drawWorker = direct3d != nullptr && StartModule(entry.th32ThreadID) == direct3d;
        ++(drawWorker ? stats->drawWorkers : stats->threads);
    }
    CloseHandle(snapshot);
    return true;
}

// Where the system does not report PrivateUsage (Wine answers 0): the
// committed private pages, by a walk of the address space.
uint64_t CommittedPrivateBytes() {
    uint64_t total = 0;
    MEMORY_BASIC_INFORMATION region = {};
    const char* at = nullptr;
    while (VirtualQuery(at, &region, sizeof region) == sizeof region) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
        const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
        if (next <= at) break;
        at = next;
    }
    return total;
}

// The blocks the program holds in every heap of the process (the C
// library's among them); each heap is locked while it is walked.
uint64_t HeapBytesInUse() {
    std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 16);
    const DWORD count = GetProcessHeaps(DWORD(heaps.size()), heaps.data());
    if (count == 0 || count > heaps.size()) return 0;
    uint64_t total = 0;
    for (DWORD i = 0; i < count; ++i) {
        if (!HeapLock(heaps[i])) continue;
        PROCESS_HEAP_ENTRY entry = {};
        while (HeapWalk(heaps[i], &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) total += entry.cbData;
        }
        HeapUnlock(heaps[i]);
    }
    return total;
}

// Where the system does not count the handles (Wine answers 0): the handle
// values that name an open object, probed in order. Handle values are
// multiples of four handed out from the bottom, so a long run of unused
// values marks the end of the table.
long ProbeHandles() {
    constexpr uintptr_t kEndAfterUnused = 4096;
    constexpr uintptr_t kLimit = uintptr_t(1) << 24;
    long count = 0;
    uintptr_t unused = 0;
    for (uintptr_t value = 4; value < kLimit && unused < kEndAfterUnused; value += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) {
            ++count;
            unused = 0;
        } else {
            ++unused;
        }
    }
    return count;
}

double Seconds(const FILETIME& t) {
    return double((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
}

}  // namespace

ProcessStats ReadProcessStats() {
    ProcessStats stats;
    HANDLE self = GetCurrentProcess();
    DWORD handles = 0;
    // Wine answers 0: then the handles are probed.
    stats.handlesCounted = GetProcessHandleCount(self, &handles) && handles > 0;
    stats.handles = stats.handlesCounted ? long(handles) : ProbeHandles();
    if (!CountThreads(&stats)) stats.threads = -1;
    PROCESS_MEMORY_COUNTERS_EX memory = {};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(self, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                             sizeof memory)) {
        stats.privateBytes = memory.PrivateUsage;
    }
    if (stats.privateBytes == 0) stats.privateBytes = CommittedPrivateBytes();
    stats.heapInUseBytes = HeapBytesInUse();
    FILETIME created, exited, kernel, user;
    if (GetProcessTimes(self, &created, &exited, &kernel, &user)) {
        stats.cpuSeconds = Seconds(kernel) + Seconds(user);
    }
    return stats;
}

}  // namespace soak
