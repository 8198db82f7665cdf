// The write side: "ftyp" and the "mdat" header at open, samples appended to
// "mdat" as they come, the movie box with its tracks at close.
#include <algorithm>
#include <string>

#include "mp4/mp4_model.h"

namespace plavex::media::mp4 {
namespace {

// The "ftyp" content for one kind of file: major brand, minor version and three compatible brands.
struct Brands {
    const char* major;
    uint32_t minor;
    const char* compatible[3];
};

// Indexed by the file kind, 0 to 2. Kind 0 is also the only kind that gets an "iods" box and the
// only one RewriteBrands leaves alone.
const Brands kBrands[3] = {{"mp42", 1, {"mp42", "isom", "3gp6"}},
                           {"3gp5", 0x500, {"3gp5", "3gp4", "isom"}},
                           {"3g2a", 1, {"3g2a", "isom", "mp42"}}};

// The folder for the temporary table file. "clips/a.mp4" gives "clips", and a path with no
// separator gives ".".
std::string Directory(const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut);
}

// Only mode 1 keeps tables in a temporary file. Other modes keep them all in memory.
plat::FileStream* TableFile(Mp4File* f) {
    return f->writeMode == 1 ? &f->tables : nullptr;
}

int32_t TableFailure(Mp4File* f) {
    // A failed table add means a failed temporary-file write in mode 1, and lack of memory
    // otherwise.
    return f->writeMode == 1 ? kMp4TempWrite : kMp4NoMemory;
}

// Ends the track's open chunk: a new "stsc" entry only when its sample
// count differs from the last entry's.
bool CloseChunk(Mp4File* f, WriteTrack* t) {
    if (t->chunkSamples == 0) return true;
    const uint32_t samples = t->chunkSamples;
    t->chunkSamples = 0;
    // For example, chunks of 5, 5 and 3 samples give the entries (1, 5, 1) and (3, 3, 1). The
    // first chunk always makes an entry, because lastPerChunk starts at 0.
    if (samples == t->lastPerChunk) return true;
    t->lastPerChunk = samples;
    // stco received the open chunk's offset when that chunk began, so its count is the chunk's
    // 1-based number.
    const uint32_t entry[3] = {t->stco.Count(), samples, 1};
    return t->stsc.Add(entry, TableFile(f));
}

bool FinishTables(Mp4File* f, WriteTrack* t) {
    plat::FileStream* tables = TableFile(f);
    // Closes the open chunk and writes the last "stts" run before every table is flushed. After a
    // failure, the && stops any further writes.
    bool ok = CloseChunk(f, t);
    if (t->runCount != 0) {
        const uint32_t entry[2] = {t->runCount, t->runDelta};
        ok = ok && t->stts.Add(entry, tables);
        t->runCount = 0;
    }
    for (WriteTable* w : {&t->stts, &t->stss, &t->stsc, &t->stsz, &t->stco}) {
        ok = ok && w->Flush(tables);
    }
    return ok;
}

// A track that received no sample is left out of the movie: its empty
// tables would make the file unreadable.
bool HasSamples(const WriteTrack* t) {
    return t != nullptr && t->stsz.Count() != 0;
}

// Both times are zero, the rate is 1.0 in 16.16 and the volume 1.0 in 8.8. The duration is clamped
// to 32 bits.
void PutMovieHeader(BoxSink& s, const Mp4File* f, uint64_t duration) {
    PutFullBox(s, "mvhd", 0, [&](BoxSink& b) {
        b.U32(0);  // creation and modification times
        b.U32(0);
        b.U32(f->movieTimescale);
        b.U32(uint32_t(std::min<uint64_t>(duration, 0xFFFFFFFFu)));
        b.U32(0x00010000);
        b.U16(0x0100);
        b.Zeros(10);
        for (uint32_t m : {0x00010000u, 0u, 0u, 0u, 0x00010000u, 0u, 0u, 0u, 0x40000000u}) {
            b.U32(m);
        }
        b.Zeros(24);
        // The next track ID counts every track added, including any left out of the movie for
        // having no samples.
        b.U32(f->nextTrackId);
    });
}

// No object-descriptor or scene tracks are written: the profile form.
void PutObjectDescriptor(BoxSink& s, const Mp4File* f) {
    // Descriptor tag 0x10 with a length of 7: a two-byte descriptor ID with its flags, then five
    // profile bytes for object descriptor, scene, audio, visual and graphics.
    PutFullBox(s, "iods", 0, [&](BoxSink& b) {
        b.U8(0x10);
        b.U8(7);
        b.U16(0x004F);
        for (uint32_t p :
             {0xFFu, 0xFFu, uint32_t(f->audioProfile), uint32_t(f->visualProfile), 0xFEu}) {
            b.U8(p);
        }
    });
}

void PutCopyright(BoxSink& s, const Mp4File* f) {
    PutBox(s, "udta", [&](BoxSink& u) {
        PutFullBox(u, "cprt", 0, [&](BoxSink& b) {
            b.U16(f->copyrightLanguage);
            // The notice is written with its terminating zero: size + 1 bytes from c_str.
            b.Put(reinterpret_cast<const uint8_t*>(f->copyright.c_str()), f->copyright.size() + 1);
        });
    });
}

void PutMovie(BoxSink& s, const Mp4File* f) {
    // The movie duration is the longest track in movie units. For example, 270,000 units at 90,000
    // with a movie timescale of 1,000 gives 3,000.
    uint64_t duration = 0;
    for (const WriteTrack* t : {f->writeVideo.get(), f->writeAudio.get()}) {
        if (HasSamples(t)) {
            duration = std::max(duration, MulDiv(t->duration, f->movieTimescale, t->timescale));
        }
    }
    PutBox(s, "moov", [&](BoxSink& m) {
        PutMovieHeader(m, f, duration);
        if (f->kind == 0) PutObjectDescriptor(m, f);
        if (!f->copyright.empty()) PutCopyright(m, f);
        for (const WriteTrack* t : {f->writeVideo.get(), f->writeAudio.get()}) {
            if (HasSamples(t)) PutTrack(m, f, *t);
        }
    });
}

// 3GPP and 3GPP2 files announce the release their codecs need.
bool RewriteBrands(Mp4File* f) {
    if (f->kind == 0) return true;
    const bool avc = HasSamples(f->writeVideo.get()) && f->writeVideo->type == kMp4TypeH264;
    const bool plus = HasSamples(f->writeAudio.get()) && f->writeAudio->type == kMp4TypeAmrWbPlus;
    if (!avc && !plus) return true;
    FileSink s(&f->stream, nullptr);
    // Rewrites 16 bytes from offset 8, just past the ftyp header: the major brand, the minor
    // version and the first two compatible brands. The third compatible brand is kept.
    if (!f->stream.Seek(8, plat::SeekFrom::kBegin)) return false;
    s.Type("3gp6");
    s.U32(0x300);
    s.Type("3gp6");
    s.Type(avc ? "avc1" : "3gp5");
    return s.Flush();
}

// Start codes (3 or 4 bytes) to the NAL units between them, trailing zero
// bytes dropped.
template <typename Visit>
void ForEachNalUnit(const uint8_t* data, uint32_t size, Visit visit) {
    // Example: 00 00 00 01 67 AA 00 00 01 68 BB. The start code found at index 1 opens a unit at
    // 4, the code at index 6 closes it as 67 AA, and the end of the data closes 68 BB. Bytes
    // before the first start code are never visited.
    uint32_t start = UINT32_MAX;
    for (uint32_t i = 0; i <= size; ++i) {
        const bool code = i + 3 <= size && data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1;
        if (!code && i != size) continue;
        if (start != UINT32_MAX) {
            uint32_t end = i;
            while (end > start && data[end - 1] == 0) --end;
            if (end > start) visit(data + start, end - start);
        }
        if (code) {
            start = i + 3;
            // Skips over the code, so its 01 byte is not examined again.
            i += 2;
        }
    }
}

}  // namespace

int32_t OpenForWriting(Mp4File* f, const char* path, int mode, uint32_t kind) {
    f->writing = true;
    f->writeMode = mode;
    f->kind = kind;
    f->movieTimescale = 1000;
    // Writing state is set before the file is opened, so a handle that fails here is still closed
    // as a writer.
    if (!f->stream.Open(path, plat::FileStream::Mode::kCreate)) return kMp4OpenFailed;
    if (mode == 1 && !f->tables.OpenTemporary(Directory(path), "mp4tab")) return kMp4TempCreate;
    const Brands& b = kBrands[kind];
    FileSink head(&f->stream, nullptr);
    // "ftyp" is 28 bytes: an 8-byte header, major brand, minor version and three compatible
    // brands. The "mdat" header follows at offset 28, with size 0 until CompleteFile patches it.
    head.U32(28);
    head.Type("ftyp");
    head.Type(b.major);
    head.U32(b.minor);
    for (const char* c : b.compatible) head.Type(c);
    f->mdatAt = 28;
    head.U32(0);
    head.Type("mdat");
    return head.Flush() ? kMp4Ok : kMp4WriteFailed;
}

int32_t AddWriteTrack(Mp4File* f, const Mp4TrackSetup& setup) {
    const bool video = setup.type == kMp4TypeH264;
    if (!video && setup.type != kMp4TypeAmrNb && setup.type != kMp4TypeAmrWb &&
        setup.type != kMp4TypeAmrWbPlus) {
        return kMp4BadArgument;
    }
    std::unique_ptr<WriteTrack>& slot = video ? f->writeVideo : f->writeAudio;
    // A file holds at most one video track and one audio track. A second track of the same kind is
    // refused.
    if (slot != nullptr) return kMp4BadArgument;
    auto t = std::make_unique<WriteTrack>();
    t->id = f->nextTrackId++;
    t->type = setup.type;
    t->video = video;
    t->width = setup.width;
    t->height = setup.height;
    // A timescale of 0 picks the default: 90,000 for H.264, 8,000 for AMR-NB, 16,000 for AMR-WB
    // and 72,000 for AMR-WB+.
    t->timescale = setup.timescale != 0          ? setup.timescale
                   : video                       ? 90000
                   : setup.type == kMp4TypeAmrNb ? 8000
                   : setup.type == kMp4TypeAmrWb ? 16000
                                                 : 72000;
    if (setup.amrModeSet != 0) t->amrModeSet = setup.amrModeSet;
    // A value of 0 becomes 1, so each frame is its own sample.
    t->framesPerSample = std::max<uint8_t>(setup.framesPerSample, 1);
    slot = std::move(t);
    return kMp4Ok;
}

int32_t WriteSample(Mp4File* f, WriteTrack* t, const uint8_t* data, size_t size, uint32_t duration,
                    bool key) {
    plat::FileStream* tables = TableFile(f);
    // Samples are always appended at the file's current end.
    const int64_t at = f->stream.Size();
    // Chunk offsets and the "mdat" size are 32-bit.
    if (at < 0 || uint64_t(at) + size > 0xFFFFFFFFu) return kMp4WriteFailed;
    // A chunk lasts as long as one track writes in a row. For example, video, video, audio, audio,
    // video makes three chunks, each new chunk closing the previous track's open chunk.
    if (f->lastWritten != t) {
        if (f->lastWritten != nullptr && !CloseChunk(f, f->lastWritten)) return TableFailure(f);
        const uint32_t offset = uint32_t(at);
        if (!t->stco.Add(&offset, tables)) return TableFailure(f);
        f->lastWritten = t;
    }
    if (!f->stream.Seek(at, plat::SeekFrom::kBegin) || !f->stream.Write(data, size)) {
        return kMp4WriteFailed;
    }
    const uint32_t bytes = uint32_t(size);
    if (!t->stsz.Add(&bytes, tables)) return TableFailure(f);
    const uint32_t number = t->stsz.Count();
    // Sync sample numbers are 1-based, which is the "stsz" count just after this sample was added.
    if (key && !t->stss.Add(&number, tables)) return TableFailure(f);
    t->allSync = t->allSync && key;
    // Equal durations build run-length "stts" entries. For example, 3000, 3000, 3000, 1500 writes
    // (3, 3000) when 1500 arrives, and leaves the run (1, 1500) open until FinishTables.
    if (t->runCount != 0 && t->runDelta != duration) {
        const uint32_t entry[2] = {t->runCount, t->runDelta};
        if (!t->stts.Add(entry, tables)) return TableFailure(f);
        t->runCount = 0;
    }
    ++t->runCount;
    t->runDelta = duration;
    ++t->chunkSamples;
    t->duration += duration;
    t->bytes += size;
    t->largest = std::max(t->largest, bytes);
    return kMp4Ok;
}

int32_t WriteVideo(Mp4File* f, const uint8_t* data, uint32_t size, uint32_t duration, bool key) {
    WriteTrack* t = f->writeVideo.get();
    std::vector<uint8_t> sample;
    ForEachNalUnit(data, size, [&](const uint8_t* nal, uint32_t n) {
        // The NAL type is the low 5 bits of the header byte: 7 is SPS and 8 is PPS. Only the first
        // of each is stored, for "avcC", and neither goes into samples.
        const int type = nal[0] & 0x1F;
        if (type == 7 || type == 8) {
            std::vector<uint8_t>& set = type == 7 ? t->sps : t->pps;
            if (set.empty()) set.assign(nal, nal + n);
            return;
        }
        if (type == 9) return;  // access unit delimiters carry nothing a file needs
        // Each NAL unit gets a 4-byte big-endian length in place of its start code.
        sample.insert(sample.end(),
                      {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
        sample.insert(sample.end(), nal, nal + n);
    });
    // Input that yields no units besides parameter sets and delimiters writes no sample.
    if (sample.empty()) return kMp4Ok;
    return WriteSample(f, t, sample.data(), sample.size(), duration, key);
}

int32_t WriteAudioFrame(Mp4File* f, const uint8_t* data, uint32_t size) {
    WriteTrack* t = f->writeAudio.get();
    t->pending.insert(t->pending.end(), data, data + size);
    if (++t->framesPending < t->framesPerSample) return kMp4Ok;
    // Each frame counts as 20 ms. At timescale 8,000 a frame is 160 units, so 5 frames make a
    // sample of 800.
    const uint32_t duration = uint32_t(MulDiv(t->timescale, 20, 1000)) * t->framesPending;
    const int32_t r = WriteSample(f, t, t->pending.data(), t->pending.size(), duration, true);
    t->pending.clear();
    t->framesPending = 0;
    return r;
}

int32_t CompleteFile(Mp4File* f) {
    WriteTrack* audio = f->writeAudio.get();
    // A partly filled audio sample is written first, so that it falls inside the "mdat" size
    // computed below.
    if (audio != nullptr && audio->framesPending != 0) {
        const uint32_t duration =
            uint32_t(MulDiv(audio->timescale, 20, 1000)) * audio->framesPending;
        const int32_t r =
            WriteSample(f, audio, audio->pending.data(), audio->pending.size(), duration, true);
        if (r != kMp4Ok) return r;
        audio->framesPending = 0;
    }
    const int64_t end = f->stream.Size();
    if (end < f->mdatAt + 8) return kMp4WriteFailed;
    FileSink size(&f->stream, nullptr);
    // The size covers the 8-byte header. For example, an end at 1,028 with mdatAt 28 gives 1,000.
    size.U32(uint32_t(end - f->mdatAt));
    if (!f->stream.Seek(f->mdatAt, plat::SeekFrom::kBegin) || !size.Flush()) return kMp4WriteFailed;
    for (WriteTrack* t : {f->writeVideo.get(), audio}) {
        // Every table is flushed into its pieces before PutMovie copies them back out of the table
        // file.
        if (t != nullptr && !FinishTables(f, t)) return TableFailure(f);
    }
    if (!RewriteBrands(f)) return kMp4WriteFailed;
    // The size and brand rewrites moved the stream, so the movie box is positioned back at the end
    // of "mdat".
    if (!f->stream.Seek(end, plat::SeekFrom::kBegin)) return kMp4WriteFailed;
    FileSink moov(&f->stream, TableFile(f));
    PutMovie(moov, f);
    return moov.Flush() ? kMp4Ok : kMp4WriteFailed;
}

}  // namespace plavex::media::mp4
