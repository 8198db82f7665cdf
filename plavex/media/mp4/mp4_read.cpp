// Sample reads: H.264 samples behind start codes with the parameter sets
// first, AMR and QCELP samples split into frames, PCM-like audio in runs.
#include <algorithm>
#include <cstring>
#include <new>

#include "mp4/mp4_cursor.h"

namespace plavex::media::mp4 {
namespace {

// Three-byte start code that replaces each NAL length prefix and precedes each parameter set.
constexpr uint8_t kStartCode[3] = {0, 0, 1};

int32_t ReadBytes(Mp4File* f, uint64_t at, uint8_t* out, uint32_t size) {
    // Availability is checked first, so a range not yet written returns kMp4Waiting (or
    // kMp4BeyondEnd on a finished file) instead of a failed read.
    const int32_t r = Available(f, at, size);
    if (r != kMp4Ok) return r;
    return f->file->ReadAt(int64_t(at), out, size) ? kMp4Ok : kMp4BeyondEnd;
}

// Uses only the first sample description. Example: sets of 10 and 4 bytes need 13 + 7 = 20 bytes.
// When the buffer is smaller, *size receives the size needed and nothing is written.
int32_t ParameterSets(Mp4File* f, TrackReader* r, uint8_t* buffer, uint32_t* size) {
    const SampleDescription& d = r->track->descriptions.front();
    uint64_t need = 0;
    for (const auto& set : d.parameterSets) need += set.size() + 3;
    if (need > *size) {
        *size = uint32_t(need);
        return kMp4BufferSmall;
    }
    uint8_t* out = buffer;
    for (const auto& set : d.parameterSets) {
        std::memcpy(out, kStartCode, 3);
        if (!set.empty()) std::memcpy(out + 3, set.data(), set.size());
        out += 3 + set.size();
    }
    *size = uint32_t(need);
    // Marks the sets as sent so that ReadVideo goes on to samples; SeekTo clears the flag.
    f->parameterSetsSent = true;
    return kMp4Ok;
}

// Length-prefixed NAL units to start codes. A length that runs past the
// sample's end, or output past the buffer, drops the sample.
bool ConvertNalUnits(const std::vector<uint8_t>& sample, int lengthSize, uint8_t* out,
                     uint32_t capacity, uint32_t* written) {
    // Each big-endian length prefix of lengthSize bytes becomes a 3-byte start code. With 4-byte
    // lengths, a sample holding one 5-byte unit (9 bytes) becomes 8 bytes; with 1-byte lengths,
    // output grows by 2 per unit.
    ByteCursor c(sample);
    uint64_t total = 0;
    while (c.Left() > 0) {
        uint32_t n = 0;
        for (int i = 0; i < lengthSize; ++i) n = n << 8 | c.U8();
        // Fails on a truncated prefix, a length past the sample's end, or output past capacity.
        // total is 64-bit, so total + 3 + n cannot wrap.
        if (!c.ok() || n > c.Left() || total + 3 + n > capacity) return false;
        std::memcpy(out + total, kStartCode, 3);
        c.Take(out + total + 3, n);
        total += 3 + n;
    }
    *written = uint32_t(total);
    return true;
}

// The size of the reader's next sample once the download holds it; kMp4End
// after the last one.
int32_t NextSampleSize(Mp4File* f, TrackReader* r, uint32_t* size) {
    if (r->index >= r->track->sampleCount) return kMp4End;
    // The gate runs before the size lookup, so a handle in the waiting state stays there until
    // enough of the following samples are written.
    const int32_t res = WaitGate(f, r);
    if (res != kMp4Ok) return res;
    return SampleSize(f, r->track, r->index, size);
}

void Finish(Mp4File* f, TrackReader* r, uint32_t size, uint32_t* time) {
    *time = uint32_t(r->decodeTime + r->track->startOffset);
    Advance(f, r, size);
}

}  // namespace

int32_t ReadWholeSample(Mp4File* f, TrackReader* r, uint8_t* buffer, uint32_t* size, uint32_t* time,
                        uint8_t* key) {
    Track* t = r->track;
    uint32_t s = 0;
    int32_t res = NextSampleSize(f, r, &s);
    if (res != kMp4Ok) return res;
    // The key flag is set before the size checks, so it is already filled in on kMp4BufferSmall or
    // for a skipped empty sample.
    if (key != nullptr) *key = NextIsSync(f, r) ? 1 : 0;
    // An empty sample is stepped over and reported as kMp4Refused, and the next call reads the
    // following sample.
    if (s == 0) {
        Advance(f, r, 0);
        return kMp4Refused;
    }
    // Conversion happens only on the video path; ReadAudio passes a null key, so audio samples are
    // copied as stored.
    const bool avc = t->type == kMp4TypeH264 && key != nullptr;
    if (*size < s) {
        *size = avc ? s + 200 : s;
        return kMp4BufferSmall;
    }
    uint64_t at = 0;
    if ((res = SampleOffset(f, r, &at)) != kMp4Ok) return res;
    if (!avc) {
        if ((res = ReadBytes(f, at, buffer, s)) != kMp4Ok) return res;
        *size = s;
        Finish(f, r, s, time);
        return kMp4Ok;
    }
    const int lengthSize = t->descriptions.front().lengthSize;
    if (lengthSize != 1 && lengthSize != 2 && lengthSize != 4) return kMp4BadLengthSize;
    // Availability is checked before the resize, so a sample still to come allocates nothing.
    if ((res = Available(f, at, s)) != kMp4Ok) return res;
    try {
        f->sampleBuffer.resize(s);
    } catch (const std::bad_alloc&) {
        return kMp4NoMemory;
    }
    if ((res = ReadBytes(f, at, f->sampleBuffer.data(), s)) != kMp4Ok) return res;
    uint32_t written = 0;
    const bool ok = ConvertNalUnits(f->sampleBuffer, lengthSize, buffer, *size, &written);
    // The reader advances even when conversion fails, so that sample is lost (kMp4Dropped) and the
    // next call goes on to the following one.
    Finish(f, r, s, time);
    if (!ok) return kMp4Dropped;
    *size = written;
    return kMp4Ok;
}

int32_t ReadVideo(Mp4File* f, uint8_t* buffer, uint32_t* size, uint8_t* key, uint32_t* time) {
    TrackReader* r = &f->video;
    if (r->track->type == kMp4TypeH264 && !f->parameterSetsSent) {
        // Three-byte lengths are refused before the sets are sent.
        if (r->track->descriptions.front().lengthSize == 3) return kMp4BadLengthSize;
        *key = 1;
        *time = uint32_t(r->decodeTime + r->track->startOffset);
        return ParameterSets(f, r, buffer, size);
    }
    return ReadWholeSample(f, r, buffer, size, time, key);
}

uint32_t FrameLength(uint32_t type, uint8_t first) {
    static const uint8_t kNb[9] = {12, 13, 15, 17, 19, 20, 26, 31, 5};
    static const uint8_t kWb[10] = {17, 23, 32, 36, 40, 46, 50, 58, 60, 5};
    // The mode comes from bits 3..6 of the frame's header byte.
    const uint32_t mode = (first >> 3) & 15;
    // For AMR, the length is the header byte plus the table entry for the mode, and a mode past
    // the table gives 1. For QCELP, the whole first byte selects the length, and unlisted values
    // give 1.
    if (type == kMp4TypeAmrNb) return 1 + (mode < 9 ? kNb[mode] : 0);
    if (type == kMp4TypeAmrWb) return 1 + (mode < 10 ? kWb[mode] : 0);
    switch (first) {
        case 1:
            return 1 + 3;
        case 2:
        case 5:
            return 1 + 7;
        case 3:
            return 1 + 16;
        case 4:
            return 1 + 34;
        default:
            return 1;
    }
}

int32_t ReadFrame(Mp4File* f, uint8_t* buffer, uint32_t* size, uint32_t* time) {
    TrackReader* r = &f->audio;
    Track* t = r->track;
    // A whole sample is read into r->frames once, then handed out one frame per call. r->frames
    // must already be at least the sample's size, or the call returns kMp4AudioTooLarge.
    if (r->framesHeld == 0) {
        uint32_t s = 0;
        uint64_t at = 0;
        int32_t res = NextSampleSize(f, r, &s);
        if (res != kMp4Ok) return res;
        if (s == 0) {
            Advance(f, r, 0);
            return kMp4Refused;
        }
        if (s > r->frames.size()) return kMp4AudioTooLarge;
        if ((res = SampleOffset(f, r, &at)) != kMp4Ok) return res;
        if ((res = ReadBytes(f, at, r->frames.data(), s)) != kMp4Ok) return res;
        r->framesHeld = s;
        r->frameAt = 0;
        r->frameTime = 0;
    }
    // A frame claiming more than the sample holds ends with the sample.
    const uint32_t length =
        std::min(FrameLength(t->type, r->frames[r->frameAt]), r->framesHeld - r->frameAt);
    if (*size < length) {
        *size = length;
        return kMp4BufferSmall;
    }
    std::memcpy(buffer, r->frames.data() + r->frameAt, length);
    *size = length;
    *time = uint32_t(r->decodeTime + r->frameTime + t->startOffset);
    // Each frame adds 20 ms in track units, for example 160 units at timescale 8000.
    r->frameTime += MulDiv(t->timescale, 20, 1000);
    r->frameAt += length;
    // After the last frame, the reader advances over the whole sample, and the next call loads a
    // new one.
    if (r->frameAt >= r->framesHeld) {
        Advance(f, r, r->framesHeld);
        r->framesHeld = 0;
    }
    return kMp4Ok;
}

int32_t ReadRun(Mp4File* f, uint8_t* buffer, uint32_t* size, uint32_t* time) {
    TrackReader* r = &f->audio;
    Track* t = r->track;
    uint32_t s = 0;
    int32_t res = NextSampleSize(f, r, &s);
    if (res != kMp4Ok) return res;
    uint64_t perChunk = 0;
    t->stsc.Get(f->file.get(), r->stscEntry, 1, &perChunk);
    // A run is the samples left in the current chunk, limited by the samples left in the track.
    // All are taken to be s bytes and are read as one contiguous block.
    uint64_t n = std::min<uint64_t>(perChunk - r->inChunk, t->sampleCount - r->index);
    if (s == 0) {
        Advance(f, r, 0);
        return kMp4Refused;
    }
    // Example: 60 samples of 2 bytes left and a 50-byte buffer give n = 25, which reads 50 bytes.
    if (n * s > *size) n = *size / s;
    if (n == 0) {
        *size = s;
        return kMp4BufferSmall;
    }
    uint64_t at = 0;
    if ((res = SampleOffset(f, r, &at)) != kMp4Ok) return res;
    if ((res = ReadBytes(f, at, buffer, uint32_t(n * s))) != kMp4Ok) {
        // kMp4Waiting passes through so the caller can retry; any other read error becomes
        // kMp4ReadFailed.
        return res == kMp4Waiting ? res : kMp4ReadFailed;
    }
    *time = uint32_t(r->decodeTime + t->startOffset);
    for (uint64_t k = 0; k < n; ++k) Advance(f, r, s);
    *size = uint32_t(n * s);
    return kMp4Ok;
}

int32_t ReadAudio(Mp4File* f, uint8_t* buffer, uint32_t* size, uint32_t* time) {
    // AMR and QCELP are read one frame per call, the PCM-like formats in runs, and every other
    // type one whole sample per call.
    switch (f->audio.track->type) {
        case kMp4TypeAmrNb:
        case kMp4TypeAmrWb:
        case kMp4TypeQcelp:
            return ReadFrame(f, buffer, size, time);
        case kMp4TypeAlaw:
        case kMp4TypeUlaw:
        case kMp4TypeAdpcm:
        case kMp4TypePcmBig:
        case kMp4TypePcmLittle:
            return ReadRun(f, buffer, size, time);
        default:
            return ReadWholeSample(f, &f->audio, buffer, size, time, nullptr);
    }
}

}  // namespace plavex::media::mp4
