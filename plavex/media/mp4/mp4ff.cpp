// The library's calls: argument checks, then one call into the handle.
#include "mp4/mp4ff.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "mp4/mp4_cursor.h"

namespace plavex::media::mp4 {
namespace {

int32_t OpenForReading(Mp4File* f, const char* path) {
    if (!f->stream.Open(path, plat::FileStream::Mode::kRead)) return kMp4OpenFailed;
    f->fileSize = f->stream.Size();
    // A negative size or a failed seek back to the start counts as a failure to open.
    if (f->fileSize < 0 || !f->stream.Seek(0, plat::SeekFrom::kBegin)) return kMp4OpenFailed;
    f->file = std::make_unique<FileReader>(&f->stream, f->fileSize);
    const int32_t r = ParseFile(f);
    if (r != kMp4Ok) return r;
    // The top-level boxes claim more bytes than the file holds, so the handle is marked
    // incomplete.
    if (f->boxSum > uint64_t(f->fileSize)) f->incomplete = true;
    // The first video track and the first audio track, in parse order, become the ones read. Any
    // later tracks are ignored.
    for (auto& t : f->tracks) {
        if (t->video && !f->hasVideo) {
            f->hasVideo = true;
            f->video.track = t.get();
        } else if (t->audio && !f->hasAudio) {
            f->hasAudio = true;
            f->audio.track = t.get();
        }
    }
    return kMp4Ok;
}

// The frame buffer of framed audio: the largest sample plus 64 bytes,
// never more than the file holds.
int32_t PrepareFrames(Mp4File* f) {
    Track* t = f->audio.track;
    // Only AMR-NB, AMR-WB and QCELP audio gets a frame buffer.
    if (t->type != kMp4TypeAmrNb && t->type != kMp4TypeAmrWb && t->type != kMp4TypeQcelp) {
        return kMp4Ok;
    }
    uint32_t largest = t->fixedSize;
    // A fixed sample size skips the scan. Otherwise every sample's size is read, and a failed read
    // refuses the movie.
    for (uint32_t i = 0; t->fixedSize == 0 && i < t->sampleCount; ++i) {
        uint32_t s = 0;
        if (SampleSize(f, t, i, &s) != kMp4Ok) return kMp4BadMovie;
        largest = std::max(largest, s);
    }
    // For example, a largest sample of 32 bytes gives a 96-byte buffer. A size bigger than the
    // file is cut to the file size first.
    const uint64_t bytes = std::min<uint64_t>(largest, uint64_t(f->fileSize)) + 64;
    try {
        f->audio.frames.assign(size_t(bytes), 0);
    } catch (const std::bad_alloc&) {
        return kMp4NoMemory;
    }
    return kMp4Ok;
}

uint32_t Clamp32(uint64_t v) {
    return v > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(v);
}

// Bit rates of the first samples when the descriptions give none.
void EstimateBitRates(Mp4File* f, Track* t, uint32_t samples, uint32_t* avg, uint32_t* max) {
    // A TrackReader walks from sample 0 and records each sample's decode time and size. The span
    // is the decode time after the last sample counted.
    const uint32_t n = std::min(samples, t->sampleCount);
    if (n == 0 || t->timescale == 0) return;
    uint64_t bytes = 0;
    std::vector<std::pair<uint64_t, uint32_t>> at;  // decode time, size
    TrackReader r;
    r.track = t;
    if (PositionOn(f, &r, 0) != kMp4Ok) return;
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t s = 0;
        SampleSize(f, t, i, &s);
        at.emplace_back(r.decodeTime, s);
        bytes += s;
        Advance(f, &r, s);
    }
    const uint64_t span = r.decodeTime;
    // Fills in only a zero average. For example, 50,000 bytes over a span of 90,000 at timescale
    // 90,000 gives 400,000 bits/s.
    if (*avg == 0 && span != 0) *avg = Clamp32(MulDiv(bytes * 8, t->timescale, span));
    if (*max != 0) return;
    uint64_t best = 0;
    // The maximum is the largest count of bits in a one-second window starting at any sample, and
    // it is never less than the average.
    for (size_t i = 0; i < at.size(); ++i) {
        uint64_t bits = 0;
        for (size_t j = i; j < at.size() && at[j].first - at[i].first < t->timescale; ++j) {
            bits += uint64_t(at[j].second) * 8;
        }
        best = std::max(best, bits);
    }
    *max = std::max(Clamp32(best), *avg);
}

}  // namespace

uint64_t MulDiv(uint64_t a, uint64_t b, uint64_t c) {
    if (c == 0) return 0;
    // Multiplies directly when a × b fits in 64 bits. Otherwise it splits a into (a / c) × c + a %
    // c. For example, a = 10, b = 3, c = 4 gives (2 × 3) + (2 × 3) / 4 = 6 + 1 = 7, the same as 30
    // / 4. A zero divisor gives 0.
    if (b == 0 || a <= UINT64_MAX / b) return a * b / c;
    return (a / c) * b + (a % c) * b / c;
}

int32_t CheckTables(Mp4File* f, Track* t) {
    t->hasStss = t->stss.Count() != 0;
    if (t->type == kMp4TypeAac || t->type == kMp4TypeHeAac) {
        const int32_t r = ParseAudioConfig(t, t->descriptions.front().decoderInfo);
        // An audio configuration that returns kMp4BadArgument is tolerated. Any other failure ends
        // the check.
        if (r != kMp4Ok && r != kMp4BadArgument) return r;
    }
    if (f->fragmented) {
        // ffmpeg's fragmented files carry empty tables in the movie box.
        if (t->sampleCount == 0) return kMp4Ok;
        // A missing duration is summed from "stts" as count × delta over all entries.
        if (t->duration == 0) {
            for (uint32_t e = 0; e < t->stts.Count(); ++e) {
                uint64_t count = 0, delta = 0;
                t->stts.Get(f->file.get(), e, 0, &count);
                t->stts.Get(f->file.get(), e, 1, &delta);
                t->duration += count * delta;
            }
        }
    } else if (t->sampleCount == 0 || t->sampleCount > kMaxTableEntries) {
        return kMp4BadMovie;
    }
    if (t->stsc.Count() == 0) return kMp4Refused;
    // Every run must name a later chunk and hold samples: a samples-per-chunk
    // of 0 would never move the chunk cursor.
    uint64_t previous = 0;
    for (uint32_t e = 0; e < t->stsc.Count(); ++e) {
        uint64_t first = 0, perChunk = 0;
        if (!t->stsc.Get(f->file.get(), e, 0, &first) ||
            !t->stsc.Get(f->file.get(), e, 1, &perChunk)) {
            return kMp4ReadFailed;
        }
        // For example, first chunks 1, 3, 3 are refused at the third entry.
        if (perChunk == 0 || first <= previous) return kMp4Refused;
        previous = first;
    }
    return kMp4Ok;
}

int32_t Mp4ff_Open(const char* path, int mode, uint32_t* kind, Mp4Handle* out) {
    if (out == nullptr) return kMp4Null;
    *out = nullptr;
    if (path == nullptr) return kMp4Null;
    if (mode != 0 && kind == nullptr) return kMp4Null;
    // Mode 0 reads, and modes 1 and 2 write. For writing, kind is an input from 0 to 2. For
    // reading, it receives the file's kind when not null.
    if (mode < 0 || mode > 2 || (mode != 0 && *kind > 2)) return kMp4BadArgument;
    Mp4File* f = new (std::nothrow) Mp4File();
    if (f == nullptr) return kMp4NoMemory;
    if (mode != 0) {
        const int32_t w = OpenForWriting(f, path, mode, *kind);
        if (w != kMp4Ok) {
            delete f;  // closes the file and the temporary table file
            return w;
        }
        *out = f;
        return kMp4Ok;
    }
    int32_t r = OpenForReading(f, path);
    if (r == kMp4Ok && f->hasAudio) r = PrepareFrames(f);
    // A video track needs a sample description, because GetVideoInfo reads descriptions.front().
    if (r == kMp4Ok && f->hasVideo && f->video.track->descriptions.empty()) r = kMp4BadMovie;
    if (r != kMp4Ok) {
        delete f;
        return r;
    }
    if (f->hasVideo) PositionOn(f, &f->video, 0);
    if (f->hasAudio) {
        // The frame buffer PrepareFrames sized is moved aside while the audio reader is
        // positioned, then put back.
        std::vector<uint8_t> frames = std::move(f->audio.frames);
        PositionOn(f, &f->audio, 0);
        f->audio.frames = std::move(frames);
    }
    if (kind != nullptr) *kind = f->kind;
    *out = f;
    return kMp4Ok;
}

int32_t Mp4ff_Close(Mp4Handle h) {
    if (h == nullptr) return kMp4Null;
    // A write handle is completed before its file closes. The file is closed even when completion
    // fails, and that completion error is returned ahead of any close error.
    const int32_t completed = h->writing ? CompleteFile(h) : kMp4Ok;
    const bool closed = h->stream.Close();
    delete h;  // the temporary table file goes with the handle
    if (completed != kMp4Ok) return completed;
    return closed ? kMp4Ok : kMp4CloseFailed;
}

int32_t Mp4ff_GetVideoInfo(Mp4Handle h, Mp4VideoInfo* info) {
    if (h == nullptr || info == nullptr) return kMp4Null;
    if (!h->hasVideo) return kMp4NoVideo;
    Track* t = h->video.track;
    const SampleDescription& d = t->descriptions.front();
    *info = Mp4VideoInfo{};
    info->type = t->type;
    info->width = d.width;
    info->height = d.height;
    info->timescale = t->timescale;
    info->durationMs = Clamp32(ToMilliseconds(t->duration, t->timescale));
    info->depth = d.depth;
    if (t->type == kMp4TypeH263) {
        info->level = d.h263Level;
        info->profile = d.h263Profile;
    } else if (t->type == kMp4TypeH264) {
        info->level = d.avcLevel;
        info->profile = d.avcProfile;
    }
    info->startOffsetMs = Clamp32(ToMilliseconds(t->startOffset, t->timescale));
    uint64_t delta = 0;
    // Frame rate is in hundredths. With a single "stts" entry it is timescale × 100 / delta, so
    // 90,000 × 100 / 3,000 gives 3,000, or 30.00 fps.
    if (t->stts.Count() == 1 && t->stts.Get(h->file.get(), 0, 1, &delta) && delta != 0) {
        info->frameRate = uint16_t(std::min<uint64_t>(MulDiv(t->timescale, 100, delta), 0xFFFF));
    } else if (info->durationMs > 10) {
        info->frameRate = uint16_t(std::min<uint64_t>(
            uint64_t(t->sampleCount) * 100000 / (info->durationMs / 10) / 10, 0xFFFF));
    }
    info->maxBitRate = d.maxBitRate;
    info->avgBitRate = d.avgBitRate;
    // Bit rates the description left at 0 are estimated from the first 250 samples.
    EstimateBitRates(h, t, 250, &info->avgBitRate, &info->maxBitRate);
    return kMp4Ok;
}

int32_t Mp4ff_GetAudioInfo(Mp4Handle h, Mp4AudioInfo* info) {
    if (h == nullptr || info == nullptr) return kMp4Null;
    if (!h->hasAudio) return kMp4NoAudio;
    Track* t = h->audio.track;
    const SampleDescription& d = t->descriptions.front();
    *info = Mp4AudioInfo{};
    info->type = t->type;
    info->durationMs = Clamp32(ToMilliseconds(t->duration, t->timescale));
    info->timescale = t->timescale;
    info->startOffsetMs = Clamp32(ToMilliseconds(t->startOffset, t->timescale));
    info->channels = 1;
    switch (t->type) {
        case kMp4TypeAmrNb:
        case kMp4TypeQcelp:
            info->sampleRate = 8000;
            break;
        case kMp4TypeAmrWb:
            info->sampleRate = 16000;
            break;
        case kMp4TypeAac:
        case kMp4TypeHeAac:
            info->sampleRate = t->aacRate;
            info->outputSampleRate = t->aacOutputRate;
            info->channels = t->aacChannels;
            info->outputChannels = t->aacOutputChannels;
            break;
        case kMp4TypeAmrWbPlus:
        case kMp4TypeAlaw:
        case kMp4TypeUlaw:
        case kMp4TypeAdpcm:
        case kMp4TypePcmBig:
        case kMp4TypePcmLittle:
            info->sampleRate = d.sampleRate;
            info->channels = d.channels;
            info->fixedSampleSize = t->fixedSize;
            break;
        // An unknown type returns success with the type set to kMp4TypeNone and no rates or
        // channels.
        default:
            info->type = kMp4TypeNone;
            return kMp4Ok;
    }
    // The output rate and output channels default to the coded ones when no other value was set.
    if (info->outputSampleRate == 0) info->outputSampleRate = info->sampleRate;
    if (info->outputChannels == 0) info->outputChannels = info->channels;
    info->maxBitRate = d.maxBitRate;
    info->avgBitRate = d.avgBitRate;
    // Types ordered at or after kMp4TypeAlaw with no average get one from their fixed size. For
    // example, 1 byte × 1 channel × 8,000 Hz × 8 gives 64,000.
    if (t->type >= kMp4TypeAlaw && info->avgBitRate == 0) {
        info->avgBitRate = Clamp32(uint64_t(t->fixedSize) * info->channels * info->sampleRate * 8);
        info->maxBitRate = info->avgBitRate;
    }
    EstimateBitRates(h, t, 1000, &info->avgBitRate, &info->maxBitRate);
    return kMp4Ok;
}

int32_t Mp4ff_GetMovieInfo(Mp4Handle h, Mp4MovieInfo* info) {
    if (h == nullptr || info == nullptr) return kMp4Null;
    *info = Mp4MovieInfo{};
    info->timescale = h->movieTimescale;
    info->duration = h->movieDuration;
    info->copyrightLanguage = h->copyrightLanguage;
    // At most the buffer size minus one is copied. The last byte keeps the zero from the reset
    // above.
    std::strncpy(info->copyright, h->copyright.c_str(), sizeof(info->copyright) - 1);
    return kMp4Ok;
}

int32_t Mp4ff_ReadVideoSample(Mp4Handle h, uint8_t* buffer, uint32_t* size, uint8_t* key,
                              uint32_t* time) {
    if (h == nullptr || buffer == nullptr || size == nullptr || key == nullptr || time == nullptr) {
        return kMp4Null;
    }
    // Reads are refused on a write handle.
    if (h->writing) return kMp4WriteMode;
    if (!h->hasVideo) return kMp4NoVideo;
    return ReadVideo(h, buffer, size, key, time);
}

int32_t Mp4ff_ReadAudioSample(Mp4Handle h, uint8_t* buffer, uint32_t* size, uint32_t* time) {
    if (h == nullptr || buffer == nullptr || size == nullptr || time == nullptr) return kMp4Null;
    if (h->writing) return kMp4WriteMode;
    if (!h->hasAudio) return kMp4NoAudio;
    return ReadAudio(h, buffer, size, time);
}

int32_t Mp4ff_ReadSample(Mp4Handle h, uint8_t* buffer, uint32_t* size, uint32_t* time) {
    if (h == nullptr || buffer == nullptr || size == nullptr || time == nullptr) return kMp4Null;
    if (h->writing) return kMp4WriteMode;
    if (!h->hasAudio) return kMp4NoAudio;
    // Reads a whole sample of the audio track through ReadWholeSample, not through ReadAudio.
    return ReadWholeSample(h, &h->audio, buffer, size, time, nullptr);
}

int32_t Mp4ff_Seek(Mp4Handle h, uint32_t* milliseconds, int mode) {
    if (h == nullptr || milliseconds == nullptr) return kMp4Null;
    return SeekTo(h, milliseconds, mode);
}

}  // namespace plavex::media::mp4

namespace plavex::media::mp4 {

int32_t Mp4ff_AddTrack(Mp4Handle h, const Mp4TrackSetup* setup) {
    if (h == nullptr || setup == nullptr) return kMp4Null;
    if (!h->writing) return kMp4WriteMode;
    return AddWriteTrack(h, *setup);
}

int32_t Mp4ff_WriteVideoSample(Mp4Handle h, const uint8_t* data, uint32_t size, uint32_t duration,
                               uint8_t key) {
    if (h == nullptr || data == nullptr) return kMp4Null;
    if (!h->writing) return kMp4WriteMode;
    // Samples need a video track added first through Mp4ff_AddTrack.
    if (h->writeVideo == nullptr) return kMp4NoVideo;
    return WriteVideo(h, data, size, duration, key != 0);
}

int32_t Mp4ff_WriteAudioFrame(Mp4Handle h, const uint8_t* data, uint32_t size) {
    if (h == nullptr || data == nullptr) return kMp4Null;
    if (!h->writing) return kMp4WriteMode;
    if (h->writeAudio == nullptr) return kMp4NoAudio;
    // A zero-length frame would still count toward framesPerSample, so it is refused.
    if (size == 0) return kMp4BadArgument;
    return WriteAudioFrame(h, data, size);
}

int32_t Mp4ff_SetCopyright(Mp4Handle h, const char* language, const char* notice) {
    if (h == nullptr || language == nullptr || notice == nullptr) return kMp4Null;
    if (!h->writing) return kMp4WriteMode;
    uint16_t packed = 0;
    // Three lowercase letters, 5 bits each, with 'a' as 1. "eng" packs as (5 << 10) | (14 << 5) |
    // 7 = 0x15C7. A string shorter than three letters hits its terminator and is refused before
    // reading past it.
    for (int i = 0; i < 3; ++i) {
        const char c = language[i];
        if (c < 'a' || c > 'z') return kMp4BadArgument;
        packed = uint16_t(packed << 5 | (c - 0x60));
    }
    h->copyrightLanguage = packed;
    // The notice is cut to 255 bytes.
    h->copyright.assign(notice, std::min<size_t>(std::strlen(notice), 255));
    return kMp4Ok;
}

}  // namespace plavex::media::mp4
