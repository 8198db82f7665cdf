// Movie fragments ("moof" -> "traf"): their samples are appended to the
// track's in-memory tables. Base offsets follow the format's defaults when
// the fragment gives none (ffmpeg writes default-base-is-moof fragments).
#include <algorithm>

#include "mp4/mp4_model.h"

namespace plavex::media::mp4 {
namespace {

// Largest tfhd or trun body read into memory.
constexpr size_t kMaxFragmentLeaf = 64u << 20;

struct FragmentDefaults {
    uint32_t duration, size, flags;
};

// A sample counts as sync when bit 0x10000 of its flags is clear.
bool IsSync(uint32_t flags) {
    return (flags & 0x10000) == 0;
}

int32_t AppendSample(Track* t, bool firstOfRun, uint64_t offset, uint32_t runLength,
                     uint32_t duration, uint32_t size, uint32_t flags) {
    bool ok = true;
    // Each run becomes one chunk: its offset goes into stco, and an stsc entry (1-based chunk
    // number, run length, description 1) is added only when the run length differs from the last
    // entry's.
    if (firstOfRun) {
        const uint64_t chunk[1] = {offset};
        ok = t->stco.Append(chunk);
        const uint64_t chunkNumber = t->stco.Count();
        if (ok && (t->stsc.Count() == 0 || t->stsc.Last(1) != runLength)) {
            const uint64_t entry[3] = {chunkNumber, runLength, 1};
            ok = t->stsc.Append(entry);
        }
    }
    const uint64_t sizeEntry[1] = {size};
    ok = ok && t->stsz.Append(sizeEntry);
    // Equal durations extend the last stts entry: durations 10, 10, 20 give entries (2,10) and
    // (1,20).
    if (ok && t->stts.Count() != 0 && t->stts.Last(1) == duration) {
        t->stts.SetLast(0, t->stts.Last(0) + 1);
    } else if (ok) {
        const uint64_t entry[2] = {1, duration};
        ok = t->stts.Append(entry);
    }
    if (ok && IsSync(flags)) {
        // stss numbers are 1-based: the new sample's number is the stsz count after its append.
        const uint64_t number[1] = {t->stsz.Count()};
        ok = t->stss.Append(number);
        t->hasStss = true;
    }
    // sampleCount follows stsz whichever step failed.
    t->sampleCount = t->stsz.Count();
    return ok ? kMp4Ok : kMp4NoMemory;
}

int32_t ParseRun(Mp4File* f, Track* t, const std::vector<uint8_t>& body, uint64_t base,
                 uint64_t* dataEnd, const FragmentDefaults& def) {
    ByteCursor c(body);
    // Only the low 24 bits are flags; the top byte is the version.
    const uint32_t flags = c.U32() & 0xFFFFFF;
    const uint32_t count = c.U32();
    uint64_t offset = *dataEnd;
    // Without flag 0x1 the run starts where the previous data ended; with it, a signed 32-bit
    // offset is added to base, so a negative value points before base.
    if (flags & 0x1) offset = base + uint64_t(int64_t(int32_t(c.U32())));
    const bool hasFirstFlags = (flags & 0x4) != 0;
    const uint32_t firstFlags = hasFirstFlags ? c.U32() : 0;
    if (!c.ok()) return kMp4BadFragment;
    // 4 bytes for each per-sample field present (flags 0x100, 0x200, 0x400, 0x800): all four give
    // 16.
    const int perSample =
        4 * (((flags >> 8) & 1) + ((flags >> 9) & 1) + ((flags >> 10) & 1) + ((flags >> 11) & 1));
    // Sizes checked in 64 bits before the tables grow: the fields must be
    // in the box, and field-less samples must each have data in the file.
    if (uint64_t(count) * uint64_t(perSample) > c.Left()) return kMp4BadFragment;
    // With no per-sample fields the box does not bound the count, so each sample must take at
    // least max(default size, 1) bytes of the file: 1000 samples of 500 bytes need 500000.
    if (perSample == 0 &&
        uint64_t(count) * std::max<uint64_t>(def.size, 1) > uint64_t(f->fileSize)) {
        return kMp4BadFragment;
    }
    // Refused before any sample is appended, so a run too long for the tables adds nothing.
    if (uint64_t(t->sampleCount) + count > SampleTable::kMaxEntries) return kMp4NoMemory;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t duration = (flags & 0x100) ? c.U32() : def.duration;
        const uint32_t size = (flags & 0x200) ? c.U32() : def.size;
        uint32_t sampleFlags = (flags & 0x400) ? c.U32() : def.flags;
        // The field of flag 0x800 is read and dropped.
        if (flags & 0x800) c.U32();
        // The first-sample flags replace whatever flags the first sample would have had.
        if (i == 0 && hasFirstFlags) sampleFlags = firstFlags;
        const int32_t r = AppendSample(t, i == 0, offset, count, duration, size, sampleFlags);
        if (r != kMp4Ok) return r;
        // Samples of a run lie back to back; the end becomes dataEnd for the next run.
        offset += size;
    }
    *dataEnd = offset;
    return kMp4Ok;
}

Track* FindTrack(Mp4File* f, uint32_t id) {
    for (auto& t : f->tracks) {
        if (t->id == id) return t.get();
    }
    return nullptr;
}

int32_t ParseTrackFragment(Mp4File* f, const Box& moof, const Box& traf, uint64_t* dataEnd) {
    Track* t = nullptr;
    FragmentDefaults def{};
    uint64_t base = 0;
    for (int64_t at = traf.body; traf.end - at >= 8;) {
        Box b;
        if (!f->file->ReadBox(at, traf.end, &b) || b.end > traf.end) return kMp4BadFragment;
        at = b.end;
        // Other children are passed over by their size.
        if (b.type != FourCc("tfhd") && b.type != FourCc("trun")) continue;
        std::vector<uint8_t> body;
        if (!f->file->ReadBody(b, kMaxFragmentLeaf, &body)) return kMp4BadFragment;
        if (b.type == FourCc("trun")) {
            // A trun before any tfhd has no track to go to.
            if (t == nullptr) return kMp4BadFragment;
            const int32_t r = ParseRun(f, t, body, base, dataEnd, def);
            if (r != kMp4Ok) return r;
            continue;
        }
        ByteCursor c(body);
        const uint32_t flags = c.U32() & 0xFFFFFF;
        t = FindTrack(f, c.U32());
        if (t == nullptr || !c.ok()) return kMp4BadFragment;
        // Defaults start from the track's trex values, and each tfhd flag below replaces one.
        def = {t->defaultDuration, t->defaultSize, t->defaultFlags};
        // Flag 0x20000 takes the moof start as base; otherwise the base is where the previous data
        // ended. An explicit 64-bit base (flag 0x1) wins over both.
        base = (flags & 0x20000) ? uint64_t(moof.start) : *dataEnd;
        if (flags & 0x1) base = c.U64();
        // The 32-bit field of flag 0x2 is read past and not kept.
        if (flags & 0x2) c.U32();
        if (flags & 0x8) def.duration = c.U32();
        if (flags & 0x10) def.size = c.U32();
        if (flags & 0x20) def.flags = c.U32();
        if (!c.ok()) return kMp4BadFragment;
        *dataEnd = base;
    }
    return kMp4Ok;
}

}  // namespace

// Each traf child of the moof is parsed in order, sharing dataEnd; other children are passed over,
// and a child that overruns the moof fails the whole fragment. Samples appended from earlier traf
// boxes stay when a later one fails.
int32_t ParseFragment(Mp4File* f, const Box& moof) {
    // Without explicit offsets, the first track fragment's data starts at
    // the "moof" and each following one where the previous ended.
    uint64_t dataEnd = uint64_t(moof.start);
    for (int64_t at = moof.body; moof.end - at >= 8;) {
        Box b;
        if (!f->file->ReadBox(at, moof.end, &b) || b.end > moof.end) return kMp4BadFragment;
        at = b.end;
        if (b.type != FourCc("traf")) continue;
        const int32_t r = ParseTrackFragment(f, moof, b, &dataEnd);
        if (r != kMp4Ok) return r;
    }
    return kMp4Ok;
}

}  // namespace plavex::media::mp4
