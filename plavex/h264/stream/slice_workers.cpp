#include "slice_workers.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <new>

#include "deblock_wavefront.h"
#include "decoder.h"
#include "deferred_deblock.h"
#include "platform/aligned.h"
#include "platform/event.h"
#include "platform/thread.h"
#include "slice_data.h"

namespace h264 {

constexpr int kWorkerCount = 4;

enum class WorkerJob { kSlice, kDeblockRows };

struct SliceWorkers;

struct SliceWorker {
    plat::Event start{true, false};
    plat::Event exit{true, false};
    plat::Event done{true, false};
    plat::Event progress{false, false};  // the deblocking pass moved on
    std::atomic<bool> sleeping{false};   // waits on `progress` for a chunk
    plat::Thread thread;
    SliceWorkers* all = nullptr;
    uint32_t index = 0;
    WorkerJob job = WorkerJob::kSlice;
    H264Decoder* snapshot = nullptr;
    MbContextRecord* ctxBlock = nullptr;
    MbMotionRecord* motionBlock = nullptr;
    uint8_t* spareNal = nullptr;
    bool busy = false;
};

// The deblocking pass (deblock_wavefront.h) on all workers: each takes the
// chunks that are ready; one without a ready chunk sleeps on its progress
// event until another publishes one, and only a sleeper is woken, so a pass
// that keeps pace costs no system call.
struct SliceWorkers {
    SliceWorker worker[kWorkerCount];
    DeblockWavefront wavefront;
    const H264Decoder* passOwner = nullptr;
};

namespace {

template <typename T>
void Rebind(T*& p, const H264Decoder& original, H264Decoder& copy) {
    const auto* from = reinterpret_cast<const uint8_t*>(&original);
    const auto* at = reinterpret_cast<const uint8_t*>(p);
    if (at >= from && at < from + sizeof(H264Decoder))
        p = reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(&copy) + (at - from));
}

// The progress count and the sleeping flag are both sequentially
// consistent: either the publisher sees the flag or the sleeper sees the
// count moved since it looked for a chunk.
void WaitForProgress(SliceWorker& w, uint32_t seen) {
    w.sleeping.store(true);
    if (w.all->wavefront.Progress() == seen) w.progress.Wait(plat::kWaitForever);
    w.sleeping.store(false);
}

void WakeSleepers(SliceWorkers& all) {
    for (SliceWorker& other : all.worker)
        if (other.sleeping.load()) other.progress.Set();
}

void RunDeblockRows(SliceWorker& w) {
    SliceWorkers& all = *w.all;
    const H264Decoder& d = *all.passOwner;
    const DeferredDeblock& dd = *d.deferred;
    uint32_t lowRow = 0;
    for (;;) {
        const uint32_t seen = all.wavefront.Progress();
        DeblockChunk c;
        if (all.wavefront.Claim(&lowRow, &c)) {
            for (uint32_t x = c.from; x < c.to; ++x)
                DeblockDeferredMb(d, dd, &w.snapshot->work, x, c.row);
            all.wavefront.Publish(c);
            WakeSleepers(all);
            continue;
        }
        if (all.wavefront.Finished()) return;
        WaitForProgress(w, seen);
    }
}

// Start (first) or exit: a job handed over before the exit is done.
void RunWorker(SliceWorker& w) {
    plat::Event* startOrExit[2] = {&w.start, &w.exit};
    for (;;) {
        if (plat::WaitAny(startOrExit, 2, plat::kWaitForever) != 0) return;
        w.start.Reset();
        H264Decoder& s = *w.snapshot;
        if (w.job == WorkerJob::kDeblockRows)
            RunDeblockRows(w);
        else if (s.activePps.entropyCodingMode)
            DecodeSliceCabac(s);
        else
            DecodeSliceCavlc(s);
        w.done.Set();
    }
}

// The pending picture's deblocking on all workers (they are idle).
void DeblockOnWorkers(H264Decoder& d) {
    DeferredDeblock& dd = *d.deferred;
    if (!dd.pending) return;
    dd.pending = 0;
    if (!DeferredPassFits(dd)) return;
    SliceWorkers& all = *d.workers;
    all.passOwner = &d;
    if (!all.wavefront.Start(dd.widthMbs, dd.heightMbs)) return;
    for (SliceWorker& w : all.worker) {
        w.job = WorkerJob::kDeblockRows;
        w.busy = true;
        w.start.Set();
    }
    WaitAllSliceWorkers(d);
    for (SliceWorker& w : all.worker) w.job = WorkerJob::kSlice;
}

// A finished worker's macroblocks count for the picture.
void Collect(H264Decoder& d, SliceWorker& w) {
    w.done.Reset();
    d.mbCounter += w.snapshot->mbCounter;
    w.snapshot->mbCounter = 0;
}

// An idle worker, or the first to finish when all are busy.
SliceWorker& AcquireSliceWorker(H264Decoder& d) {
    SliceWorkers& all = *d.workers;
    for (SliceWorker& w : all.worker) {
        if (w.busy) continue;
        w.busy = true;
        return w;
    }
    plat::Event* done[kWorkerCount];
    for (int i = 0; i < kWorkerCount; ++i) done[i] = &all.worker[i].done;
    int i = plat::WaitAny(done, kWorkerCount, plat::kWaitForever);
    if (i < 0) {
        // The wait cannot fail on valid events; fall back to waiting in turn.
        i = 0;
        all.worker[0].done.Wait(plat::kWaitForever);
    }
    Collect(d, all.worker[i]);
    return all.worker[i];
}

void FreeWorker(SliceWorker& w) {
    plat::AlignedFree(w.snapshot);
    plat::AlignedFree(w.ctxBlock);
    plat::AlignedFree(w.motionBlock);
    plat::AlignedFree(w.spareNal);
}

bool AllocateWorker(const H264Decoder& d, SliceWorker& w) {
    const size_t width = size_t(d.maxWidthMbs);
    w.snapshot = static_cast<H264Decoder*>(plat::AlignedCalloc(sizeof(H264Decoder)));
    w.ctxBlock =
        static_cast<MbContextRecord*>(plat::AlignedCalloc(4 * width * sizeof(MbContextRecord)));
    w.motionBlock =
        static_cast<MbMotionRecord*>(plat::AlignedCalloc(4 * width * sizeof(MbMotionRecord)));
    w.spareNal = static_cast<uint8_t*>(plat::AlignedCalloc(d.scan.br.capacity));
    return w.snapshot && w.ctxBlock && w.motionBlock && w.spareNal;
}

}  // namespace

void RebindInstance(H264Decoder& copy, const H264Decoder& original, MbContextRecord* ctxBlock,
                    MbMotionRecord* motionBlock, int32_t width) {
    Rebind(copy.mbWork, original, copy);
    for (int i = 0; i < 5; ++i) {
        Rebind(copy.nb.ctx[i], original, copy);
        Rebind(copy.nb.motion[i], original, copy);
    }
    Rebind(copy.curPic, original, copy);
    for (auto& list : copy.refList)
        for (PictureDescriptor*& p : list) Rebind(p, original, copy);
    Rebind(copy.userData.payload, original, copy);
    for (int i = 0; i < 4; ++i) {
        copy.ctxRows[i] = ctxBlock + i * width;
        copy.motionRows[i] = motionBlock + i * width;
    }
}

bool CreateSliceWorkers(H264Decoder& d) {
    d.deferred = CreateDeferredDeblock(uint32_t(d.maxWidthMbs) * uint32_t(d.maxHeightMbs));
    d.workers = new (std::nothrow) SliceWorkers;
    if (!d.deferred || !d.workers) return false;
    // Any picture the deferred records hold: as many rows as macroblocks.
    if (!d.workers->wavefront.Allocate(d.deferred->capacity)) return false;
    for (uint32_t i = 0; i < kWorkerCount; ++i) {
        SliceWorker& w = d.workers->worker[i];
        w.all = d.workers;
        w.index = i;
        if (!AllocateWorker(d, w)) return false;
        SliceWorker* self = &w;
        if (!w.thread.Start([self] { RunWorker(*self); })) return false;
    }
    return true;
}

void DestroySliceWorkers(H264Decoder& d) {
    if (d.workers) {
        WaitAllSliceWorkers(d);
        for (SliceWorker& w : d.workers->worker) {
            w.exit.Set();
            w.thread.Join();
            FreeWorker(w);
        }
        delete d.workers;
        d.workers = nullptr;
    }
    DestroyDeferredDeblock(d.deferred);
    d.deferred = nullptr;
}

void DispatchSlice(H264Decoder& d) {
    SliceWorker& w = AcquireSliceWorker(d);
    H264Decoder& s = *w.snapshot;
    std::memcpy(static_cast<void*>(&s), &d, sizeof(H264Decoder));
    RebindInstance(s, d, w.ctxBlock, w.motionBlock, d.maxWidthMbs);
    s.workers = nullptr;
    s.deferDeblock = 1;
    s.mbCounter = 0;
    s.sliceSerial = NoteDeferredSlice(d);
    // The snapshot keeps the buffer that holds the slice; the instance
    // collects on in the worker's spare one.
    uint8_t* slice = const_cast<uint8_t*>(d.scan.br.data);
    d.scan.br.data = w.spareNal;
    w.spareNal = slice;
    w.start.Set();
}

void WaitAllSliceWorkers(H264Decoder& d) {
    if (!d.workers) return;
    for (SliceWorker& w : d.workers->worker) {
        if (!w.busy) continue;
        w.done.Wait(plat::kWaitForever);
        Collect(d, w);
        w.busy = false;
    }
}

void FinishWorkerSlices(H264Decoder& d) {
    if (!d.workers) return;
    WaitAllSliceWorkers(d);
    DeblockOnWorkers(d);
}

}  // namespace h264
