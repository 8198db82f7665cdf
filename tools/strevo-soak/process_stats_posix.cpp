// Linux: /proc/self (descriptors, the Threads and RssAnon lines of status),
// the allocator's own count and getrusage.
#include <dirent.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>

#include "process_stats.h"

namespace soak {

namespace {

long CountDescriptors() {
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr) return -1;
    // Entries starting with a dot are the directory's own dot entries and are not counted.
    long count = 0;
    while (dirent* entry = readdir(dir)) count += entry->d_name[0] != '.';
    closedir(dir);
    // The walk's own open directory shows up in the listing, so one is taken off; a failed open
    // yields -1.
    return count - 1;  // the descriptor of this walk
}

void ReadStatus(ProcessStats* stats) {
    FILE* status = fopen("/proc/self/status", "r");
    if (status == nullptr) return;
    char line[256];
    while (fgets(line, sizeof line, status) != nullptr) {
        unsigned long value = 0;
        if (sscanf(line, "Threads: %lu", &value) == 1) stats->threads = long(value);
        // The status line gives kilobytes. RssAnon is resident anonymous memory, so pages swapped
        // out are not in it.
        if (sscanf(line, "RssAnon: %lu kB", &value) == 1) stats->privateBytes = value * 1024ull;
    }
    fclose(status);
}

}  // namespace

ProcessStats ReadProcessStats() {
    ProcessStats stats;
    stats.handles = CountDescriptors();
    ReadStatus(&stats);
    const struct mallinfo2 heap = mallinfo2();
    // Small blocks in use plus the large blocks mapped on their own; mallinfo2's size_t fields do
    // not wrap past 2 GiB.
    stats.heapInUseBytes = uint64_t(heap.uordblks) + uint64_t(heap.hblkhd);
    rusage usage = {};
    if (getrusage(RUSAGE_SELF, &usage) == 0) {
        // Seconds and microseconds are summed separately; adding the microsecond parts may pass a
        // million, which the division still handles.
        stats.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return stats;
}

}  // namespace soak
