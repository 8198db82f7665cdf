// Slice workers: four threads that decode the slice data of a picture, each
// on a slice context of its own, reconstructing only; workers without a
// slice deblock the rows already reconstructed, in one pass over the
// picture (deferred_deblock.h), so the pictures equal those of the calling
// thread's slice loop. A frame's last slices and filtering may still run
// when the next frame's slices start (reference_rows.h).
#pragma once

#include <cstdint>

struct H264Decoder;

namespace h264 {

struct SliceWorkers;

// Threads, events and per-worker memory; false when any of it fails.
bool CreateSliceWorkers(H264Decoder& d);
// Before the first slice of a picture: starts the workers of an instance
// made with them once a picture of several slices was seen. Without the
// memory or threads for them the calling thread goes on decoding alone.
void StartWorkersWhenUseful(H264Decoder& d);
// Waits for the slices in flight, then stops and joins the threads.
void DestroySliceWorkers(H264Decoder& d);
// Hands the slice whose header was just parsed (lists built) to a worker.
void DispatchSlice(H264Decoder& d);
// Returns when no worker decodes a slice of the picture in progress; their
// macroblock counts are added to the instance's counter.
void WaitAllSliceWorkers(H264Decoder& d);
// Waits for the workers and for the deblocking of the pictures they
// reconstructed.
void FinishWorkerSlices(H264Decoder& d);
// The picture in progress is stored while its slices and filtering go on:
// true when it was a frame with a decoded macroblock, which the workers then
// end on their own (its macroblock count marks it incomplete when it
// retires). Otherwise, or without workers, false: nothing was handed over.
// The picture handed over before it retires first.
bool HandOverPicture(H264Decoder& d);
// Whether the picture handed over is pool picture `pool` or reads it.
bool PoolPictureInFlight(const H264Decoder& d, uint32_t pool);
// Before pool picture `pool` goes out: the picture handed over retires when
// it is that one (a picture it reads is complete already).
void AwaitOutputPicture(H264Decoder& d, uint32_t pool);

}  // namespace h264
