// Seeking: the video track to a sync sample (or the exact sample), then the
// audio track to the sample holding the same time.
#include "mp4/mp4_cursor.h"

namespace plavex::media::mp4 {
namespace {

uint64_t TargetOf(Track* t, uint32_t milliseconds) {
    const uint64_t units = MulDiv(milliseconds, t->timescale, 1000);
    const uint64_t target = units > t->startOffset ? units - t->startOffset : 0;
    return target < t->duration || t->duration == 0 ? target : t->duration;
}

uint32_t ToMs(Track* t, uint64_t decodeTime) {
    return uint32_t(ToMilliseconds(decodeTime + t->startOffset, t->timescale));
}

int32_t SeekVideo(Mp4File* f, uint32_t* milliseconds, int mode) {
    Track* t = f->video.track;
    if (t->sampleCount == 0) return kMp4NoSeek;
    const uint64_t target = TargetOf(t, *milliseconds);
    uint32_t s = SampleAtTime(f, t, target);  // 1-based
    if (s == 0) s = 1;
    uint32_t before = 0, after = 0;
    SyncAround(f, t, s, &before, &after);
    uint32_t chosen = s;
    if (mode == 0) chosen = before;
    if (mode == 1) chosen = after;
    if (mode != 0 && mode != 1 && mode != 3) {
        const uint64_t tb = DecodeTimeOf(f, t, before - 1), ta = DecodeTimeOf(f, t, after - 1);
        chosen = target - tb < ta - target ? before : after;
    }
    const uint64_t chosenTime = DecodeTimeOf(f, t, chosen - 1);
    if (mode != 3) {
        const uint64_t now = f->video.decodeTime;
        if ((target > now && chosenTime < now) || (target < now && chosenTime > now)) {
            *milliseconds = ToMs(t, chosenTime);
            return kMp4NoSeek;
        }
    }
    const int32_t r = PositionOn(f, &f->video, chosen - 1);
    if (r != kMp4Ok) return r;
    *milliseconds = ToMs(t, f->video.decodeTime);
    return kMp4Ok;
}

int32_t SeekAudio(Mp4File* f, uint32_t* milliseconds, bool report) {
    TrackReader* r = &f->audio;
    Track* t = r->track;
    const uint64_t target = TargetOf(t, *milliseconds);
    uint32_t s = SampleAtTime(f, t, target);
    if (s == 0) s = 1;
    std::vector<uint8_t> frames = std::move(r->frames);
    const int32_t res = PositionOn(f, r, s - 1);
    r->frames = std::move(frames);
    if (res != kMp4Ok) return res;
    const bool framed =
        t->type == kMp4TypeAmrNb || t->type == kMp4TypeAmrWb || t->type == kMp4TypeQcelp;
    const uint64_t frameUnits = MulDiv(t->timescale, 20, 1000);
    const uint64_t sampleStart = r->decodeTime;
    uint64_t nextStart = sampleStart;
    if (s < t->sampleCount) nextStart = DecodeTimeOf(f, t, s);
    if (framed && frameUnits != 0 && nextStart - sampleStart >= MulDiv(t->timescale, 21, 1000) &&
        target >= sampleStart + frameUnits) {
        uint8_t drop[64];
        for (uint64_t k = (target - sampleStart) / frameUnits; k > 0; --k) {
            uint32_t size = sizeof(drop), time = 0;
            if (ReadAudio(f, drop, &size, &time) != kMp4Ok || r->framesHeld == 0) break;
        }
    }
    if (report) *milliseconds = ToMs(t, r->decodeTime + r->frameTime);
    return kMp4Ok;
}

}  // namespace

int32_t SeekTo(Mp4File* f, uint32_t* milliseconds, int mode) {
    if (!f->hasVideo && !f->hasAudio) return kMp4NoSeek;
    if (f->writing) return kMp4WriteMode;
    // A file still being written has all its samples in the movie box.
    if (f->incomplete && f->progressiveBytes == 0) return kMp4NoSeek;
    const uint32_t requested = *milliseconds;
    if (f->hasVideo) {
        const int32_t r = SeekVideo(f, milliseconds, mode);
        if (r != kMp4Ok) return r;
        // Whoever reads on from here may have a decoder started at this
        // sample (a player rewinds its file before it plays, after reading
        // ahead): the parameter sets come again before the next sample.
        f->parameterSetsSent = false;
    }
    if (f->hasAudio) {
        uint32_t audioTarget = f->hasVideo ? *milliseconds : requested;
        return SeekAudio(f, f->hasVideo ? &audioTarget : milliseconds, !f->hasVideo);
    }
    return kMp4Ok;
}

}  // namespace plavex::media::mp4
