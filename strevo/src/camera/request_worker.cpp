#include "camera/request_worker.h"

#include "qx_strkit.h"

namespace strevo {

RequestWorker::~RequestWorker() {
    Stop();
}

int32_t RequestWorker::Submit(std::function<void()> job) {
    std::lock_guard<std::mutex> hold(lock_);
    if (stopping_) return QX_STRKIT_ERR_STATE;
    if (busy_) return QX_STRKIT_ERR_BUSY;
    if (!thread_.Joinable() && !thread_.Start([this] { Run(); })) return QX_STRKIT_ERR_THREAD;
    busy_ = true;
    jobs_.Post(std::move(job));
    return 0;
}

void RequestWorker::Release() {
    std::lock_guard<std::mutex> hold(lock_);
    busy_ = false;
}

bool RequestWorker::Busy() {
    std::lock_guard<std::mutex> hold(lock_);
    return busy_;
}

void RequestWorker::Stop() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    jobs_.Wake();
    thread_.Join();
}

// A job claimed before the stop still runs; the thread ends once the stop
// is asked and nothing is claimed.
void RequestWorker::Run() {
    for (;;) {
        for (std::function<void()>& job : jobs_.TakeAll()) {
            job();
            // A job that ended without letting go; a claim made meanwhile stays.
            std::lock_guard<std::mutex> hold(lock_);
            if (!jobs_.Pending()) busy_ = false;
        }
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (stopping_ && !jobs_.Pending()) return;
        }
        jobs_.Wait(plat::kWaitForever);
    }
}

}  // namespace strevo
