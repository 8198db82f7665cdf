/*
 * Writes an AVI recording in one pass. Open takes the stream settings from the caller's video and
 * audio records, and Create writes a placeholder header. WriteFrame appends each chunk after the
 * header and puts its 16-byte "idx1" entry in the temporary index file. Finish rewrites the header
 * with the final counts and then copies the index after the chunks. The counters moviBytes_,
 * frames_, videoFrames_ and audioBytes_ drive the header, FileBytes and every seek, and they grow
 * only after a chunk is fully written. The extern "C" functions check the handle for null and
 * forward to the writer, and AviWriter_Finish frees it.
 */
#include "avi_writer.h"

#include <cstring>
#include <new>

#include "platform/file.h"
#include "riff_format.h"

namespace plavex::media {
namespace {

// The 12-byte "movi" list head fills offsets 500..511, so the chunks start at kHeaderBytes, 512.
constexpr uint32_t kHeaderListEnd = 500;  // the "hdrl" list ends here; "movi" follows
// The "LIST"/size/"strl" head (12) plus "strh" (8 + 56) plus "strf" (8 + 40) makes 124.
constexpr uint32_t kVideoListBytes = 124;
// 12 + (8 + 56) + (8 + 18) for the 18-byte audio format makes 102.
constexpr uint32_t kAudioListBytes = 102;
constexpr uint32_t kSuggestedBuffer = 1000000;
constexpr uint32_t kKeyFlag = 0x10;

// Chunk ids by stream number: the streams are numbered in the order their
// lists stand in the header, video first.
uint32_t ChunkId(uint32_t stream, bool video) {
    // For example, stream 1 audio gives "01wb" and stream 0 video gives "00dc"; only two decimal
    // digits fit.
    char id[5] = {char('0' + stream / 10), char('0' + stream % 10), video ? 'd' : 'w',
                  video ? 'c' : 'b', 0};
    return FourCc(id);
}

uint8_t* PutFourCc(uint8_t* p, const char (&s)[5]) {
    PutLe32(p, FourCc(s));
    return p + 4;
}

}  // namespace

AviFileWriter* AviFileWriter::Open(const char* path, const ContainerVideoInfo* video,
                                   const ContainerAudioInfo* audio, uint32_t flags) {
    // Both an empty path and a call with no stream at all give null.
    if (path == nullptr || *path == 0 || (video == nullptr && audio == nullptr)) return nullptr;
    AviFileWriter* writer = new (std::nothrow) AviFileWriter;
    if (writer == nullptr) return nullptr;
    if (video != nullptr) {
        writer->hasVideo_ = true;
        // Only family 2 (JPEG) is tagged MJPG; every other family is tagged H264.
        writer->videoFourCc_ = video->codecFamily == 2 ? FourCc("MJPG") : FourCc("H264");
        writer->height_ = video->height;
        writer->width_ = video->width;
        // A rate of 0 becomes 25, which also keeps the division 1000000 / frameRate_ in
        // BuildHeader away from zero.
        writer->frameRate_ = video->frameRate == 0 ? 25 : video->frameRate;
    }
    if (audio != nullptr) {
        writer->hasAudio_ = true;
        writer->audio_ = *audio;
        // Time in blocks: scale = block align, rate = bytes per second, so
        // that every player times the audio by the bytes it has read.
        uint32_t block = audio->blockAlign;
        if (block == 0) block = audio->channels * audio->bitsPerSample / 8;
        if (block == 0) block = 1;
        uint32_t rate = audio->bitRate / 8;
        // For example, mono 16-bit at 8000 Hz with no block align and no bit rate gives block 2
        // and rate 16000.
        if (rate == 0) rate = audio->sampleRate * block;
        writer->audioScale_ = block;
        writer->audioRate_ = rate;
    }
    if (!writer->Create(plat::NativePath(path), flags)) {
        delete writer;
        return nullptr;
    }
    return writer;
}

bool AviFileWriter::Create(const std::string& path, uint32_t flags) {
    const auto mode = (flags & AVI_WRITER_CREATE_NEW) ? plat::FileStream::Mode::kCreateNew
                                                      : plat::FileStream::Mode::kCreate;
    if (!file_.Open(path, mode)) return false;
    // The index waits in a file of this writer's own, beside the recording,
    // and vanishes when it is closed.
    if (!index_.OpenTemporary(plat::DirName(path), "avi_idx") || !WriteHeader()) {
        file_.Close();
        index_.Close();
        plat::RemoveFile(path);
        return false;
    }
    return true;
}

size_t AviFileWriter::BuildVideoList(uint8_t* at) const {
    uint8_t* p = at;
    p = PutFourCc(p, "LIST");
    // A list's size leaves out its own 8-byte "LIST" and size words.
    PutLe32(p, kVideoListBytes - 8), p += 4;
    p = PutFourCc(p, "strl");
    p = PutFourCc(p, "strh");
    PutLe32(p, 56), p += 4;
    p = PutFourCc(p, "vids");
    PutLe32(p, videoFourCc_), p += 4;
    p += 4 + 4 + 4;  // flags, priority and language, initial frames
    PutLe32(p, 1000), p += 4;
    // rate / scale is the frame rate; for example, 25 fps gives 25000 / 1000.
    PutLe32(p, frameRate_ * 1000), p += 4;
    p += 4;  // start
    // This is 0 in the header written at open; Finish writes the final count.
    PutLe32(p, videoFrames_), p += 4;
    PutLe32(p, kSuggestedBuffer), p += 4;
    PutLe32(p, 0xFFFFFFFFu), p += 4;
    p += 4;  // sample size
    p += 4;  // left, top
    // The right and bottom edges of the frame rectangle, as 16-bit values.
    PutLe16(p, width_), PutLe16(p + 2, height_), p += 4;
    p = PutFourCc(p, "strf");
    PutLe32(p, 40), p += 4;
    // A 40-byte bitmap header: size, width, height, 1 plane, 24 bits per pixel, the codec tag,
    // then an image size of width x height.
    PutLe32(p, 40), p += 4;
    PutLe32(p, width_), p += 4;
    PutLe32(p, height_), p += 4;
    PutLe16(p, 1), PutLe16(p + 2, 24), p += 4;
    PutLe32(p, videoFourCc_), p += 4;
    PutLe32(p, width_ * height_), p += 4;
    // The remaining four fields stay zero from BuildHeader's memset.
    p += 16;
    return size_t(p - at);
}

size_t AviFileWriter::BuildAudioList(uint8_t* at) const {
    uint8_t* p = at;
    p = PutFourCc(p, "LIST");
    PutLe32(p, kAudioListBytes - 8), p += 4;
    p = PutFourCc(p, "strl");
    p = PutFourCc(p, "strh");
    PutLe32(p, 56), p += 4;
    p = PutFourCc(p, "auds");
    p += 4 + 4 + 4 + 4;  // handler, flags, priority and language, initial frames
    PutLe32(p, audioScale_), p += 4;
    PutLe32(p, audioRate_), p += 4;
    p += 4;                                                   // start
    // audioScale_ is never 0, since Open falls back to 1; for example, 32000 bytes at scale 2 give
    // 16000 blocks.
    PutLe32(p, uint32_t(audioBytes_ / audioScale_)), p += 4;  // length in blocks
    PutLe32(p, kSuggestedBuffer), p += 4;
    PutLe32(p, 0xFFFFFFFFu), p += 4;
    PutLe32(p, audioScale_), p += 4;
    p += 8;  // frame rectangle
    p = PutFourCc(p, "strf");
    PutLe32(p, 18), p += 4;
    PutLe16(p, AudioTagFromCode(audio_.codec)), p += 2;
    PutLe16(p, audio_.channels), p += 2;
    PutLe32(p, audio_.sampleRate), p += 4;
    PutLe32(p, audioRate_), p += 4;
    PutLe16(p, audioScale_), p += 2;
    PutLe16(p, audio_.bitsPerSample), p += 2;
    p += 2;  // cbSize
    return size_t(p - at);
}

void AviFileWriter::BuildHeader(uint8_t* header) const {
    std::memset(header, 0, kHeaderBytes);
    uint8_t* p = header;
    p = PutFourCc(p, "RIFF");
    // This is taken from FileBytes, so even the header written at open counts an empty idx1 list.
    PutLe32(p, uint32_t(FileBytes() - 8)), p += 4;
    p = PutFourCc(p, "AVI ");
    p = PutFourCc(p, "LIST");
    // The hdrl list's body runs from offset 20 to kHeaderListEnd.
    PutLe32(p, kHeaderListEnd - 20), p += 4;
    p = PutFourCc(p, "hdrl");
    p = PutFourCc(p, "avih");
    PutLe32(p, 56), p += 4;
    // Microseconds per frame; for example, 25 fps gives 40000.
    PutLe32(p, 1000000 / frameRate_), p += 4;
    PutLe32(p, 0xFFFFFFFFu), p += 4;
    p += 4;  // padding granularity
    // The well-known AVI flags "has index" (0x10) and "interleaved" (0x100).
    PutLe32(p, 0x110), p += 4;
    PutLe32(p, videoFrames_), p += 4;
    p += 4;  // initial frames
    PutLe32(p, uint32_t(hasVideo_) + uint32_t(hasAudio_)), p += 4;
    PutLe32(p, kSuggestedBuffer), p += 4;
    PutLe32(p, width_), p += 4;
    PutLe32(p, height_), p += 4;
    p += 16;
    // The lists of the streams given at open, whether or not frames came,
    // so that the chunk ids always name the streams the header lists.
    if (hasVideo_) p += BuildVideoList(p);
    if (hasAudio_) p += BuildAudioList(p);
    const uint32_t junkAt = uint32_t(p - header);
    p = PutFourCc(p, "JUNK");
    // JUNK pads the header out to offset 500; with both streams its head sits at offset 314 and
    // its size is 500 - 8 - 314 = 178.
    PutLe32(p, kHeaderListEnd - 8 - junkAt);
    p = header + kHeaderListEnd;
    p = PutFourCc(p, "LIST");
    // The size includes the four bytes of the "movi" tag itself.
    PutLe32(p, moviBytes_ + 4), p += 4;
    PutFourCc(p, "movi");
}

bool AviFileWriter::WriteHeader() {
    uint8_t header[kHeaderBytes];
    BuildHeader(header);
    // The file is left at the end of the last chunk, so the next chunk, or the index, is appended
    // there.
    const int64_t end = kHeaderBytes + int64_t(moviBytes_);
    return file_.Seek(0, plat::SeekFrom::kBegin) && file_.Write(header, sizeof header) &&
           file_.Seek(end, plat::SeekFrom::kBegin);
}

uint64_t AviFileWriter::FileBytes() const {
    // For example, 3 chunks filling 1000 bytes give 512 + 1000 + 8 + 48 = 1568.
    return uint64_t(kHeaderBytes) + moviBytes_ + 8 + 16 * uint64_t(frames_);
}

// A failed write leaves the file at the end of the last whole chunk, where
// the closing header and index go.
bool AviFileWriter::Fail() {
    failed_ = true;
    file_.Seek(kHeaderBytes + int64_t(moviBytes_), plat::SeekFrom::kBegin);
    // Because the counters have not advanced yet, these seeks drop any partly written chunk and
    // entry.
    index_.Seek(16 * int64_t(frames_), plat::SeekFrom::kBegin);
    return false;
}

int32_t AviFileWriter::WriteFrame(const WriterFrame& frame) {
    const bool video = frame.kind == 1 && hasVideo_;
    const bool audio = frame.kind == 2 && hasAudio_;
    // A frame of a kind with no stream is ignored, and this happens before the failure check.
    if (!video && !audio) return 0;
    if (failed_ || !file_.IsOpen() || !index_.IsOpen()) return -1;
    if (frame.data == nullptr && frame.size != 0) return -1;
    // Audio is stream 1 behind video, or stream 0 in an audio-only file, matching the order of the
    // header's lists.
    const uint32_t stream = video || !hasVideo_ ? 0 : 1;
    const uint32_t id = ChunkId(stream, video);
    const uint32_t flags = video ? (frame.frameType == 1 ? kKeyFlag : 0) : kKeyFlag;
    // Chunks are padded to an even length; the size word still states the unpadded size.
    const uint32_t pad = frame.size & 1;
    // Chunk offsets are 32-bit: the recorder splits long before they run out.
    if (uint64_t(moviBytes_) + 8 + frame.size + pad > 0xFFFFFFF0u) return -1;

    uint8_t head[8], entry[16];
    PutLe32(head, id);
    PutLe32(head + 4, frame.size);
    PutLe32(entry, id);
    PutLe32(entry + 4, flags);
    // The offset is counted from the "movi" tag at byte 508, so the first chunk, at byte 512, has
    // offset 4.
    PutLe32(entry + 8, moviBytes_ + 4);
    PutLe32(entry + 12, frame.size);
    static const uint8_t kZero = 0;
    if (!file_.Write(head, 8) || !file_.Write(frame.data, frame.size) ||
        (pad != 0 && !file_.Write(&kZero, 1)) || !index_.Write(entry, 16)) {
        Fail();
        return -1;
    }
    // The counters move only after every write succeeded, and Fail depends on that.
    moviBytes_ += 8 + frame.size + pad;
    ++frames_;
    if (video) {
        ++videoFrames_;
    } else {
        ++audioFrames_;
        audioBytes_ += frame.size;
    }
    return 0;
}

// Copies exactly the entries written: the index file holds nothing else.
bool AviFileWriter::AppendIndex() {
    uint8_t head[8];
    PutLe32(head, FourCc("idx1"));
    PutLe32(head + 4, 16 * frames_);
    if (!file_.Write(head, 8) || !index_.Seek(0, plat::SeekFrom::kBegin)) return false;
    uint8_t block[4096];
    // The count comes from frames_ and not from the index file's length, so entries dropped by
    // Fail are never copied.
    uint64_t left = 16 * uint64_t(frames_);
    while (left > 0) {
        const size_t want = left < sizeof block ? size_t(left) : sizeof block;
        // A short read counts as a failure, like a failed write.
        if (index_.Read(block, want) != want || !file_.Write(block, want)) return false;
        left -= want;
    }
    return true;
}

int32_t AviFileWriter::Finish() {
    if (!file_.IsOpen()) return -1;
    bool ok = !failed_;
    if (failed_) file_.Truncate();  // drop the half-written chunk
    // The header is rewritten even after a failure, so that the chunks already written stay
    // playable; it must come before AppendIndex, because its final seek places the index.
    ok = WriteHeader() && ok;
    ok = AppendIndex() && ok;
    if (!ok) file_.Truncate();
    ok = file_.Close() && ok;
    index_.Close();
    return ok ? 0 : -1;
}

}  // namespace plavex::media

using plavex::media::AviFileWriter;

extern "C" {

AviWriterHandle AviWriter_OpenEx(const char* path, const ContainerVideoInfo* video,
                                 const ContainerAudioInfo* audio, uint32_t flags) {
    return AviFileWriter::Open(path, video, audio, flags);
}

AviWriterHandle AviWriter_Open(const char* path, const ContainerVideoInfo* video,
                               const ContainerAudioInfo* audio) {
    return AviFileWriter::Open(path, video, audio, 0);
}

int32_t AviWriter_WriteFrame(AviWriterHandle handle, const WriterFrame* frame) {
    if (handle == nullptr || frame == nullptr) return -1;
    return static_cast<AviFileWriter*>(handle)->WriteFrame(*frame);
}

int32_t AviWriter_Finish(AviWriterHandle handle) {
    if (handle == nullptr) return -1;
    AviFileWriter* writer = static_cast<AviFileWriter*>(handle);
    const int32_t result = writer->Finish();
    // The writer is freed whatever the result, so the handle must not be used again.
    delete writer;
    return result;
}

void AviWriter_Close(AviWriterHandle handle) {
    // The result of Finish is dropped here.
    if (handle != nullptr) AviWriter_Finish(handle);
}

uint64_t AviWriter_FileBytes(AviWriterHandle handle) {
    // A null handle gives 0.
    return handle == nullptr ? 0 : static_cast<AviFileWriter*>(handle)->FileBytes();
}

}  // extern "C"
