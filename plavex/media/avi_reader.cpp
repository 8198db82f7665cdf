/*
 * Reads AVI files from a path or from memory through ReaderInput. Start runs WalkHeader, which
 * walks the top-level RIFF chunks and steps into the hdrl and strl lists. Along the way it keeps
 * avih and each slot's strh and strf bytes, scans idx1 and notes where the movi data begins;
 * DescribeStreams then turns those bytes into the video, audio and file records. ReadChunk reads
 * movi chunks in file order from the current position and stamps each with a per-stream clock that
 * grows by a fixed duration per chunk. Seek recomputes both clocks by replaying idx1 and moves the
 * shared file position to a key video chunk.
 */
#include "avi_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "riff_format.h"

namespace plavex::media {
namespace {

// Flag bit of an idx1 entry that marks a key frame; each entry is 16 bytes of id, flags, offset
// and size.
constexpr uint32_t kIndexKeyFlag = 0x10;
// Index entries are read 256 at a time, so each batch buffer is 4,096 bytes on the stack.
constexpr size_t kIndexBatch = 256;

// RIFF chunk data is padded to an even length: a size of 7 takes 8 bytes, a size of 8 takes 8.
int64_t Padded(uint32_t size) {
    return int64_t(size) + (size & 1);
}

}  // namespace

AviFileReader::AviFileReader() {
    videoInfo_.codecFamily = 3;
    audioInfo_.codec = 10;
    // Both stream indices start as all ones and keep that value when DescribeStreams finds no
    // stream of their type.
    fileInfo_.videoStream = uint32_t(-1);
    fileInfo_.audioStream = uint32_t(-1);
}

AviFileReader* AviFileReader::Open(const char* path) {
    if (path == nullptr || *path == 0) return nullptr;
    // The unique_ptr frees the reader on every failed step.
    std::unique_ptr<AviFileReader> reader(new (std::nothrow) AviFileReader);
    if (reader == nullptr || !reader->file_.OpenFile(path) || !reader->Start()) return nullptr;
    // A path longer than the field is cut; the file is open already.
    std::strncpy(reader->fileInfo_.path, path, sizeof reader->fileInfo_.path - 1);
    return reader.release();
}

AviFileReader* AviFileReader::OpenMemory(const uint8_t* data, size_t size) {
    std::unique_ptr<AviFileReader> reader(new (std::nothrow) AviFileReader);
    if (reader == nullptr) return nullptr;
    // No path is copied here, so fileInfo_.path stays zeroed.
    reader->file_.OpenMemory(data, size);
    return reader->Start() ? reader.release() : nullptr;
}

bool AviFileReader::Start() {
    if (!WalkHeader()) return false;
    // formatName is set only after a walk that succeeded.
    std::strcpy(fileInfo_.formatName, "avi");
    return true;
}

bool AviFileReader::ReadAt(int64_t at, void* out, size_t length) {
    // Checks the range against fileEnd_ before seeking, so a read never starts before 0 or runs
    // past the file.
    return at >= 0 && at + int64_t(length) <= fileEnd_ && file_.Seek(at) &&
           file_.Read(out, length) == length;
}

// Forward only, and never past the end of the file.
bool AviFileReader::SkipTo(int64_t to) {
    return to <= fileEnd_ && to >= file_.Tell() && file_.Seek(to);
}

bool AviFileReader::WalkHeader() {
    // Set first, since ReadAt rejects every read while fileEnd_ is still 0.
    fileEnd_ = file_.Size();
    uint8_t head[12];
    if (!ReadAt(0, head, 12) || GetLe32(head) != FourCc("RIFF") ||
        GetLe32(head + 8) != FourCc("AVI ")) {
        return false;
    }
    // The walk stops at the RIFF size plus its 8-byte head or at the file end, whichever is
    // nearer: a RIFF size of 1,000 in a 600-byte file gives 600.
    walkEnd_ = std::min<int64_t>(int64_t(GetLe32(head + 4)) + 8, fileEnd_);
    int64_t at = 12;
    while (at + 8 <= walkEnd_) {
        uint8_t chunk[8];
        if (!ReadAt(at, chunk, 8)) return false;
        // WalkChunk leaves the file at the next chunk head, or inside an hdrl or strl list so that
        // its children are walked next.
        if (!WalkChunk(GetLe32(chunk), at)) return false;
        const int64_t next = file_.Tell();
        if (next <= at) return false;  // every step moves forward
        at = next;
    }
    // A file without a movi list cannot be played, so the open fails.
    if (moviFirst_ < 0) return false;
    DescribeStreams();
    // ReadChunk starts from wherever the file stands, so it is put at the first chunk inside movi.
    return file_.Seek(moviFirst_);
}

// Reads one chunk or list head at `at` and leaves the file where the walk
// goes on. A chunk that claims to run past the file ends the walk there.
bool AviFileReader::WalkChunk(uint32_t id, int64_t at) {
    // Large enough for avih and strh, the largest parts kept at 56 bytes each.
    uint8_t body[56];
    if (!ReadAt(at + 4, body, 4)) return false;
    const uint32_t size = GetLe32(body);
    const int64_t data = at + 8;
    const int64_t next = data + Padded(size);
    if (id == FourCc("LIST")) {
        uint8_t type[4];
        // Reading the list type leaves the file at data + 4, which is where the walk goes on when
        // hdrl or strl returns true below.
        if (size < 4 || !ReadAt(data, type, 4)) return false;
        const uint32_t listType = GetLe32(type);
        if (listType == FourCc("movi")) {
            // moviFirst_ lies past the 4-byte list type; the walk then jumps over the whole movi
            // body.
            moviFirst_ = data + 4;
            return file_.Seek(std::min(next, walkEnd_));
        }
        if (listType == FourCc("strl")) {
            // A strl beyond kMaxStreams fails the whole open rather than being skipped.
            if (slotCount_ == kMaxStreams) return false;
            ++slotCount_;
        }
        if (listType == FourCc("hdrl") || listType == FourCc("strl")) return true;  // inside
        return file_.Seek(std::min(next, walkEnd_));
    }
    // strh and strf before any strl have no slot: they are skipped.
    StreamSlot* slot = slotCount_ > 0 ? &slots_[slotCount_ - 1] : nullptr;
    // At most 56 bytes are read and the rest of the buffer is zero, so a short avih or strh leaves
    // its later fields 0 in the copy.
    const size_t have = std::min<size_t>(size, sizeof body);
    std::memset(body, 0, sizeof body);
    if (id == FourCc("avih") || (slot != nullptr && id == FourCc("strh"))) {
        if (!ReadAt(data, body, have)) return false;
        std::memcpy(id == FourCc("avih") ? mainHeader_ : slot->header, body, 56);
    } else if (slot != nullptr && id == FourCc("strf")) {
        const uint32_t type = GetLe32(slot->header);
        // The strh type decides how much is kept: 40 bytes of a video format or 18 of an audio
        // one, while a slot of any other type keeps a zero format.
        const size_t want = type == FourCc("vids") ? 40 : type == FourCc("auds") ? 18 : 0;
        if (want > 0) {
            if (!ReadAt(data, body, std::min(have, want))) return false;
            std::memcpy(slot->format, body, want);
        }
    } else if (id == FourCc("idx1")) {
        // ScanIndex moves the file, so the seek below puts it back at the chunk after idx1.
        if (!ScanIndex(data, size)) return false;
    }
    return file_.Seek(std::min(next, walkEnd_));
}

// Counts the entries that are really there: a short file ends the scan.
bool AviFileReader::ScanIndex(int64_t dataAt, uint32_t size) {
    indexAt_ = dataAt;
    // Takes the smaller of the claimed count and what fits in the rest of the file: a size of
    // 1,600 claims 100 entries, but with 1,000 bytes left only 62 are scanned.
    const uint32_t claimed = size / 16;
    const int64_t present = std::max<int64_t>(0, (fileEnd_ - dataAt) / 16);
    indexEntries_ = uint32_t(std::min<int64_t>(claimed, present));
    uint8_t batch[kIndexBatch * 16];
    if (!file_.Seek(dataAt)) return false;
    for (uint32_t done = 0; done < indexEntries_;) {
        const uint32_t n = std::min<uint32_t>(kIndexBatch, indexEntries_ - done);
        // A short read drops the whole batch: the count stays at the entries of the earlier full
        // batches.
        if (file_.Read(batch, n * 16) != n * 16) {
            indexEntries_ = done;
            break;
        }
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t* e = batch + 16 * i;
            // The first entry's offset is the base Seek uses to turn any index offset into a file
            // position.
            if (done == 0 && i == 0) firstIndexOffset_ = GetLe32(e + 8);
            const uint32_t kind = ClassifyChunkId(GetLe32(e)).kind;
            if (kind == kChunkAudio) ++audioCount_;
            if (kind == kChunkVideo || kind == kChunkRawVideo) ++videoCount_;
        }
        done += n;
    }
    return true;
}

void AviFileReader::DescribeStreams() {
    // avih begins with microseconds per frame; its field at 16 is the total frame count and the
    // one at 24 the stream count.
    const uint32_t usPerFrame = GetLe32(mainHeader_);
    for (int i = 0; i < slotCount_; ++i) {
        const uint8_t* h = slots_[i].header;
        const uint8_t* f = slots_[i].format;
        // In strh the handler code is at 4, scale at 20 and rate at 24; rate / scale gives the
        // stream's units per second.
        const uint32_t type = GetLe32(h), scale = GetLe32(h + 20), rate = GetLe32(h + 24);
        if (type == FourCc("vids")) {
            // A later stream of the same type replaces an earlier one.
            fileInfo_.videoStream = uint32_t(i);
            videoInfo_.codecFamily = VideoFamilyFromFourCc(GetLe32(h + 4));
            videoInfo_.width = GetLe32(f + 4);
            videoInfo_.height = GetLe32(f + 8);
            videoInfo_.bitRate = 0;
            // Rate 30,000 over scale 1,001 gives 29 by integer division; without a scale, 40,000
            // microseconds per frame gives 25.
            videoInfo_.frameRate = scale != 0        ? rate / scale
                                   : usPerFrame != 0 ? 1000000 / usPerFrame
                                                     : 25;
            // Each video chunk lasts scale / rate seconds in 100 ns units: 1,001 * 10,000,000 /
            // 30,000 = 333,666; without a rate, microseconds per frame times 10.
            videoDuration_ =
                rate != 0 ? uint64_t(scale) * 10000000 / rate : uint64_t(usPerFrame) * 10;
        } else if (type == FourCc("auds")) {
            fileInfo_.audioStream = uint32_t(i);
            audioInfo_.codec = AudioCodeFromTag(GetLe16(f));
            audioInfo_.channels = GetLe16(f + 2);
            audioInfo_.sampleRate = GetLe32(f + 4);
            // The wave format's byte rate is turned into bits per second.
            audioInfo_.bitRate = GetLe32(f + 8) * 8;
            audioInfo_.blockAlign = GetLe16(f + 12);
            audioInfo_.bitsPerSample = GetLe16(f + 14);
            audioInfo_.extra[1] = GetLe32(h + 32);
            // With a zero rate the audio duration is 0, and the audio clock never advances.
            audioDuration_ = rate != 0 ? uint64_t(scale) * 10000000 / rate : 0;
        }
    }
    // Total frames times microseconds per frame: 1,500 frames at 40,000 gives 60 seconds.
    fileInfo_.durationSeconds =
        uint32_t(uint64_t(GetLe32(mainHeader_ + 16)) * usPerFrame / 1000000);
    fileInfo_.streamCount = GetLe32(mainHeader_ + 24);
    // Seeking needs idx1, so the file counts as seekable only when one was found.
    fileInfo_.seekable = indexAt_ >= 0 ? 1 : 0;
}

// The payload and its pad byte; the buffer grows up to kMaxChunk, and only
// for a payload that the input holds.
bool AviFileReader::ReadPayload(uint32_t size) {
    // Checked against the bytes left before the buffer grows, so a size the input cannot hold
    // never leads to an allocation.
    if (int64_t(size) > file_.Size() - file_.Tell()) return false;
    const size_t want = size_t(Padded(size));
    if (!buffer_.Reserve(want)) return false;
    const size_t got = file_.Read(buffer_.Data(), want);
    return got >= size;  // a missing pad byte at the very end is no loss
}

int32_t AviFileReader::ReadChunk(ContainerFrame* frame) {
    // Returns 1 for the end, a missing frame or any failure, and 0 with a filled frame.
    if (frame == nullptr) return 1;
    for (;;) {
        const int64_t at = file_.Tell();
        uint8_t head[8];
        if (at < 0 || !ReadAt(at, head, 8)) return 1;
        const uint32_t size = GetLe32(head + 4);
        const ChunkClass chunk = ClassifyChunkId(GetLe32(head));
        // idx1 comes after the movi data, so reaching it ends the chunk stream.
        if (chunk.kind == kChunkIdx1) return 1;
        if (chunk.kind == kChunkList) {
            // A LIST head is stepped over by its 12 bytes only, so the chunks inside the list are
            // read next.
            if (!SkipTo(at + 12)) return 1;
            continue;
        }
        const bool audio = chunk.kind == kChunkAudio;
        if (!audio && chunk.kind != kChunkVideo && chunk.kind != kChunkRawVideo) {
            if (!SkipTo(at + 8 + Padded(size))) return 1;
            continue;
        }
        // An oversized or unreadable payload puts the file back at the chunk head and reports the
        // end, so the same chunk is met again on the next call.
        if (size > kMaxChunk || !ReadPayload(size)) {
            file_.Seek(at);
            return 1;
        }
        // The frame gets the clock from before this chunk: with 400,000 per video chunk, the third
        // one is stamped 800,000.
        uint64_t& clock = audio ? audioClock_ : videoClock_;
        const uint64_t duration = audio ? audioDuration_ : videoDuration_;
        *frame = ContainerFrame{};
        frame->timeStampLow = uint32_t(clock);
        frame->timeStampHigh = uint32_t(clock >> 32);
        // Its bytes are overwritten when the next chunk is read into buffer_.
        frame->data = buffer_.Data();
        frame->size = size;
        frame->chunkKind = chunk.kind;
        frame->streamNumber = chunk.stream;
        frame->duration = uint32_t(duration);
        frame->one = 1;
        clock += duration;
        return 0;
    }
}

int32_t AviFileReader::Seek(uint64_t milliseconds) {
    // Without idx1 entries there is nothing to seek by.
    if (indexAt_ < 0 || indexEntries_ == 0) return -1;
    // Converted to 100 ns units, saturating instead of wrapping for very large positions.
    const uint64_t target = milliseconds > UINT64_MAX / 10000 ? UINT64_MAX : milliseconds * 10000;
    const int64_t was = file_.Tell();
    uint64_t video = 0, audio = 0;
    uint8_t batch[kIndexBatch * 16];
    for (uint32_t done = 0; done < indexEntries_;) {
        const uint32_t n = std::min<uint32_t>(kIndexBatch, indexEntries_ - done);
        if (!ReadAt(indexAt_ + 16 * int64_t(done), batch, n * 16)) break;
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t* e = batch + 16 * i;
            const uint32_t kind = ClassifyChunkId(GetLe32(e)).kind;
            // Times come from replaying the index in file order: each audio entry adds one audio
            // chunk's duration and each video entry one video chunk's.
            if (kind == kChunkAudio) audio += audioDuration_;
            if (kind != kChunkVideo) continue;
            // Only kChunkVideo entries count, and the first key entry whose start time reaches the
            // target wins: at 400,000 per frame, a target of 2,000 ms needs an entry starting at
            // 20,000,000 or later.
            if (video >= target && (GetLe32(e + 4) & kIndexKeyFlag)) {
                // Offsets count from "movi" or from the file start; either way
                // the first entry stands at the first chunk.
                const int64_t to = moviFirst_ - int64_t(firstIndexOffset_) + GetLe32(e + 8);
                // The position must lie inside movi with room for a chunk head; otherwise the old
                // position is restored.
                if (to < moviFirst_ || to + 8 > fileEnd_ || !file_.Seek(to)) {
                    file_.Seek(was);
                    return -1;
                }
                // The clocks take the replayed times so that ReadChunk's stamps go on from the
                // landing point.
                videoClock_ = video;
                audioClock_ = audio;
                return 0;
            }
            video += videoDuration_;
        }
        done += n;
    }
    file_.Seek(was);  // a failed seek leaves the position
    return -1;
}

}  // namespace plavex::media

using plavex::media::AviFileReader;

namespace {

AviFileReader* AsReader(AviReaderContext context) {
    return static_cast<AviFileReader*>(context);
}

template <typename Record>
int32_t CopyRecord(const Record& from, Record* to) {
    // A null destination gives -1, the same as a null context.
    if (to == nullptr) return -1;
    *to = from;
    return 0;
}

}  // namespace

extern "C" {

AviReaderContext AviReader_Open(const char* path) {
    return AviFileReader::Open(path);
}

void AviReader_Close(AviReaderContext context) {
    // Deleting a null pointer does nothing, so closing a null context is allowed.
    delete AsReader(context);
}

int32_t AviReader_GetFileInfo(AviReaderContext context, ContainerFileInfo* info) {
    return context == nullptr ? -1 : CopyRecord(AsReader(context)->FileInfo(), info);
}

int32_t AviReader_GetVideoInfo(AviReaderContext context, ContainerVideoInfo* info) {
    return context == nullptr ? -1 : CopyRecord(AsReader(context)->VideoInfo(), info);
}

int32_t AviReader_GetAudioInfo(AviReaderContext context, ContainerAudioInfo* info) {
    return context == nullptr ? -1 : CopyRecord(AsReader(context)->AudioInfo(), info);
}

int32_t AviReader_ReadChunk(AviReaderContext context, ContainerFrame* frame) {
    // A null context reports 1, the value ReadChunk gives at the end.
    return context == nullptr ? 1 : AsReader(context)->ReadChunk(frame);
}

int32_t AviReader_Seek(AviReaderContext context, uint32_t positionMsLow, uint32_t positionMsHigh) {
    if (context == nullptr) return -1;
    // The two words join into one 64-bit millisecond position.
    return AsReader(context)->Seek(uint64_t(positionMsHigh) << 32 | positionMsLow);
}

}  // extern "C"
