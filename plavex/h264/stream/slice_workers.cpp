#include "slice_workers.h"

#include <atomic>
#include <memory>
#include <new>

#include "deblock_wavefront.h"
#include "decoder.h"
#include "deferred_deblock.h"
#include "platform/aligned.h"
#include "platform/clock.h"
#include "platform/event.h"
#include "platform/thread.h"
#include "reference_rows.h"
#include "slice_data.h"
#include "worker_wait.h"

namespace h264 {

constexpr int kWorkerCount = 4;
// A worker runs only the decoder's own code, whose frames are small (a few
// KiB deep): on Windows sixteen channels' workers then reserve 16 MiB of a
// 32-bit host's addresses rather than 64 (Wine reserves 1 MiB at least).
constexpr size_t kWorkerStackBytes = 256 * 1024;

struct SliceWorkers;

struct SliceWorker {
    plat::Event wake{false, false};       // something changed while it slept
    std::atomic<bool> sliceReady{false};  // a slice was handed over
    std::atomic<bool> finished{false};    // the slice handed over is decoded
    std::atomic<bool> exit{false};
    std::atomic<bool> sleeping{false};
    std::atomic<bool> awaitingRows{false};  // waits for rows of a reference
    plat::Thread thread;
    SliceWorkers* all = nullptr;
    SliceContext* slice = nullptr;
    MbWorkBuffer* deblockWork = nullptr;  // not the slice's: that is rewritten
    MbContextRecord* ctxBlock = nullptr;
    MbMotionRecord* motionBlock = nullptr;
    uint8_t* spareNal = nullptr;
    uint32_t lowRow[2] = {0, 0};  // per pass: first row not yet filtered
    uint32_t passSeen[2] = {0, 0};
    uint32_t pass = 0;  // the pass of the picture of the slice handed over
    bool busy = false;
};

// One picture's slices and its deblocking pass, which starts with the
// picture's first slice: a worker without a slice takes the chunks that are
// ready (deblock_wavefront.h). There are two: the picture whose slices are
// being handed out, and the one before it, whose last slices and filtering
// may still run once its successor's slices start.
struct PicturePass {
    DeferredDeblock* dd = nullptr;
    DeblockWavefront wavefront;
    std::atomic<bool> on{false};                // the pass may be taken
    std::atomic<bool> allReconstructed{false};  // its slices have all ended
    // Slices out, plus one while more may come: the worker that ends the
    // last one tells the pass, so a handed-over picture ends on its own.
    std::atomic<uint32_t> slicesOut{0};
    std::atomic<uint32_t> serial{0};
    std::atomic<uint32_t> inside{0};  // workers between looking at `on` and leaving
    uint32_t pool = 0;
    uint32_t widthMbs = 0, heightMbs = 0;
    // Calling thread only.
    bool open = false;        // slices may still be handed out
    bool handedOver = false;  // stored while its slices or filtering run
    uint64_t refPools = 0;    // pool pictures its slices read
    uint32_t mbCount = 0;
    PictureDescriptor* picture = nullptr;
};

// A worker that finds nothing to do spins a little, then sleeps; every
// change that can give it work moves `signal` on and wakes only the
// sleepers, so a pass that keeps pace costs no system call. The calling
// thread waits for a slice or a pass the same way, on its own event.
struct SliceWorkers {
    SliceWorker worker[kWorkerCount];
    PicturePass pass[2];
    uint32_t current = 0;  // the pass of the picture in progress (calling thread)
    std::atomic<uint32_t> finalRows[kMaxPool];
    std::atomic<uint32_t> signal{0};
    std::atomic<uint32_t> passSerial{0};
    plat::Event callerWake{false, false};
    std::atomic<bool> callerSleeping{false};
    const H264Decoder* owner = nullptr;
};

namespace {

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

// Rows filtered: the workers asleep on a reference's rows look again.
void WakeRowWaiters(SliceWorkers& all) {
    all.signal.fetch_add(1);
    for (SliceWorker& other : all.worker)
        if (other.awaitingRows.load() && other.sleeping.load()) other.wake.Set();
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

// A row of macroblocks saved readies chunks; the picture's first one
// answers the calling thread's wait to hand the picture over.
void NoteReconstructed(void* arg, bool first) {
    auto& all = *static_cast<SliceWorkers*>(arg);
    if (first)
        WakeCaller(all);
    else
        WakeOneSleeper(all);
}

bool ChunkReconstructed(const void* arg, const DeblockChunk& c) {
    const auto& pass = *static_cast<const PicturePass*>(arg);
    if (pass.allReconstructed.load(std::memory_order_acquire)) return true;
    const DeferredDeblock& dd = *pass.dd;
    return DeferredMbsSaved(dd, c.row * dd.widthMbs + c.from, c.to - c.from);
}

// Rows filtered from the top; rows end in order, but the workers that end
// them may store out of order.
void RaiseFinalRows(SliceWorkers& all, uint32_t pool, uint32_t rows) {
    std::atomic<uint32_t>& final = all.finalRows[pool];
    uint32_t was = final.load();
    while (was < rows && !final.compare_exchange_weak(was, rows)) {
    }
    WakeRowWaiters(all);
}

// One chunk of a pass; false when none is ready.
bool DeblockChunkOfPass(SliceWorker& w, uint32_t k) {
    SliceWorkers& all = *w.all;
    PicturePass& pass = all.pass[k];
    if (!pass.on.load()) return false;
    const uint32_t serial = pass.serial.load(std::memory_order_relaxed);
    if (w.passSeen[k] != serial) {
        w.passSeen[k] = serial;
        w.lowRow[k] = 0;
    }
    DeblockChunk c;
    if (!pass.wavefront.Claim(&w.lowRow[k], &c, ChunkReconstructed, &pass)) return false;
    const H264Decoder& d = *all.owner;
    for (uint32_t x = c.from; x < c.to; ++x)
        DeblockDeferredMb(d, *pass.dd, w.deblockWork, x, c.row);
    pass.wavefront.Publish(c);
    if (c.to == pass.widthMbs)
        RaiseFinalRows(all, pass.pool, c.row + 1 == pass.heightMbs ? kAllRowsFinal : c.row + 1);
    if (pass.wavefront.Finished()) WakeCaller(all);
    WakeOneSleeper(all);
    return true;
}

// The calling thread ends a pass only when no worker is inside it, so no
// worker takes a chunk of the next pass with this one's view of it.
bool DeblockOneChunk(SliceWorker& w, uint32_t k) {
    PicturePass& pass = w.all->pass[k];
    pass.inside.fetch_add(1);
    const bool did = DeblockChunkOfPass(w, k);
    pass.inside.fetch_sub(1);
    return did;
}

// The older picture first: the next picture's slices wait for its rows.
bool DeblockSomeChunk(SliceWorker& w) {
    const PicturePass* pass = w.all->pass;
    const uint32_t older = pass[0].serial.load(std::memory_order_relaxed) <=
                                   pass[1].serial.load(std::memory_order_relaxed)
                               ? 0
                               : 1;
    return DeblockOneChunk(w, older) || DeblockOneChunk(w, 1 - older);
}

// A slice out less; the last one of a picture that takes no more ends
// the pass's wait for reconstruction.
void SliceEnded(SliceWorkers& all, PicturePass& pass) {
    if (pass.slicesOut.fetch_sub(1) != 1) return;
    pass.allReconstructed.store(true);
    WakeSleepers(all);
    WakeCaller(all);
}

void DecodeHandedSlice(SliceWorker& w) {
    SliceContext& s = *w.slice;
    if (s.activePps.entropyCodingMode)
        DecodeSliceCabac(s);
    else
        DecodeSliceCavlc(s);
    // The slice's last macroblocks may complete a chunk mid-row.
    SliceEnded(*w.all, w.all->pass[w.pass]);
    WakeSleepers(*w.all);
    w.finished.store(true);
    WakeCaller(*w.all);
}

// A slice handed over comes first, even before the exit; then chunks of
// the passes.
void RunWorker(SliceWorker& w) {
    for (;;) {
        const uint32_t seen = w.all->signal.load();
        if (w.sliceReady.exchange(false, std::memory_order_acquire)) {
            DecodeHandedSlice(w);
            continue;
        }
        if (w.exit.load()) return;
        if (DeblockSomeChunk(w)) continue;
        Sleep(w, seen);
    }
}

// The pending picture's pass begins with its first slice.
void StartPass(H264Decoder& d) {
    SliceWorkers& all = *d.workers;
    PicturePass& pass = all.pass[all.current];
    DeferredDeblock& dd = *d.deferred;
    pass.open = true;
    pass.refPools = 0;
    pass.mbCount = 0;
    pass.pool = dd.pool;
    pass.widthMbs = dd.widthMbs;
    pass.heightMbs = dd.heightMbs;
    pass.allReconstructed.store(false);
    pass.slicesOut.store(1);
    if (!DeferredPassFits(dd) || !pass.wavefront.Start(dd.widthMbs, dd.heightMbs)) return;
    // A second field reads the first in the same pool picture; fields are
    // never handed over, so only a frame's rows are counted.
    if (!dd.fieldPic) all.finalRows[dd.pool].store(0);
    pass.serial.store(all.passSerial.fetch_add(1) + 1);
    pass.on.store(true);
}

// No more slices come for the pass's picture.
void ClosePass(SliceWorkers& all, PicturePass& pass) {
    if (!pass.open) return;
    pass.open = false;
    SliceEnded(all, pass);
}

// The rest of a pass, once its slices have ended.
void FinishPass(SliceWorkers& all, PicturePass& pass) {
    if (!pass.dd || !pass.dd->pending) return;
    DeferredDeblock& dd = *pass.dd;
    dd.pending = 0;
    ClosePass(all, pass);
    if (!pass.on.load()) return;
    CallerWaitUntil(all, [&pass] { return pass.wavefront.Finished(); });
    pass.on.store(false);
    // A worker inside is at most one chunk from leaving, unless it was
    // preempted: then give it the processor.
    while (!SpinUntil([&pass] { return pass.inside.load() == 0; })) plat::SleepMs(0);
    all.finalRows[pass.pool].store(kAllRowsFinal);
}

// A finished worker's macroblocks count for its picture.
void Collect(H264Decoder& d, SliceWorker& w) {
    w.finished.store(false, std::memory_order_relaxed);
    SliceWorkers& all = *d.workers;
    if (w.pass == all.current)
        d.mbCounter += w.slice->mbDecoded;
    else
        all.pass[w.pass].mbCount += w.slice->mbDecoded;
    w.slice->mbDecoded = 0;
}

// Waits for the workers of pass k.
void WaitSlicesOfPass(H264Decoder& d, uint32_t k) {
    SliceWorkers& all = *d.workers;
    for (SliceWorker& w : all.worker) {
        if (!w.busy || w.pass != k) continue;
        CallerWaitUntil(all, [&w] { return w.finished.load(); });
        Collect(d, w);
        w.busy = false;
    }
}

// The picture handed over ends: its slices and its filtering, then its
// macroblock count marks it incomplete where slices were lost.
void RetireHandedOver(H264Decoder& d) {
    SliceWorkers& all = *d.workers;
    const uint32_t k = 1 - all.current;
    PicturePass& pass = all.pass[k];
    if (!pass.handedOver) return;
    WaitSlicesOfPass(d, k);
    FinishPass(all, pass);
    pass.handedOver = false;
    PictureDescriptor* p = pass.picture;
    if (pass.mbCount != p->picSizeInMbs) p->incomplete = p->frame->incomplete = 1;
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

uint64_t PoolsOfLists(const H264Decoder& d) {
    uint64_t pools = 0;
    for (uint32_t l = 0; l < 2; ++l)
        for (uint32_t i = 0; i < d.refListSize[l] && i < 33; ++i)
            if (const PictureDescriptor* p = d.refList[l][i]) pools |= uint64_t(1) << p->poolIndex;
    return pools;
}

SliceWorker* WorkerOf(SliceWorkers& all, const SliceContext& slice) {
    for (SliceWorker& w : all.worker)
        if (w.slice == &slice) return &w;
    return nullptr;
}

void FreeWorker(SliceWorker& w) {
    plat::AlignedFree(w.slice);
    plat::AlignedFree(w.deblockWork);
    plat::AlignedFree(w.ctxBlock);
    plat::AlignedFree(w.motionBlock);
    plat::AlignedFree(w.spareNal);
}

// The worker's slice context reads the instance's stream context and has
// rows of its own; it saves its macroblocks for the deferred deblocking.
bool AllocateWorker(const H264Decoder& d, SliceWorker& w) {
    const size_t width = size_t(d.maxWidthMbs);
    w.slice = static_cast<SliceContext*>(plat::AlignedCalloc(sizeof(SliceContext)));
    w.deblockWork = static_cast<MbWorkBuffer*>(plat::AlignedCalloc(sizeof(MbWorkBuffer)));
    w.ctxBlock =
        static_cast<MbContextRecord*>(plat::AlignedCalloc(4 * width * sizeof(MbContextRecord)));
    w.motionBlock =
        static_cast<MbMotionRecord*>(plat::AlignedCalloc(4 * width * sizeof(MbMotionRecord)));
    w.spareNal = static_cast<uint8_t*>(plat::AlignedCalloc(d.scan.br.capacity));
    if (!w.slice || !w.deblockWork || !w.ctxBlock || !w.motionBlock || !w.spareNal) return false;
    SliceContext& s = *w.slice;
    s.stream = &d;
    s.deferDeblock = 1;
    s.mbWork = &s.work;
    for (size_t i = 0; i < 4; ++i) {
        s.ctxRows[i] = w.ctxBlock + i * width;
        s.motionRows[i] = w.motionBlock + i * width;
    }
    return true;
}

bool CreatePasses(H264Decoder& d) {
    SliceWorkers& all = *d.workers;
    const uint32_t capacity = uint32_t(d.maxWidthMbs) * uint32_t(d.maxHeightMbs);
    for (std::atomic<uint32_t>& rows : all.finalRows) rows.store(kAllRowsFinal);
    for (PicturePass& pass : all.pass) {
        pass.dd = CreateDeferredDeblock(capacity);
        if (!pass.dd) return false;
        pass.dd->reconstructed = NoteReconstructed;
        pass.dd->reconstructedArg = &all;
        pass.dd->workers = &all;
        pass.dd->finalRows = all.finalRows;
        // Any picture the deferred records hold: as many rows as macroblocks.
        if (!pass.wavefront.Allocate(capacity)) return false;
    }
    d.deferred = all.pass[0].dd;
    return true;
}

}  // namespace

bool CreateSliceWorkers(H264Decoder& d) {
    d.workers = new (std::nothrow) SliceWorkers;
    if (!d.workers) return false;
    d.workers->owner = &d;
    if (!CreatePasses(d)) return false;
    for (SliceWorker& w : d.workers->worker) {
        w.all = d.workers;
        if (!AllocateWorker(d, w)) return false;
        SliceWorker* self = &w;
        if (!w.thread.Start([self] { RunWorker(*self); }, kWorkerStackBytes)) return false;
    }
    return true;
}

void StartWorkersWhenUseful(H264Decoder& d) {
    if (d.workers || !d.workersOn || !d.severalSlicesSeen) return;
    bool made = false;
    try {
        made = CreateSliceWorkers(d);
    } catch (const std::bad_alloc&) {
    }
    if (made) return;
    DestroySliceWorkers(d);  // what was made of them
    d.workersOn = 0;         // not tried again with every picture
}

void DestroySliceWorkers(H264Decoder& d) {
    if (!d.workers) return;
    FinishWorkerSlices(d);
    for (SliceWorker& w : d.workers->worker) {
        w.exit.store(true);
        WakeSleepers(*d.workers);
        w.thread.Join();
        FreeWorker(w);
    }
    for (PicturePass& pass : d.workers->pass) DestroyDeferredDeblock(pass.dd);
    delete d.workers;
    d.workers = nullptr;
    d.deferred = nullptr;
}

void DispatchSlice(H264Decoder& d) {
    SliceWorker& w = AcquireSliceWorker(d);
    SliceWorkers& all = *d.workers;
    SliceContext& s = *w.slice;
    const bool firstOfPicture = !d.deferred->pending;
    // The slice as parsed: its header, lists, picture, unit and pass.
    static_cast<SliceParams&>(s) = d;
    s.mbDecoded = 0;
    s.sliceSerial = NoteDeferredSlice(d);
    if (firstOfPicture) StartPass(d);
    PicturePass& pass = all.pass[all.current];
    pass.refPools |= PoolsOfLists(d);
    pass.slicesOut.fetch_add(1);
    w.pass = all.current;
    // The worker keeps the buffer that holds the slice; the instance
    // collects on in the worker's spare one.
    uint8_t* slice = const_cast<uint8_t*>(d.scan.br.data);
    d.scan.br.data = w.spareNal;
    w.spareNal = slice;
    w.sliceReady.store(true);
    all.signal.fetch_add(1);
    if (w.sleeping.load()) w.wake.Set();
}

void WaitAllSliceWorkers(H264Decoder& d) {
    if (d.workers) WaitSlicesOfPass(d, d.workers->current);
}

void FinishWorkerSlices(H264Decoder& d) {
    if (!d.workers) return;
    RetireHandedOver(d);
    SliceWorkers& all = *d.workers;
    WaitSlicesOfPass(d, all.current);
    FinishPass(all, all.pass[all.current]);
}

bool HandOverPicture(H264Decoder& d) {
    if (!d.workers) return false;
    RetireHandedOver(d);
    SliceWorkers& all = *d.workers;
    PicturePass& pass = all.pass[all.current];
    const DeferredDeblock& dd = *d.deferred;
    // Only a frame is handed over (its rows are the rows the next frame
    // reads), and only one with a decoded macroblock: whether any is decoded
    // decides whether the picture is ever output, which must not wait.
    if (!dd.pending || !pass.on.load() || !d.curPic || d.curPic->structure != kFrame) return false;
    // Whether one is decoded is known once one is saved or every slice has
    // ended: the answer, and the pool pictures the next picture may take,
    // must not depend on the workers' pace.
    CallerWaitUntil(all, [&dd, &pass] { return AnyMbSaved(dd) || pass.slicesOut.load() == 1; });
    if (d.mbCounter == 0 && !AnyMbSaved(dd)) return false;
    ClosePass(all, pass);
    pass.handedOver = true;
    pass.picture = d.curPic;
    pass.mbCount = d.mbCounter;
    d.mbCounter = 0;
    all.current = 1 - all.current;
    d.deferred = all.pass[all.current].dd;
    return true;
}

bool PoolPictureInFlight(const H264Decoder& d, uint32_t pool) {
    if (!d.workers) return false;
    const PicturePass& pass = d.workers->pass[1 - d.workers->current];
    return pass.handedOver && (pass.pool == pool || ((pass.refPools >> pool) & 1));
}

void AwaitOutputPicture(H264Decoder& d, uint32_t pool) {
    if (!d.workers) return;
    const PicturePass& pass = d.workers->pass[1 - d.workers->current];
    if (pass.handedOver && pass.pool == pool) RetireHandedOver(d);
}

void AwaitFilteredRows(SliceContext& slice, uint32_t pool, uint32_t rows) {
    SliceWorkers& all = *slice.deferred->workers;
    SliceWorker* w = WorkerOf(all, slice);
    auto ready = [&all, pool, rows] {
        return all.finalRows[pool].load(std::memory_order_acquire) >= rows;
    };
    if (!w || ready()) return;
    w->awaitingRows.store(true);
    for (;;) {
        const uint32_t seen = all.signal.load();
        if (ready()) break;
        if (DeblockSomeChunk(*w)) continue;
        Sleep(*w, seen);
    }
    w->awaitingRows.store(false);
}

}  // namespace h264
