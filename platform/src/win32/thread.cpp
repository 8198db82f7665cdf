// Thread and process ids of the host.
#include "platform/thread.h"

#include <windows.h>

namespace plat {

unsigned long CurrentThreadId() {
    return GetCurrentThreadId();
}

unsigned long CurrentProcessId() {
    return GetCurrentProcessId();
}

}  // namespace plat
