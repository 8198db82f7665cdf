// The one thread of a camera client that runs its reads, one at a time.
// A read is claimed under the lock by the caller, so that a second caller
// finds it busy at once; the job lets the claim go as soon as its records
// are written and before it reports, so that a read started from inside the
// report (or from any event callback holding the handle's lock) is taken
// and runs next, and nobody ever waits for the thread but the destructor.
#pragma once

#include <functional>
#include <mutex>

#include "platform/command_queue.h"
#include "platform/thread.h"

namespace strevo {

class RequestWorker {
public:
    RequestWorker() = default;
    ~RequestWorker();
    RequestWorker(const RequestWorker&) = delete;
    RequestWorker& operator=(const RequestWorker&) = delete;

    // 0 when job was claimed and will run; QX_STRKIT_ERR_BUSY while another
    // is claimed; QX_STRKIT_ERR_THREAD when the thread cannot start.
    int32_t Submit(std::function<void()> job);
    // Called by the running job: the next Submit may claim the worker.
    void Release();
    bool Busy();
    // Waits for the running job and ends the thread.
    void Stop();

private:
    void Run();

    // Guards the claim and the stop. A claimed job is posted under it, so
    // the worker's look at the queue and its letting go of the claim are
    // one step to a caller claiming the next.
    std::mutex lock_;
    plat::CommandQueue<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    plat::Thread thread_;
};

}  // namespace strevo
