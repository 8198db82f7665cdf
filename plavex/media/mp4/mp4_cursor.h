// Per-track cursors over the sample tables: where the next sample lies,
// when it is decoded and whether it is a sync sample.
#pragma once

#include "mp4/mp4_model.h"

namespace plavex::media::mp4 {

int32_t SampleSize(Mp4File* f, Track* t, uint32_t i, uint32_t* size);
// The file position of the reader's next sample.
int32_t SampleOffset(Mp4File* f, TrackReader* r, uint64_t* at);
bool NextIsSync(Mp4File* f, TrackReader* r);
// Moves every cursor past the next sample (of the given size).
void Advance(Mp4File* f, TrackReader* r, uint32_t size);
// Puts the reader on sample s (0-based) with all its cursors.
int32_t PositionOn(Mp4File* f, TrackReader* r, uint32_t s);
// The sample holding track time t, and the decode time of sample s.
uint32_t SampleAtTime(Mp4File* f, Track* t, uint64_t time);
uint64_t DecodeTimeOf(Mp4File* f, Track* t, uint32_t s);
// The last sync sample at or before s and the first after it (1-based).
void SyncAround(Mp4File* f, Track* t, uint32_t s, uint32_t* before, uint32_t* after);

}  // namespace plavex::media::mp4
