// The box walk: top level, "moov" and its tracks down to the sample tables.
#include <algorithm>

#include "mp4/mp4_model.h"

namespace plavex::media::mp4 {
namespace {

// Passed to ReadBody as the size limit for leaf boxes read whole into memory by ReadLeaf (1 MiB).
constexpr size_t kMaxLeafBody = 1u << 20;  // descriptive boxes read whole

// Accepts a box type only when each of its four bytes lies in 0x5B..0x7F; both walks in ParseFile
// stop at the first top-level box that fails this and treat it as the end of usable data.
bool TopLevelType(uint32_t type) {
    for (int s = 0; s < 32; s += 8) {
        const uint8_t b = uint8_t(type >> s);
        if (b <= 0x5A || b >= 0x80) return false;
    }
    return true;
}

// Calls visit for each child box of parent; a child that overruns its
// parent or a header that cannot be read fails with -202.
template <typename Visit>
int32_t ForEachChild(Mp4File* f, int64_t from, int64_t end, Visit visit) {
    // The walk stops once fewer than 8 bytes remain, the smallest box header, so slack under 8
    // bytes at the end of a parent is ignored rather than failing.
    for (int64_t at = from; end - at >= 8;) {
        Box box;
        if (!f->file->ReadBox(at, end, &box) || box.end > end) return kMp4ReadFailed;
        const int32_t r = visit(box);
        // Any non-Ok result from visit stops the walk and is returned unchanged.
        if (r != kMp4Ok) return r;
        at = box.end;
    }
    return kMp4Ok;
}

// Returns the first child of the given type and ignores later duplicates, but still walks every
// child, so a damaged later sibling fails the search. Returns kMp4MissingBox when no child
// matches.
int32_t FindChild(Mp4File* f, const Box& parent, uint32_t type, Box* out) {
    bool found = false;
    const int32_t r = ForEachChild(f, parent.body, parent.end, [&](const Box& b) {
        if (!found && b.type == type) {
            *out = b;
            found = true;
        }
        return kMp4Ok;
    });
    if (r != kMp4Ok) return r;
    return found ? kMp4Ok : kMp4MissingBox;
}

int32_t ReadLeaf(Mp4File* f, const Box& box, std::vector<uint8_t>* body) {
    return f->file->ReadBody(box, kMaxLeafBody, body) ? kMp4Ok : kMp4ReadFailed;
}

// Full-box version; version 1 carries 64-bit times and durations.
uint64_t TimeField(ByteCursor* c, int version) {
    // For version 0 the 32-bit field is widened to 64 bits.
    return version == 1 ? c->U64() : c->U32();
}

// "mvhd" and "mdhd" share their start: times, timescale, duration.
int32_t ReadMediaTimes(Mp4File* f, const Box& box, uint32_t* timescale, uint64_t* duration) {
    std::vector<uint8_t> body;
    if (ReadLeaf(f, box, &body) != kMp4Ok) return kMp4ReadFailed;
    ByteCursor c(body);
    // After the 4-byte version and flags come the creation and modification times, which are
    // skipped, then the timescale and the duration. c.ok() rejects a body that is too short for
    // the field widths of its version.
    const int version = c.U8();
    c.Skip(3);
    TimeField(&c, version);
    TimeField(&c, version);
    *timescale = c.U32();
    *duration = TimeField(&c, version);
    return c.ok() ? kMp4Ok : kMp4ReadFailed;
}

int32_t ParseEditList(Mp4File* f, Track* t, const Box& edts) {
    Box elst;
    // A missing "elst" is not an error, and the track keeps the zero start offset set by
    // ParseTrack.
    if (FindChild(f, edts, FourCc("elst"), &elst) != kMp4Ok) return kMp4Ok;
    uint8_t head[8];
    if (elst.BodySize() < 8 || !f->file->ReadAt(elst.body, head, 8)) return kMp4ReadFailed;
    ByteCursor c(head, 8);
    const int version = c.U8();
    c.Skip(3);
    const uint32_t count = c.U32();
    // A count above kMaxTableEntries is refused, even though only the first entry is read.
    if (count > kMaxTableEntries) return kMp4Refused;
    const int64_t entryBytes = version == 1 ? 20 : 12;
    // A version 1 entry is an 8-byte segment duration, an 8-byte media time and a 4-byte rate, 20
    // bytes in all; version 0 uses 4+4+4 = 12. A zero count, or a body too short for one entry,
    // leaves the offset unset.
    if (count == 0 || elst.BodySize() - 8 < entryBytes) return kMp4Ok;
    uint8_t first[20];
    if (!f->file->ReadAt(elst.body + 8, first, size_t(entryBytes))) return kMp4ReadFailed;
    ByteCursor e(first, size_t(entryBytes));
    const uint64_t segment = TimeField(&e, version);
    // The version 0 media time is sign-extended from 32 bits so that -1 stays -1.
    const int64_t mediaTime = version == 1 ? int64_t(e.U64()) : int64_t(int32_t(e.U32()));
    // The delay is stored in movie units; the reader works in track units.
    if (mediaTime == -1 && f->movieTimescale != 0) {
        // Only an empty first edit (media time -1) sets a delay; other edits are ignored. Example:
        // a segment of 1200 at movie timescale 600, on a 44100 track, gives 88200 track units.
        t->startOffset = MulDiv(segment, t->timescale, f->movieTimescale);
    }
    return kMp4Ok;
}

// A table box: version, flags, (for "stsz" the fixed size,) entry count and
// the entries, which must lie inside the box.
int32_t OpenTable(Mp4File* f, const Box& box, SampleTable* table, int fields, int fieldBytes,
                  uint32_t* fixedSize) {
    // "stsz" carries an extra 4-byte fixed sample size before its count, so its header is 12 bytes
    // instead of 8.
    const int head = fixedSize != nullptr ? 12 : 8;
    uint8_t h[12];
    if (box.BodySize() < head || !f->file->ReadAt(box.body, h, size_t(head))) {
        return kMp4ReadFailed;
    }
    ByteCursor c(h, size_t(head));
    // Skips the version and flags.
    c.Skip(4);
    if (fixedSize != nullptr) *fixedSize = c.U32();
    const uint32_t count = c.U32();
    const int64_t pos = box.body + head;
    // A nonzero fixed size means no per-sample entries follow, so only the count is kept.
    if (fixedSize != nullptr && *fixedSize != 0) {
        table->SetFixed(count);
        return kMp4Ok;
    }
    // The product is computed in 64 bits so it cannot overflow. For example, 1000 "stsc" entries
    // need 1000*3*4 = 12000 bytes after the header.
    const uint64_t bytes = uint64_t(count) * uint64_t(fields) * uint64_t(fieldBytes);
    if (bytes > uint64_t(box.end - pos)) return kMp4BadMovie;
    // Tables of an unfragmented file stay in the file and are read through a window. A fragmented
    // file loads them into memory, because SampleTable::Append accepts only memory tables.
    if (!f->fragmented) {
        table->OpenWindowed(pos, count, fieldBytes);
        return kMp4Ok;
    }
    return table->Load(f->file.get(), pos, count, fieldBytes) ? kMp4Ok : kMp4NoMemory;
}

int32_t ParseSampleTables(Mp4File* f, Track* t, const Box& stbl) {
    Box stsd, stts, stsc, stsz, stco;
    // "stsd", "stts" and "stsc" are required, and the search stops at the first one missing.
    int32_t r = FindChild(f, stbl, FourCc("stsd"), &stsd);
    if (r == kMp4Ok) r = FindChild(f, stbl, FourCc("stts"), &stts);
    if (r == kMp4Ok) r = FindChild(f, stbl, FourCc("stsc"), &stsc);
    // A compact "stz2" is refused with kMp4BadMovie; with neither size box present the result is
    // kMp4MissingBox.
    if (r == kMp4Ok && FindChild(f, stbl, FourCc("stsz"), &stsz) != kMp4Ok) {
        r = FindChild(f, stbl, FourCc("stz2"), &stsz) == kMp4Ok ? kMp4BadMovie : kMp4MissingBox;
    }
    int chunkBytes = 4;
    // Without "stco", the search falls back to "co64" with 8-byte offsets; if both are absent, r
    // carries kMp4MissingBox from the "co64" search.
    if (r == kMp4Ok && FindChild(f, stbl, FourCc("stco"), &stco) != kMp4Ok) {
        r = FindChild(f, stbl, FourCc("co64"), &stco);
        chunkBytes = 8;
    }
    if (r != kMp4Ok) return r;
    if ((r = ParseSampleDescriptions(f, t, stsd)) != kMp4Ok) return r;
    if ((r = OpenTable(f, stts, &t->stts, 2, 4, nullptr)) != kMp4Ok) return r;
    if ((r = OpenTable(f, stsc, &t->stsc, 3, 4, nullptr)) != kMp4Ok) return r;
    if ((r = OpenTable(f, stsz, &t->stsz, 1, 4, &t->fixedSize)) != kMp4Ok) return r;
    if ((r = OpenTable(f, stco, &t->stco, 1, chunkBytes, nullptr)) != kMp4Ok) return r;
    Box stss;
    // "stss" is optional, and t->stss is left unopened when it is absent.
    if (FindChild(f, stbl, FourCc("stss"), &stss) == kMp4Ok) {
        if ((r = OpenTable(f, stss, &t->stss, 1, 4, nullptr)) != kMp4Ok) return r;
    }
    // The sample count comes from "stsz" (or its fixed count), not from "stts".
    t->sampleCount = t->stsz.Count();
    return kMp4Ok;
}

int32_t ParseMedia(Mp4File* f, Track* t, const Box& mdia) {
    Box mdhd, hdlr, minf, stbl;
    int32_t r = FindChild(f, mdia, FourCc("mdhd"), &mdhd);
    if (r == kMp4Ok) r = FindChild(f, mdia, FourCc("hdlr"), &hdlr);
    if (r == kMp4Ok) r = FindChild(f, mdia, FourCc("minf"), &minf);
    // "mdhd" sets t->timescale here, and ParseEditList later converts the movie-unit delay with
    // it.
    if (r == kMp4Ok) r = ReadMediaTimes(f, mdhd, &t->timescale, &t->duration);
    if (r != kMp4Ok) return r;
    uint8_t h[12];
    // The "hdlr" body starts with 4 bytes of version and flags and 4 pre-defined bytes, followed
    // by the handler type.
    if (hdlr.BodySize() < 12 || !f->file->ReadAt(hdlr.body, h, 12)) return kMp4ReadFailed;
    ByteCursor c(h, 12);
    c.Skip(8);
    t->handler = c.U32();
    // Any other handler leaves both flags false.
    t->video = t->handler == FourCc("vide");
    t->audio = t->handler == FourCc("soun");
    if ((r = FindChild(f, minf, FourCc("stbl"), &stbl)) != kMp4Ok) return r;
    return ParseSampleTables(f, t, stbl);
}

int32_t ParseTrack(Mp4File* f, const Box& trak) {
    // At most kMaxTracks records are allocated, and the last record is reset in every case so no
    // field of an earlier track carries over.
    if (f->tracks.size() < kMaxTracks) f->tracks.push_back(std::make_unique<Track>());
    // Further tracks are parsed over the last record.
    *f->tracks.back() = Track();
    Track* t = f->tracks.back().get();
    Box tkhd, mdia, edts;
    int32_t r = FindChild(f, trak, FourCc("tkhd"), &tkhd);
    if (r == kMp4Ok) r = FindChild(f, trak, FourCc("mdia"), &mdia);
    if (r != kMp4Ok) return r;
    std::vector<uint8_t> body;
    if (ReadLeaf(f, tkhd, &body) != kMp4Ok) return kMp4ReadFailed;
    ByteCursor c(body);
    const int version = c.U8();
    c.Skip(3);
    // Skips the creation and modification times; the track id follows them.
    TimeField(&c, version);
    TimeField(&c, version);
    t->id = c.U32();
    if (!c.ok()) return kMp4ReadFailed;
    // Media is parsed before the edit list because the delay conversion needs the track timescale.
    if ((r = ParseMedia(f, t, mdia)) != kMp4Ok) return r;
    if (FindChild(f, trak, FourCc("edts"), &edts) == kMp4Ok) return ParseEditList(f, t, edts);
    return kMp4Ok;
}

int32_t ParseTrackDefaults(Mp4File* f, const Box& mvex) {
    // Each "trex" holds version and flags, a track id, one skipped 4-byte field, then the default
    // duration, size and flags; these are copied into every track already in f->tracks with that
    // id. Other children of "mvex" are ignored.
    return ForEachChild(f, mvex.body, mvex.end, [&](const Box& b) {
        if (b.type != FourCc("trex")) return kMp4Ok;
        std::vector<uint8_t> body;
        if (ReadLeaf(f, b, &body) != kMp4Ok) return kMp4ReadFailed;
        ByteCursor c(body);
        c.Skip(4);
        const uint32_t id = c.U32();
        c.Skip(4);
        for (auto& t : f->tracks) {
            if (t->id != id) continue;
            // Each matching track gets a fresh copy of the cursor, so duplicate ids all receive
            // the same three values.
            ByteCursor d = c;
            t->defaultDuration = d.U32();
            t->defaultSize = d.U32();
            t->defaultFlags = d.U32();
        }
        return c.ok() ? kMp4Ok : kMp4ReadFailed;
    });
}

int32_t ParseCopyright(Mp4File* f, const Box& udta) {
    Box cprt;
    // A missing, unreadable or short "cprt" is skipped with kMp4Ok.
    if (FindChild(f, udta, FourCc("cprt"), &cprt) != kMp4Ok) return kMp4Ok;
    std::vector<uint8_t> body;
    if (ReadLeaf(f, cprt, &body) != kMp4Ok || body.size() < 6) return kMp4Ok;
    // Bytes 0..3 are the version and flags, and bytes 4..5 are the packed language code; the
    // notice text follows them.
    f->copyrightLanguage = uint16_t(body[4] << 8 | body[5]);
    f->copyright.assign(body.begin() + 6, body.end());
    f->copyright = f->copyright.c_str();  // up to the terminator
    // The notice is capped at 255 bytes.
    if (f->copyright.size() > 255) f->copyright.resize(255);
    return kMp4Ok;
}

}  // namespace

int32_t ParseMovie(Mp4File* f, const Box& moov) {
    Box mvhd;
    // "mvhd" is required and is read before the child walk, so f->movieTimescale is known when
    // each track's edit list is converted. Tracks, "mvex" and "udta" are then handled in file
    // order, and any failing child fails the movie.
    int32_t r = FindChild(f, moov, FourCc("mvhd"), &mvhd);
    if (r == kMp4Ok) r = ReadMediaTimes(f, mvhd, &f->movieTimescale, &f->movieDuration);
    if (r != kMp4Ok) return r;
    return ForEachChild(f, moov.body, moov.end, [&](const Box& b) {
        if (b.type == FourCc("trak")) return ParseTrack(f, b);
        if (b.type == FourCc("mvex")) return ParseTrackDefaults(f, b);
        if (b.type == FourCc("udta")) return ParseCopyright(f, b);
        return kMp4Ok;
    });
}

int32_t ParseFile(Mp4File* f) {
    const int64_t end = f->fileSize;
    Box box;
    // The first pass only looks for a "moof", so that f->fragmented is set before "moov" is
    // parsed. OpenTable then chooses memory tables over windows even when the movie box comes
    // first.
    for (int64_t at = 0; f->file->ReadBox(at, end, &box) && TopLevelType(box.type); at = box.end) {
        if (box.type == FourCc("moof")) f->fragmented = true;
        if (box.end >= end) break;
    }
    int64_t at = 0;
    while (f->file->ReadBox(at, end, &box) && TopLevelType(box.type)) {
        // boxSum totals the bytes of every top-level box walked, including any clipped tail.
        f->boxSum += uint64_t(box.end - box.start);
        if (box.toLimit) f->growing = true;
        // A box that runs past the current file size is clipped to it and marks the file
        // incomplete. For example, a partly written "mdat" counts from its start to the end of the
        // file.
        if (box.end > end) {
            f->incomplete = true;
            box.end = end;
        }
        int32_t r = kMp4Ok;
        if (box.type == FourCc("mdat")) {
            // Only the first "mdat" is recorded; mdatCount counts all of them.
            if (f->mdatCount++ == 0) {
                f->mdatAt = box.start;
                f->mdatSize = box.end - box.start;
            }
        } else if (box.type == FourCc("moov")) {
            // Any failure inside the movie box is reported as kMp4BadMovie.
            if (ParseMovie(f, box) != kMp4Ok) return kMp4BadMovie;
        } else if (box.type == FourCc("ftyp")) {
            uint8_t h[8];
            if (box.BodySize() >= 8 && f->file->ReadAt(box.body, h, 8)) {
                ByteCursor c(h, 8);
                f->majorBrand = c.U32();
                f->minorVersion = c.U32();
                if (f->majorBrand == FourCc("qt  ")) return kMp4Refused;
                // kind is 2 for "3g2a", 1 for "3gp4", "3gp5" and "3gp6", and 0 for any other
                // brand; a body shorter than 8 bytes leaves the brand fields unread.
                f->kind = f->majorBrand == FourCc("3g2a") ? 2
                          : f->majorBrand == FourCc("3gp4") || f->majorBrand == FourCc("3gp5") ||
                                  f->majorBrand == FourCc("3gp6")
                              ? 1
                              : 0;
            }
        } else if (box.type == FourCc("moof") && f->fragmented) {
            r = ParseFragment(f, box);
            // fragmentsSeen is set even when ParseFragment fails, because r is checked only
            // afterwards.
            f->fragmentsSeen = true;
        }
        if (r != kMp4Ok) return r;
        at = box.end;
        if (at >= end) break;
    }
    // A clipped box, or a tail too short for a box header, marks the file as still growing.
    if (f->incomplete || (at < end && end - at < 8)) f->growing = true;
    for (auto& t : f->tracks) {
        // Tables are checked only after every top-level box has been walked, so entries added by
        // fragments are included.
        const int32_t r = CheckTables(f, t.get());
        if (r != kMp4Ok) return r;
    }
    return kMp4Ok;
}

}  // namespace plavex::media::mp4
