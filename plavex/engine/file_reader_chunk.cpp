// Adapters over the chunk readers: AVI (time-addressed) and the two
// recorded-stream kinds (byte-addressed, positions are byte offsets).
#include <cstring>
#include <string>

#include "file_reader.h"
#include "media/container.h"
#include "platform/file.h"
#include "platform/file_stream.h"

namespace plavex {
namespace {

// The frame's data points at the module's own chunk bytes, not a copy. Both stamps are joined from
// their halves, so high 1 and low 5 give 0x100000005. Every chunk is marked as a key frame.
void CopyChunk(const ContainerFrame& c, MediaFrameRecord* f) {
    f->timeStamp = (uint64_t{c.timeStampHigh} << 32) | c.timeStampLow;
    f->timeStamp2 = (uint64_t{c.timeStamp2High} << 32) | c.timeStamp2Low;
    f->data = const_cast<uint8_t*>(c.data);
    f->length = c.size;
    f->streamNumber = c.streamNumber;
    f->keyFlag = 1;
    f->duration = c.duration;
    f->displayFlag = c.one;
}

// The attribute fields are signed, so each unsigned value is narrowed to int32_t. Unknown codec
// families arrive as QX_PLAYER_VIDEO_NONE.
void CopyVideo(const ContainerVideoInfo& v, QX_PLAYER_VideoAttr* out) {
    out->Type = ContainerVideoType(v.codecFamily);
    out->Height = int32_t(v.height);
    out->Width = int32_t(v.width);
    out->BitRate = int32_t(v.bitRate);
    out->FrameRate = int32_t(v.frameRate);
}

// The module's two extra words are passed on through the Reserved fields.
void CopyAudio(const ContainerAudioInfo& a, QX_PLAYER_AudioAttr* out) {
    out->Type = ContainerAudioType(a.codec);
    out->SampleRate = int32_t(a.sampleRate);
    out->BitsPerSample = int32_t(a.bitsPerSample);
    out->BitRate = int32_t(a.bitRate);
    out->BlockAlign = int32_t(a.blockAlign);
    out->Channels = int32_t(a.channels);
    out->Reserved1 = int32_t(a.extra[0]);
    out->Reserved2 = int32_t(a.extra[1]);
}

// Both capacities are bounded, so a module name without a terminator is cut at its field's end
// rather than read past it.
void CopyNames(const ContainerFileInfo& info, QX_PLAYER_FileAttr* out) {
    CopyBounded(out->FormatName, sizeof out->FormatName, info.formatName, sizeof info.formatName);
    CopyBounded(out->FilePath, sizeof out->FilePath, info.path, sizeof info.path);
}

// The chunk reader behind one adapter: the C calls of one module.
struct ChunkModule {
    // open answers a context, or nullptr on failure; every other call takes that context.
    void* (*open)(const char*);
    void (*close)(void*);
    int32_t (*fileInfo)(void*, ContainerFileInfo*);
    int32_t (*videoInfo)(void*, ContainerVideoInfo*);
    int32_t (*audioInfo)(void*, ContainerAudioInfo*);
    int32_t (*read)(void*, ContainerFrame*);
};

// The open, close and attribute calls shared by the chunk adapters. Subclasses add file
// attributes, reads and seeks. The path is kept so that Rewind can reopen the file.
class CChunkPlayReader : public CFileReader {
public:
    explicit CChunkPlayReader(const ChunkModule& module) : module_(module) {}
    ~CChunkPlayReader() override { Close(); }

    // Any earlier context is closed first. path_ changes only on success, so a failed open leaves
    // no context behind.
    int32_t Open(const char* path) override {
        Close();
        if (path == nullptr) return -1;
        context_ = module_.open(path);
        if (context_ == nullptr) return -1;
        path_ = path;
        return 0;
    }
    // Nulling the context makes a second Close, or the destructor after an explicit Close, do
    // nothing.
    int32_t Close() override {
        if (context_ != nullptr) module_.close(context_);
        context_ = nullptr;
        return 0;
    }
    // With no file open, or when the module fails, the answer is -1 and *out is left untouched.
    int32_t GetSeekable(uint32_t* out) override {
        if (out == nullptr) return QX_PLAYER_ERR_NULL_PTR;
        ContainerFileInfo info{};
        if (context_ == nullptr || module_.fileInfo(context_, &info) != 0) return -1;
        *out = info.seekable;
        return 0;
    }
    int32_t GetVideoAttr(QX_PLAYER_VideoAttr* out) override {
        if (out == nullptr) return QX_PLAYER_ERR_NULL_PTR;
        ContainerVideoInfo info{};
        if (context_ == nullptr || module_.videoInfo(context_, &info) != 0) return -1;
        CopyVideo(info, out);
        return 0;
    }
    int32_t GetAudioAttr(QX_PLAYER_AudioAttr* out) override {
        if (out == nullptr) return QX_PLAYER_ERR_NULL_PTR;
        ContainerAudioInfo info{};
        if (context_ == nullptr || module_.audioInfo(context_, &info) != 0) return -1;
        CopyAudio(info, out);
        return 0;
    }
    // Rewinding reopens the file from the start. A copy of the path is passed because Open assigns
    // path_ from the pointer it is given.
    int32_t Rewind() override { return Open(std::string(path_).c_str()); }

protected:
    // 0, or the module's own failure code.
    int32_t ReadChunk(MediaFrameRecord* frame) {
        ContainerFrame chunk{};
        // With no file open the read fails with -1 and the module is not called. The frame is
        // written only on success.
        const int32_t r = context_ != nullptr ? module_.read(context_, &chunk) : -1;
        if (r == 0) CopyChunk(chunk, frame);
        return r;
    }
    // True only while a file is open and the module's info call answers 0.
    bool FileInfo(ContainerFileInfo* info) {
        return context_ != nullptr && module_.fileInfo(context_, info) == 0;
    }

    ChunkModule module_;
    // nullptr while no file is open; every call checks it.
    void* context_ = nullptr;
    std::string path_;
};

ChunkModule AviModule() {
    return {&AviReader_Open,         &AviReader_Close,        &AviReader_GetFileInfo,
            &AviReader_GetVideoInfo, &AviReader_GetAudioInfo, &AviReader_ReadChunk};
}

// Time-addressed: seeks take milliseconds, and byte positions are not offered.
class CAviPlayReader : public CChunkPlayReader {
public:
    CAviPlayReader() : CChunkPlayReader(AviModule()) {}

    int32_t GetFileAttr(QX_PLAYER_FileAttr* out) override {
        if (out == nullptr) return QX_PLAYER_ERR_NULL_PTR;
        ContainerFileInfo info{};
        if (!FileInfo(&info)) return -1;
        CopyNames(info, out);
        // Seconds are split into a clock, so 3725 s gives 1 h, 2 min and 5 s.
        out->DurationHours = int32_t(info.durationSeconds / 3600);
        out->DurationMinutes = int32_t(info.durationSeconds % 3600 / 60);
        out->DurationSeconds = int32_t(info.durationSeconds % 60);
        out->StreamCount = int32_t(info.streamCount);
        out->VideoStream = int32_t(info.videoStream);
        out->AudioStream = int32_t(info.audioStream);
        out->Seekable = int32_t(info.seekable);
        return 0;
    }
    // The AVI reader does not tell its end from a failure.
    int32_t ReadFrame(MediaFrameRecord* frame) override {
        if (frame == nullptr) return QX_PLAYER_ERR_NULL_PTR;
        return ReadChunk(frame) == 0 ? 0 : QX_PLAYER_ERR_READ;
    }
    int32_t SeekTime(int32_t, uint64_t ms) override {
        if (context_ == nullptr) return -1;
        // The 64-bit millisecond target is passed as two 32-bit halves, low half first. The seek
        // mode is ignored.
        return AviReader_Seek(context_, uint32_t(ms), uint32_t(ms >> 32)) == 0 ? 0 : -1;
    }
    int32_t SeekBytePos(uint64_t*) override { return -1; }
    int32_t GetFileLength(uint64_t* out) override { return NoBytes(out); }
    int32_t GetBytePos(uint64_t* out) override { return NoBytes(out); }
    bool ByteAddressed() const override { return false; }

private:
    // Writes 0 and still fails with -1, so a caller that ignores the result sees a length or
    // position of 0.
    static int32_t NoBytes(uint64_t* out) {
        if (out == nullptr) return QX_PLAYER_ERR_NULL_PTR;
        *out = 0;
        return -1;
    }
};

// The two wrappers give both open calls the module table's function type.
void* OpenRi264(const char* path) {
    return Rec264_Open(path);
}
void* OpenTz264(const char* path) {
    return Rec264_OpenTz264(path);
}

// tz selects the open call and the read call; the close and info calls are the same for both
// kinds.
ChunkModule RecModule(bool tz) {
    return {tz ? &OpenTz264 : &OpenRi264, &Rec264_Close,
            &Rec264_GetFileInfo,          &Rec264_GetVideoInfo,
            &Rec264_GetAudioInfo,         tz ? &Rec264_GetFrameTz264 : &Rec264_GetFrame};
}

class CRecPlayReader : public CChunkPlayReader {
public:
    explicit CRecPlayReader(bool tz) : CChunkPlayReader(RecModule(tz)), tz_(tz) {}

    // Once the module has opened, the open succeeds even if this separate measurement fails;
    // length_ is then 0. A negative size is also clamped to 0.
    int32_t Open(const char* path) override {
        const int32_t r = CChunkPlayReader::Open(path);
        if (r != 0) return r;
        // Measured apart from the module, whose reads move its position.
        plat::FileStream file;
        length_ =
            file.Open(plat::NativePath(path), plat::FileStream::Mode::kRead) ? file.Size() : 0;
        if (length_ < 0) length_ = 0;
        return 0;
    }
    int32_t GetFileAttr(QX_PLAYER_FileAttr* out) override {
        if (out == nullptr) return QX_PLAYER_ERR_NULL_PTR;
        ContainerFileInfo info{};
        if (!FileInfo(&info)) return -1;
        CopyNames(info, out);
        // Positions in these files are byte percentages: the duration field
        // carries the length (the engine reads the 64-bit length itself).
        out->DurationHours = 0;
        out->DurationMinutes = 0;
        // The length is clamped to fit the field, so a 3 GB file reports INT32_MAX.
        out->DurationSeconds = length_ > INT32_MAX ? INT32_MAX : int32_t(length_);
        out->StreamCount = int32_t(info.streamCount);
        out->VideoStream = int32_t(info.videoStream);
        out->AudioStream = int32_t(info.audioStream);
        // Always reported as seekable, whatever the module's info says.
        out->Seekable = 1;
        return 0;
    }
    int32_t ReadFrame(MediaFrameRecord* frame) override {
        if (frame == nullptr) return QX_PLAYER_ERR_NULL_PTR;
        const int32_t r = ReadChunk(frame);
        if (r == 0) return 0;
        // Module result 2 becomes end of file; any other nonzero result becomes a read error.
        return r == 2 ? QX_PLAYER_ERR_END_OF_FILE : QX_PLAYER_ERR_READ;
    }
    int32_t SeekTime(int32_t, uint64_t) override { return -1; }
    int32_t SeekBytePos(uint64_t* position) override {
        if (position == nullptr) return QX_PLAYER_ERR_NULL_PTR;
        if (context_ == nullptr) return -1;
        // tz_ picks the seek call for the kind that was opened.
        return (tz_ ? Rec264_SeekTz264 : Rec264_Seek)(context_, position) == 0 ? 0 : -1;
    }
    int32_t GetFileLength(uint64_t* out) override {
        // Unlike the attribute calls, a closed reader is answered here with
        // QX_PLAYER_ERR_NULL_PTR.
        if (out == nullptr || context_ == nullptr) return QX_PLAYER_ERR_NULL_PTR;
        *out = Rec264_GetLength(context_);
        return 0;
    }
    int32_t GetBytePos(uint64_t* out) override {
        if (out == nullptr || context_ == nullptr) return QX_PLAYER_ERR_NULL_PTR;
        *out = tz_ ? Rec264_TellTz264(context_) : Rec264_Tell(context_);
        return 0;
    }
    bool ByteAddressed() const override { return true; }

private:
    bool tz_;
    int64_t length_ = 0;
};

}  // namespace

std::unique_ptr<CFileReader> MakeAviPlayReader() {
    return std::make_unique<CAviPlayReader>();
}
std::unique_ptr<CFileReader> MakeRecPlayReader(bool tz) {
    return std::make_unique<CRecPlayReader>(tz);
}

}  // namespace plavex
