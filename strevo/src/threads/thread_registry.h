// Named threads that their owner joins by handle: a thin process-wide list
// over plat::Thread. A thread's entry stays until it is joined, running or
// finished, so a thread that has already ended can still be found and
// waited for.
#pragma once

#include <cstdint>

namespace strevo {

// Opaque thread handle; 0 is never a thread.
using ThreadHandle = intptr_t;
using ThreadFunction = int (*)(void* argument);

constexpr int kThreadErrNoMemory = int(0xA1006001);
constexpr int kThreadErrNullArg = int(0xA1006002);

// Starts function(argument) on a new thread registered under name and stores
// its handle in *holder. The handle exists (and is found by a join) before
// the thread runs. 0, kThreadErrNullArg, kThreadErrNoMemory, or -1 when the
// thread cannot be created (no record is left).
int ThreadRegistry_Create(const char* name, ThreadHandle* holder, void* reserved,
                          ThreadFunction function, void* argument);
// Waits for the thread to end and frees its record: 0, or -1 (without
// waiting) when no record has that handle. Never call it on the thread itself.
int ThreadRegistry_Join(ThreadHandle handle);

// Introspection for tests: entries running and finished, and the state of a
// handle's entry (0 none, 1 running, 2 finished).
int ThreadRegistry_RunningCount();
int ThreadRegistry_FinishedCount();
int ThreadRegistry_ListOf(ThreadHandle handle);

}  // namespace strevo
