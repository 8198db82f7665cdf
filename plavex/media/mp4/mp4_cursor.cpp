/*
 * Moves per-track cursors over the sample tables: a chunk cursor (stsc run, chunk, place in the
 * chunk, byte offset into it), a time cursor (stts entry and decode time) and a sync cursor over
 * stss. PositionOn sets the chunk and time cursors for any sample by walking the tables from their
 * start. Advance then moves them one sample at a time using only the current entries, so reading
 * in order needs no walks. Table values come through Field, which turns a failed table read into
 * 0.
 */
#include "mp4/mp4_cursor.h"

#include <algorithm>

namespace plavex::media::mp4 {
namespace {

uint64_t Field(Mp4File* f, SampleTable* table, uint32_t i, int field) {
    uint64_t v = 0;
    return table->Get(f->file.get(), i, field, &v) ? v : 0;
}

// The chunk cursor onto sample s: walks the runs of equal samples-per-chunk
// (checked non-zero at open), then sums the sizes of the samples before s in
// its chunk. Only samples the track has are summed: a run may claim far more
// samples per chunk than the track holds.
int32_t PositionChunk(Mp4File* f, TrackReader* r, uint32_t s) {
    Track* t = r->track;
    uint64_t first = 0;
    const uint32_t runs = t->stsc.Count();
    for (uint32_t e = 0; e < runs; ++e) {
        const uint64_t firstChunk = Field(f, &t->stsc, e, 0);
        const uint64_t perChunk = Field(f, &t->stsc, e, 1);
        const uint64_t nextChunk =
            e + 1 < runs ? Field(f, &t->stsc, e + 1, 0) : uint64_t(t->stco.Count()) + 1;
        // Chunks in this run times samples per chunk; the last run reaches to the stco chunk count
        // + 1. Example: runs (1,4) and (3,2) with 5 chunks give 8 samples, then 6.
        const uint64_t samples = (nextChunk - firstChunk) * perChunk;
        // The last run takes any sample, even one past what it claims, so the cursor is set on
        // some run whenever there is one.
        if (e + 1 == runs || s < first + samples) {
            const uint64_t within = s - first;
            r->stscEntry = e;
            // stsc chunk numbers are 1-based and r->chunk is 0-based: s 10 in a run from chunk 3
            // with 2 per chunk, after 8 earlier samples, gives within 2, chunk 3 - 1 + 1 = 3 and
            // inChunk 0.
            r->chunk = uint32_t(firstChunk - 1 + within / perChunk);
            r->inChunk = uint32_t(within % perChunk);
            break;
        }
        first += samples;
    }
    const uint32_t end = std::min(s, t->sampleCount);
    const uint32_t begin = s - r->inChunk;
    if (begin >= end) return kMp4Ok;
    // With a fixed size the offset is a product; otherwise each earlier size in the chunk is
    // summed from stsz.
    if (t->fixedSize != 0) {
        r->chunkOffset = uint64_t(end - begin) * t->fixedSize;
        return kMp4Ok;
    }
    for (uint32_t k = begin; k < end; ++k) {
        uint64_t size = 0;
        if (!t->stsz.Get(f->file.get(), k, 0, &size)) return kMp4ReadFailed;
        r->chunkOffset += size;
    }
    return kMp4Ok;
}

// The time cursor onto sample s: one walk over "stts".
void PositionTime(Mp4File* f, TrackReader* r, uint32_t s) {
    Track* t = r->track;
    uint64_t done = 0;
    for (uint32_t e = 0; e < t->stts.Count(); ++e) {
        const uint64_t count = Field(f, &t->stts, e, 0), delta = Field(f, &t->stts, e, 1);
        if (s < done + count) {
            r->sttsEntry = e;
            r->sttsUsed = uint32_t(s - done);
            // Only the part of the entry before s counts; a later Advance goes on from sttsUsed.
            r->decodeTime += (s - done) * delta;
            return;
        }
        done += count;
        r->decodeTime += count * delta;
        // If s lies past every entry, the time is the total of all entries and sttsEntry equals
        // the count, which Advance treats as no more deltas.
        r->sttsEntry = e + 1;
    }
}

}  // namespace

int32_t SampleSize(Mp4File* f, Track* t, uint32_t i, uint32_t* size) {
    *size = 0;
    if (i >= t->sampleCount) return kMp4Ok;
    if (t->fixedSize != 0) {
        *size = t->fixedSize;
        return kMp4Ok;
    }
    uint64_t v = 0;
    if (!t->stsz.Get(f->file.get(), i, 0, &v)) return kMp4ReadFailed;
    *size = uint32_t(v);
    return kMp4Ok;
}

int32_t SampleOffset(Mp4File* f, TrackReader* r, uint64_t* at) {
    uint64_t chunk = 0;
    // A chunk index past stco fails the read and is reported as beyond the end.
    if (!r->track->stco.Get(f->file.get(), r->chunk, 0, &chunk)) return kMp4BeyondEnd;
    *at = chunk + r->chunkOffset;
    return kMp4Ok;
}

bool NextIsSync(Mp4File* f, TrackReader* r) {
    Track* t = r->track;
    if (!t->hasStss) return true;
    // stss holds 1-based numbers while index is 0-based. The entry cursor only moves forward;
    // PositionOn resets stssEntry to 0 so it can move forward again from the start.
    const uint64_t number = uint64_t(r->index) + 1;
    while (r->stssEntry < t->stss.Count() && Field(f, &t->stss, r->stssEntry, 0) < number) {
        ++r->stssEntry;
    }
    return r->stssEntry < t->stss.Count() && Field(f, &t->stss, r->stssEntry, 0) == number;
}

void Advance(Mp4File* f, TrackReader* r, uint32_t size) {
    Track* t = r->track;
    r->chunkOffset += size;
    // Reaching the run's samples-per-chunk closes the chunk; the next run begins when its 1-based
    // first chunk equals the new chunk + 1.
    if (++r->inChunk >= Field(f, &t->stsc, r->stscEntry, 1)) {
        r->inChunk = 0;
        r->chunkOffset = 0;
        ++r->chunk;
        if (r->stscEntry + 1 < t->stsc.Count() &&
            Field(f, &t->stsc, r->stscEntry + 1, 0) == uint64_t(r->chunk) + 1) {
            ++r->stscEntry;
        }
    }
    // Entries with a count of 0 are passed over so their delta is never added.
    while (r->sttsEntry < t->stts.Count() && Field(f, &t->stts, r->sttsEntry, 0) == 0) {
        ++r->sttsEntry;
    }
    if (r->sttsEntry < t->stts.Count()) {
        // The delta of the sample just passed is added, so decodeTime becomes the time of the next
        // sample.
        r->decodeTime += Field(f, &t->stts, r->sttsEntry, 1);
        if (++r->sttsUsed >= Field(f, &t->stts, r->sttsEntry, 0)) {
            ++r->sttsEntry;
            r->sttsUsed = 0;
        }
    }
    ++r->index;
}

int32_t PositionOn(Mp4File* f, TrackReader* r, uint32_t s) {
    Track* t = r->track;
    *r = TrackReader();
    r->track = t;
    const int32_t res = PositionChunk(f, r, s);
    if (res != kMp4Ok) return res;
    PositionTime(f, r, s);
    r->index = s;
    return kMp4Ok;
}

uint64_t DecodeTimeOf(Mp4File* f, Track* t, uint32_t s) {
    TrackReader r;
    r.track = t;
    PositionTime(f, &r, s);
    return r.decodeTime;
}

uint32_t SampleAtTime(Mp4File* f, Track* t, uint64_t time) {
    uint64_t done = 0, clock = 0;
    for (uint32_t e = 0; e < t->stts.Count(); ++e) {
        const uint64_t count = Field(f, &t->stts, e, 0), delta = Field(f, &t->stts, e, 1);
        // Entries with delta 0 take no time and are passed over. The result is the 0-based index
        // plus 1: with one entry (10, 100), time 250 gives 2 + 1 = 3.
        if (delta != 0 && clock + count * delta > time) {
            return uint32_t(done + (time - clock) / delta + 1);
        }
        done += count;
        clock += count * delta;
    }
    // A time past the last entry gives the sample count.
    return t->sampleCount;
}

void SyncAround(Mp4File* f, Track* t, uint32_t s, uint32_t* before, uint32_t* after) {
    // Without stss every sample is sync: before stays s and after is s + 1, held to the sample
    // count.
    if (!t->hasStss) {
        *before = s;
        *after = s + 1 < t->sampleCount ? s + 1 : t->sampleCount;
        return;
    }
    *before = 0;
    *after = 0;
    for (uint32_t e = 0; e < t->stss.Count(); ++e) {
        const uint64_t n = Field(f, &t->stss, e, 0);
        // A number outside the track names no sample to stand on.
        if (n == 0 || n > t->sampleCount) continue;
        if (n <= s) *before = uint32_t(n);
        if (n > s) {
            *after = uint32_t(n);
            break;
        }
    }
    // A missing side takes the other; with no usable entry both become 1.
    if (*before == 0) *before = *after != 0 ? *after : 1;
    if (*after == 0) *after = *before;
}

}  // namespace plavex::media::mp4
