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
    job_ = std::move(job);
    wake_.notify_all();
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
        wake_.notify_all();
    }
    thread_.Join();
}

void RequestWorker::Run() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        wake_.wait(hold, [this] { return stopping_ || job_; });
        if (!job_) return;  // stopping with nothing claimed
        std::function<void()> job = std::move(job_);
        job_ = nullptr;
        hold.unlock();
        job();
        hold.lock();
        // A job that ended without letting go; a claim made meanwhile stays.
        if (!job_) busy_ = false;
        if (stopping_ && !job_) return;
    }
}

}  // namespace strevo
