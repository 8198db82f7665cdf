#include "slice_workers.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <new>

#include "deblock_wavefront.h"
#include "decoder.h"
#include "deferred_deblock.h"
#include "platform/aligned.h"
#include "platform/clock.h"
#include "platform/event.h"
#include "platform/thread.h"
#include "slice_data.h"
#include "worker_wait.h"

namespace h264 {

constexpr int kWorkerCount = 4;

struct SliceWorkers;

struct SliceWorker {
    plat::Event wake{false, false};       // something changed while it slept
    std::atomic<bool> sliceReady{false};  // a slice was handed over
    std::atomic<bool> finished{false};    // the slice handed over is decoded
    std::atomic<bool> exit{false};
    std::atomic<bool> sleeping{false};
    plat::Thread thread;
    SliceWorkers* all = nullptr;
    H264Decoder* snapshot = nullptr;
    MbWorkBuffer* deblockWork = nullptr;  // not the snapshot's: that is rewritten
    MbContextRecord* ctxBlock = nullptr;
    MbMotionRecord* motionBlock = nullptr;
    uint8_t* spareNal = nullptr;
    uint32_t lowRow = 0;  // first row of the pass not yet filtered
    uint32_t passSeen = 0;
    bool busy = false;
};

// The workers and the deblocking pass of the pending picture, which starts
// with the picture's first slice: a worker without a slice takes the chunks
// that are ready (deblock_wavefront.h). A worker that finds nothing to do
// spins a little, then sleeps; every change that can give it work moves
// `signal` on and wakes only the sleepers, so a pass that keeps pace costs
// no system call. The calling thread waits for a slice or the pass the
// same way, on its own event.
struct SliceWorkers {
    SliceWorker worker[kWorkerCount];
    DeblockWavefront wavefront;
    std::atomic<uint32_t> signal{0};
    std::atomic<bool> passOn{false};            // the pending picture's pass may be taken
    std::atomic<bool> allReconstructed{false};  // its slices have all ended
    std::atomic<uint32_t> passSerial{0};
    std::atomic<uint32_t> inPass{0};  // workers between looking at passOn and leaving
    plat::Event callerWake{false, false};
    std::atomic<bool> callerSleeping{false};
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

// The signal and the sleeping flags are sequentially consistent: either
// the signaller sees the flag or the sleeper sees the signal moved since it
// looked for work.
void WakeSleepers(SliceWorkers& all) {
    all.signal.fetch_add(1);
    for (SliceWorker& other : all.worker)
        if (other.sleeping.load()) other.wake.Set();
}

// A chunk filtered or a row reconstructed readies a chunk or two, which the
// caller and one woken worker can take: waking more would cost the caller,
// often the worker that holds the picture's longest slice, a system call
// per sleeper. A worker that stays asleep misses nothing, since the awake
// ones look again after every change.
void WakeOneSleeper(SliceWorkers& all) {
    all.signal.fetch_add(1);
    for (SliceWorker& other : all.worker) {
        if (!other.sleeping.load()) continue;
        other.wake.Set();
        return;
    }
}

void Sleep(SliceWorker& w, uint32_t seen) {
    SliceWorkers& all = *w.all;
    if (SpinUntil([&] { return all.signal.load(std::memory_order_relaxed) != seen; })) return;
    w.sleeping.store(true);
    if (all.signal.load() == seen) w.wake.Wait(plat::kWaitForever);
    w.sleeping.store(false);
}

void WakeCaller(SliceWorkers& all) {
    if (all.callerSleeping.load()) all.callerWake.Set();
}

template <typename Ready>
void CallerWaitUntil(SliceWorkers& all, Ready ready) {
    if (SpinUntil(ready)) return;
    all.callerSleeping.store(true);
    while (!ready()) all.callerWake.Wait(plat::kWaitForever);
    all.callerSleeping.store(false);
}

void NoteReconstructed(void* arg) {
    WakeOneSleeper(*static_cast<SliceWorkers*>(arg));
}

bool ChunkReconstructed(const void* arg, const DeblockChunk& c) {
    const auto& all = *static_cast<const SliceWorkers*>(arg);
    if (all.allReconstructed.load(std::memory_order_acquire)) return true;
    const DeferredDeblock& dd = *all.passOwner->deferred;
    return DeferredMbsSaved(dd, c.row * dd.widthMbs + c.from, c.to - c.from);
}

// One chunk of the pending picture's pass; false when none is ready.
bool DeblockChunkOfPass(SliceWorker& w) {
    SliceWorkers& all = *w.all;
    if (!all.passOn.load()) return false;
    const uint32_t pass = all.passSerial.load(std::memory_order_relaxed);
    if (w.passSeen != pass) {
        w.passSeen = pass;
        w.lowRow = 0;
    }
    DeblockChunk c;
    if (!all.wavefront.Claim(&w.lowRow, &c, ChunkReconstructed, &all)) return false;
    const H264Decoder& d = *all.passOwner;
    for (uint32_t x = c.from; x < c.to; ++x)
        DeblockDeferredMb(d, *d.deferred, w.deblockWork, x, c.row);
    all.wavefront.Publish(c);
    if (all.wavefront.Finished()) WakeCaller(all);
    WakeOneSleeper(all);
    return true;
}

// The calling thread ends a pass only when no worker is inside it, so no
// worker takes a chunk of the next pass with this one's view of it.
bool DeblockOneChunk(SliceWorker& w) {
    w.all->inPass.fetch_add(1);
    const bool did = DeblockChunkOfPass(w);
    w.all->inPass.fetch_sub(1);
    return did;
}

void DecodeHandedSlice(SliceWorker& w) {
    H264Decoder& s = *w.snapshot;
    if (s.activePps.entropyCodingMode)
        DecodeSliceCabac(s);
    else
        DecodeSliceCavlc(s);
    // The slice's last macroblocks may complete a chunk mid-row.
    WakeSleepers(*w.all);
    w.finished.store(true);
    WakeCaller(*w.all);
}

// A slice handed over comes first, even before the exit; then chunks of
// the pass.
void RunWorker(SliceWorker& w) {
    for (;;) {
        const uint32_t seen = w.all->signal.load();
        if (w.sliceReady.exchange(false, std::memory_order_acquire)) {
            DecodeHandedSlice(w);
            continue;
        }
        if (w.exit.load()) return;
        if (DeblockOneChunk(w)) continue;
        Sleep(w, seen);
    }
}

// The pending picture's pass begins with its first slice.
void StartPass(H264Decoder& d) {
    SliceWorkers& all = *d.workers;
    DeferredDeblock& dd = *d.deferred;
    if (!DeferredPassFits(dd) || !all.wavefront.Start(dd.widthMbs, dd.heightMbs)) return;
    all.passOwner = &d;
    all.allReconstructed.store(false);
    all.passSerial.fetch_add(1);
    all.passOn.store(true);
}

// The rest of the pending picture's pass, now that no slice is running.
void FinishPass(H264Decoder& d) {
    SliceWorkers& all = *d.workers;
    DeferredDeblock& dd = *d.deferred;
    if (!dd.pending) return;
    dd.pending = 0;
    if (!all.passOn.load()) return;
    all.allReconstructed.store(true);
    WakeSleepers(all);
    CallerWaitUntil(all, [&all] { return all.wavefront.Finished(); });
    all.passOn.store(false);
    // A worker inside is at most one chunk from leaving, unless it was
    // preempted: then give it the processor.
    while (!SpinUntil([&all] { return all.inPass.load() == 0; })) plat::SleepMs(0);
}

// A finished worker's macroblocks count for the picture.
void Collect(H264Decoder& d, SliceWorker& w) {
    w.finished.store(false, std::memory_order_relaxed);
    d.mbCounter += w.snapshot->mbCounter;
    w.snapshot->mbCounter = 0;
}

// An idle worker, or the first to finish (lowest index) when all are busy.
SliceWorker& AcquireSliceWorker(H264Decoder& d) {
    SliceWorkers& all = *d.workers;
    for (SliceWorker& w : all.worker) {
        if (w.busy) continue;
        w.busy = true;
        return w;
    }
    SliceWorker* first = nullptr;
    CallerWaitUntil(all, [&all, &first] {
        for (SliceWorker& w : all.worker)
            if (w.finished.load()) return (first = &w) != nullptr;
        return false;
    });
    Collect(d, *first);
    return *first;
}

void FreeWorker(SliceWorker& w) {
    plat::AlignedFree(w.snapshot);
    plat::AlignedFree(w.deblockWork);
    plat::AlignedFree(w.ctxBlock);
    plat::AlignedFree(w.motionBlock);
    plat::AlignedFree(w.spareNal);
}

bool AllocateWorker(const H264Decoder& d, SliceWorker& w) {
    const size_t width = size_t(d.maxWidthMbs);
    w.snapshot = static_cast<H264Decoder*>(plat::AlignedCalloc(sizeof(H264Decoder)));
    w.deblockWork = static_cast<MbWorkBuffer*>(plat::AlignedCalloc(sizeof(MbWorkBuffer)));
    w.ctxBlock =
        static_cast<MbContextRecord*>(plat::AlignedCalloc(4 * width * sizeof(MbContextRecord)));
    w.motionBlock =
        static_cast<MbMotionRecord*>(plat::AlignedCalloc(4 * width * sizeof(MbMotionRecord)));
    w.spareNal = static_cast<uint8_t*>(plat::AlignedCalloc(d.scan.br.capacity));
    return w.snapshot && w.deblockWork && w.ctxBlock && w.motionBlock && w.spareNal;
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
    d.deferred->reconstructed = NoteReconstructed;
    d.deferred->reconstructedArg = d.workers;
    // Any picture the deferred records hold: as many rows as macroblocks.
    if (!d.workers->wavefront.Allocate(d.deferred->capacity)) return false;
    for (SliceWorker& w : d.workers->worker) {
        w.all = d.workers;
        if (!AllocateWorker(d, w)) return false;
        SliceWorker* self = &w;
        if (!w.thread.Start([self] { RunWorker(*self); })) return false;
    }
    return true;
}

void DestroySliceWorkers(H264Decoder& d) {
    if (d.workers) {
        FinishWorkerSlices(d);
        for (SliceWorker& w : d.workers->worker) {
            w.exit.store(true);
            WakeSleepers(*d.workers);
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
    const bool firstOfPicture = !d.deferred->pending;
    std::memcpy(static_cast<void*>(&s), &d, sizeof(H264Decoder));
    RebindInstance(s, d, w.ctxBlock, w.motionBlock, d.maxWidthMbs);
    s.workers = nullptr;
    s.deferDeblock = 1;
    s.mbCounter = 0;
    s.sliceSerial = NoteDeferredSlice(d);
    if (firstOfPicture) StartPass(d);
    // The snapshot keeps the buffer that holds the slice; the instance
    // collects on in the worker's spare one.
    uint8_t* slice = const_cast<uint8_t*>(d.scan.br.data);
    d.scan.br.data = w.spareNal;
    w.spareNal = slice;
    w.sliceReady.store(true);
    d.workers->signal.fetch_add(1);
    if (w.sleeping.load()) w.wake.Set();
}

void WaitAllSliceWorkers(H264Decoder& d) {
    if (!d.workers) return;
    for (SliceWorker& w : d.workers->worker) {
        if (!w.busy) continue;
        CallerWaitUntil(*d.workers, [&w] { return w.finished.load(); });
        Collect(d, w);
        w.busy = false;
    }
}

void FinishWorkerSlices(H264Decoder& d) {
    if (!d.workers) return;
    WaitAllSliceWorkers(d);
    FinishPass(d);
}

}  // namespace h264
