// Thread and process ids of the host.
#include "platform/thread.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace plat {

unsigned long CurrentThreadId() {
    return static_cast<unsigned long>(::syscall(SYS_gettid));
}

unsigned long CurrentProcessId() {
    return static_cast<unsigned long>(::getpid());
}

}  // namespace plat
