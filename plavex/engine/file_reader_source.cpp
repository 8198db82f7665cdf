// Adapters over the MP4/3GP/MOV and the ASF/WMV sources: time-addressed,
// frames filled by the source itself.
#include <string>

#include "file_reader.h"
#include "media/media_source.h"
#include "platform/file.h"
#include "platform/file_stream.h"

namespace plavex {
namespace {

// The split high and low 32-bit timestamp words are joined into 64-bit values. The record takes
// the source's data pointer as it is, and every frame is marked for display.
void CopySourceFrame(const MediaFrame& m, MediaFrameRecord* f) {
    f->timeStamp = (uint64_t{m.timeStampHigh} << 32) | m.timeStampLow;
    f->timeStamp2 = (uint64_t{m.timeStamp2High} << 32) | m.timeStamp2Low;
    f->data = const_cast<uint8_t*>(m.data);
    f->length = m.length;
    f->streamNumber = m.streamNumber;
    f->keyFlag = m.keyFlag;
    f->duration = m.duration;
    f->displayFlag = 1;
}

void CopyHead(const MediaInfoHead& h, QX_PLAYER_FileAttr* out) {
    CopyBounded(out->FormatName, sizeof out->FormatName, h.formatName, sizeof h.formatName);
    CopyBounded(out->FilePath, sizeof out->FilePath, h.path, sizeof h.path);
    out->DurationHours = int32_t(h.durationHours);
    out->DurationMinutes = int32_t(h.durationMinutes);
    out->DurationSeconds = int32_t(h.durationSeconds);
    out->StreamCount = int32_t(h.streamCount);
    out->VideoStream = int32_t(h.videoStream);
    out->AudioStream = int32_t(h.audioStream);
}

void CopyHeadVideo(const MediaInfoHead& h, int32_t type, QX_PLAYER_VideoAttr* out) {
    out->Type = type;
    out->Height = int32_t(h.height);
    out->Width = int32_t(h.width);
    out->BitRate = int32_t(h.videoBitRate);
    out->FrameRate = int32_t(h.frameRate);
}

// True when the path opens for reading. Open uses it to tell a file that cannot be read apart from
// a file of another kind.
bool Readable(const char* path) {
    plat::FileStream file;
    return file.Open(plat::NativePath(path), plat::FileStream::Mode::kRead);
}

// The file's length now: it may still be being written.
int32_t LengthOf(const std::string& path, uint64_t* out) {
    // A file that cannot be opened stores 0 and returns -1. The file is opened on each call, so a
    // file still being written gives its current size.
    if (out == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    plat::FileStream file;
    const int64_t size =
        file.Open(plat::NativePath(path.c_str()), plat::FileStream::Mode::kRead) ? file.Size() : -1;
    *out = size < 0 ? 0 : uint64_t(size);
    return size < 0 ? -1 : 0;
}

// Time-addressed readers have no byte position: this stores 0 and returns -1.
int32_t NoBytes(uint64_t* out) {
    if (out == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    *out = 0;
    return -1;
}

// What differs between the two sources.
template <class Info>
struct SourceCalls {
    // map turns source result codes into QX_PLAYER codes. keptOpen1 and keptOpen2 are the nonzero
    // open and info results after which the handle is still used.
    int32_t (*open)(MediaSourceHandle*, const char*);
    int32_t (*close)(MediaSourceHandle);
    int32_t (*info)(MediaSourceHandle, Info*);
    int32_t (*frame)(MediaSourceHandle, MediaFrame*);
    int32_t (*seek)(MediaSourceHandle, int32_t, uint32_t, uint32_t, int32_t);
    int32_t (*map)(int32_t);
    int32_t keptOpen1, keptOpen2;           // open results that keep the source
    int32_t (*waiting)(MediaSourceHandle);  // nullptr: never waits for data
};

template <class Info>
class CSourcePlayReader : public CFileReader {
public:
    explicit CSourcePlayReader(const SourceCalls<Info>& calls) : calls_(calls) {}
    ~CSourcePlayReader() override { Close(); }

    int32_t Open(const char* path) override {
        Close();
        if (path == nullptr) return QX_PLAYER_ERR_NULL_PTR;
        MediaSourceHandle h = nullptr;
        const int32_t r = calls_.open(&h, path);
        // A handle given back with a refused result is closed. A zero result with no handle is
        // reported as the source's no-memory code.
        if (!Kept(r) || h == nullptr) {
            if (h != nullptr) calls_.close(h);
            const int32_t mapped = calls_.map(r != 0 ? r : int32_t(media::kSourceNoMemory));
            // The sources say "cannot open" also for a file of another kind;
            // only a file that cannot be read at all ends the search.
            return mapped == QX_PLAYER_ERR_OPEN_FILE && Readable(path) ? QX_PLAYER_ERR_NO_READER
                                                                       : mapped;
        }
        handle_ = h;
        path_ = path;
        // Seekability is probed once, by seeking in mode 1 to time 0.
        seekable_ = calls_.seek(handle_, 1, 0, 0, 0) == 0;
        // A kept nonzero result, such as a missing stream, is returned mapped while the reader
        // stays open and usable.
        return Kept(r) && r != 0 ? calls_.map(r) : 0;
    }
    int32_t Close() override {
        if (handle_ != nullptr) calls_.close(handle_);
        handle_ = nullptr;
        return 0;
    }
    int32_t ReadFrame(MediaFrameRecord* frame) override {
        if (frame == nullptr || handle_ == nullptr) return QX_PLAYER_ERR_NULL_PTR;
        MediaFrame m{};
        const int32_t r = calls_.frame(handle_, &m);
        // On failure the record is left untouched.
        if (r != 0) return Map(r);
        CopySourceFrame(m, frame);
        return 0;
    }
    int32_t SeekTime(int32_t mode, uint64_t ms) override {
        if (handle_ == nullptr) return QX_PLAYER_ERR_NULL_PTR;
        // The milliseconds go to the source as low and high 32-bit words. A positive result
        // becomes QX_PLAYER_ERR_READER, and zero or negative results are mapped.
        const int32_t r = calls_.seek(handle_, mode, uint32_t(ms), uint32_t(ms >> 32), 0);
        return r > 0 ? QX_PLAYER_ERR_READER : Map(r);
    }
    int32_t SeekBytePos(uint64_t*) override { return -1; }
    int32_t GetSeekable(uint32_t* out) override {
        if (out == nullptr) return QX_PLAYER_ERR_NULL_PTR;
        *out = seekable_ ? 1 : 0;
        return 0;
    }
    int32_t GetFileAttr(QX_PLAYER_FileAttr* out) override {
        if (out == nullptr || handle_ == nullptr) return QX_PLAYER_ERR_NULL_PTR;
        Info info{};
        const int32_t r = calls_.info(handle_, &info);
        // Kept nonzero results still fill the attributes.
        if (!Kept(r)) return calls_.map(r);
        CopyHead(info.head, out);
        out->Seekable = seekable_ ? 1 : 0;
        return 0;
    }
    int32_t Rewind() override {
        // Without seeking, the file is opened again. The copy keeps the path valid while Open
        // closes the source and assigns path_.
        if (seekable_ && handle_ != nullptr) return SeekTime(1, 0);
        const std::string path = path_;
        return Open(path.c_str());
    }
    int32_t GetFileLength(uint64_t* out) override { return LengthOf(path_, out); }
    int32_t GetBytePos(uint64_t* out) override { return NoBytes(out); }
    bool ByteAddressed() const override { return false; }
    bool WaitingForData() override {
        // True only for a source with a waiting call that answers 1; the ASF calls have none.
        return handle_ != nullptr && calls_.waiting != nullptr && calls_.waiting(handle_) == 1;
    }

protected:
    bool Kept(int32_t r) const { return r == 0 || r == calls_.keptOpen1 || r == calls_.keptOpen2; }
    int32_t Map(int32_t r) const { return calls_.map(r); }
    // Turns kept results into 0 so that the attribute getters fill their output.
    int32_t Info_(Info* info) {
        if (handle_ == nullptr) return QX_PLAYER_ERR_NULL_PTR;
        const int32_t r = calls_.info(handle_, info);
        return Kept(r) ? 0 : calls_.map(r);
    }

    SourceCalls<Info> calls_;
    MediaSourceHandle handle_ = nullptr;
    std::string path_;
    bool seekable_ = false;
};

// MP4 keeps the handle only on kSourceNoStream, which fills both kept slots.
const SourceCalls<Mp4MediaInfo> kMp4Calls = {
    &Mp4Source_Open,        &Mp4Source_Close,       &Mp4Source_GetMediaInfo,
    &Mp4Source_GetFrame,    &Mp4Source_Seek,        &MapMp4ReaderCode,
    media::kSourceNoStream, media::kSourceNoStream, &Mp4Source_Waiting};

class CMp4PlayReader : public CSourcePlayReader<Mp4MediaInfo> {
public:
    CMp4PlayReader() : CSourcePlayReader(kMp4Calls) {}
    int32_t GetVideoAttr(QX_PLAYER_VideoAttr* out) override {
        if (out == nullptr) return QX_PLAYER_ERR_NULL_PTR;
        Mp4MediaInfo info{};
        const int32_t r = Info_(&info);
        if (r == 0) CopyHeadVideo(info.head, Mp4VideoType(info.head.videoCodec), out);
        return r;
    }
    // The MP4 sound formats are not played.
    int32_t GetAudioAttr(QX_PLAYER_AudioAttr* out) override {
        if (out == nullptr) return QX_PLAYER_ERR_NULL_PTR;
        Mp4MediaInfo info{};
        const int32_t r = Info_(&info);
        if (r != 0) return r;
        *out = QX_PLAYER_AudioAttr{QX_PLAYER_AUDIO_NONE,
                                   int32_t(info.sampleRate),
                                   info.bitsPerSample,
                                   int32_t(info.bitRate / 8),
                                   info.blockAlign,
                                   int32_t(info.channels),
                                   0,
                                   0};
        return 0;
    }
};

// ASF keeps the handle when the audio or the video codec is unknown, and it has no waiting call,
// so it never waits for data.
const SourceCalls<AsfMediaInfo> kAsfCalls = {
    &AsfSource_Open, &AsfSource_Close, &AsfSource_GetMediaInfo,    &AsfSource_GetFrame,
    &AsfSource_Seek, &MapReaderCode,   media::kSourceAudioUnknown, media::kSourceVideoUnknown,
    nullptr};

class CAsfPlayReader : public CSourcePlayReader<AsfMediaInfo> {
public:
    CAsfPlayReader() : CSourcePlayReader(kAsfCalls) {}
    int32_t GetVideoAttr(QX_PLAYER_VideoAttr* out) override {
        if (out == nullptr) return QX_PLAYER_ERR_NULL_PTR;
        AsfMediaInfo info{};
        const int32_t r = Info_(&info);
        if (r == 0) CopyHeadVideo(info.head, AsfVideoType(info.head.videoCodec), out);
        return r;
    }
    int32_t GetAudioAttr(QX_PLAYER_AudioAttr* out) override {
        if (out == nullptr) return QX_PLAYER_ERR_NULL_PTR;
        AsfMediaInfo info{};
        const int32_t r = Info_(&info);
        // Unlike MP4, the audio type is taken from the source's codec through AsfAudioType.
        if (r != 0) return r;
        *out = QX_PLAYER_AudioAttr{AsfAudioType(info.audioCodec),
                                   int32_t(info.sampleRate),
                                   info.bitsPerSample,
                                   int32_t(info.avgBytesPerSecond * 8),
                                   info.blockAlign,
                                   int32_t(info.channels),
                                   0,
                                   0};
        return 0;
    }
};

}  // namespace

// Each call makes a new, unopened reader; Open must succeed before frames or attributes can be
// read.
std::unique_ptr<CFileReader> MakeMp4PlayReader() {
    return std::make_unique<CMp4PlayReader>();
}
std::unique_ptr<CFileReader> MakeAsfPlayReader() {
    return std::make_unique<CAsfPlayReader>();
}

}  // namespace plavex
