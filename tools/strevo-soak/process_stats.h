// What the soak run watches for growth: the process's handles (open file
// descriptors elsewhere), threads, committed private memory and processor
// time so far.
#pragma once

#include <cstdint>

namespace soak {

struct ProcessStats {
    long handles = 0;
    // False when the handles were probed (Wine): that count also holds
    // Wine's own short-lived handles and swings by dozens, so it is shown
    // but not held to the growth target.
    bool handlesCounted = true;
    // The process's threads but the workers Wine's Direct3D layer runs for
    // a DirectDraw object: a player keeps that object while its renderer
    // lives, made when its surfaces are made (on a thread of their own, so
    // possibly after the count before the cycles), and the object's memory
    // and handles are counted with the rest. Those workers are in
    // drawWorkers.
    long threads = 0;
    long drawWorkers = 0;
    uint64_t privateBytes = 0;
    // Bytes of the heap the program holds (allocated, not yet freed): the
    // allocator's count (Linux), a walk of the heaps (Windows); 0 when
    // unknown. Unlike the private bytes it leaves out what the allocator
    // keeps for reuse after a free.
    uint64_t heapInUseBytes = 0;
    double cpuSeconds = 0;  // user + kernel
};

ProcessStats ReadProcessStats();

}  // namespace soak
