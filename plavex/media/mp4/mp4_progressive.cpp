// Reading a file while it is still being written: the movie box came first,
// so every sample is known, but its bytes may not be in the file yet.
#include "mp4/mp4_cursor.h"

namespace plavex::media::mp4 {
namespace {

// Samples a waiting handle looks ahead at before it reads on.
constexpr uint32_t kProbeSamples = 32;

bool Written(const Mp4File* f, uint64_t at, uint64_t size) {
    const uint64_t have = uint64_t(f->fileSize);
    return at <= have && size <= have - at;
}

void Remeasure(Mp4File* f) {
    const int64_t now = f->stream.Size();
    if (now <= f->fileSize) return;
    f->fileSize = now;
    f->file->SetSize(now);
}

// Whether the next samples of r that end within the handle's byte margin
// of the first (at most kProbeSamples) are all in the file. Steady play
// needs some data in hand, not one sample at a time.
bool AheadWritten(Mp4File* f, TrackReader* r) {
    std::vector<uint8_t> frames = std::move(r->frames);
    TrackReader p = *r;  // the cursors only
    r->frames = std::move(frames);
    Track* t = p.track;
    uint64_t firstEnd = 0;
    uint32_t wanted = 0, found = 0;
    for (; wanted < kProbeSamples && p.index < t->sampleCount; ++wanted) {
        uint32_t size = 0;
        uint64_t at = 0;
        if (SampleSize(f, t, p.index, &size) != kMp4Ok || SampleOffset(f, &p, &at) != kMp4Ok) {
            break;
        }
        const uint64_t end = at + size;
        if (wanted == 0) firstEnd = end;
        if (wanted > 0 && end > firstEnd + f->progressiveBytes) break;
        if (Written(f, at, size)) ++found;
        Advance(f, &p, size);
    }
    f->probeWanted = wanted;
    return found >= wanted;
}

}  // namespace

int32_t Available(Mp4File* f, uint64_t at, uint64_t size) {
    if (Written(f, at, size)) return kMp4Ok;
    // Data past the end of a finished file is damage, not data to come.
    if (f->progressiveBytes == 0 || !f->growing) return kMp4BeyondEnd;
    Remeasure(f);
    if (Written(f, at, size)) return kMp4Ok;
    f->waiting = true;
    return kMp4Waiting;
}

int32_t WaitGate(Mp4File* f, TrackReader* r) {
    if (!f->waiting) return kMp4Ok;
    Remeasure(f);
    if (!AheadWritten(f, r)) return kMp4Waiting;
    f->waiting = false;
    return kMp4Ok;
}

int32_t Mp4ff_SetProgressive(Mp4Handle h, uint32_t bytes) {
    if (h == nullptr) return kMp4Null;
    if (h->writing) return kMp4WriteMode;
    h->progressiveBytes = bytes;
    if (bytes == 0) h->waiting = false;
    return kMp4Ok;
}

}  // namespace plavex::media::mp4
