// Raw H.264 elementary streams: read in fixed blocks, the decoder finds the
// pictures in the bytes; byte seeks land on a sequence parameter set.
#include <string>
#include <vector>

#include "file_reader.h"
#include "platform/file.h"
#include "platform/file_stream.h"

namespace plavex {
namespace {

constexpr char kRawFormatName[] = "Raw video data";

// Each frame is one block of up to kRawReadBytes, and its data is reused by the next read.
class CRawH264PlayReader : public CFileReader {
public:
    ~CRawH264PlayReader() override { Close(); }

    int32_t Open(const char* path) override {
        Close();
        if (path == nullptr) return QX_PLAYER_ERR_NULL_PTR;
        buffer_.assign(kRawReadBytes, 0);
        if (!file_.Open(plat::NativePath(path), plat::FileStream::Mode::kRead)) {
            Close();
            // A file that will not open gives QX_PLAYER_ERR_NO_READER, not
            // QX_PLAYER_ERR_OPEN_FILE. The manager then ends its search with that code, since this
            // kind comes last.
            return QX_PLAYER_ERR_NO_READER;
        }
        path_ = path;
        return 0;
    }
    int32_t Close() override {
        file_.Close();
        buffer_.clear();
        ended_ = false;
        return 0;
    }
    int32_t GetFileAttr(QX_PLAYER_FileAttr* out) override {
        if (out == nullptr) return QX_PLAYER_ERR_NULL_PTR;
        uint64_t length = 0;
        if (GetFileLength(&length) != 0) return QX_PLAYER_ERR_NULL_PTR;
        CopyBounded(out->FormatName, sizeof out->FormatName, kRawFormatName, sizeof kRawFormatName);
        // path_.size() as the source bound stops the copy at the string's end.
        CopyBounded(out->FilePath, sizeof out->FilePath, path_.c_str(), path_.size());
        out->DurationHours = 0;
        out->DurationMinutes = 0;
        out->DurationSeconds = length > INT32_MAX ? INT32_MAX : int32_t(length);
        out->StreamCount = 1;
        out->VideoStream = 1;
        out->AudioStream = 0;
        out->Seekable = 1;
        // Reading attributes puts the read position back at the start of the file.
        return Rewind();
    }
    int32_t ReadFrame(MediaFrameRecord* frame) override {
        if (frame == nullptr || !file_.IsOpen() || buffer_.empty()) return QX_PLAYER_ERR_NULL_PTR;
        // A file still being written goes on once it has grown.
        if (ended_ && !Grown()) return QX_PLAYER_ERR_END_OF_FILE;
        ended_ = false;
        const size_t got = file_.Read(buffer_.data(), buffer_.size());
        if (got < buffer_.size()) ended_ = true;
        if (got == 0) return QX_PLAYER_ERR_END_OF_FILE;
        *frame = MediaFrameRecord{};
        frame->data = buffer_.data();
        frame->length = uint32_t(got);
        frame->streamNumber = 1;
        frame->displayFlag = 1;
        return 0;
    }
    int32_t SeekTime(int32_t, uint64_t) override { return -1; }
    int32_t SeekBytePos(uint64_t* position) override {
        if (position == nullptr || !file_.IsOpen()) return QX_PLAYER_ERR_NULL_PTR;
        // A target of 0 rewinds without scanning.
        if (*position == 0) return Rewind();
        // A target of 1000 scans from 950; a target of 30 scans from 0.
        const uint64_t from = *position > kRawSeekBack ? *position - kRawSeekBack : 0;
        const int64_t found =
            FindSequenceParameterSet(from, [this](uint64_t at, uint8_t* out, size_t n) -> size_t {
                // A failed seek reads 0 bytes.
                return file_.Seek(int64_t(at), plat::SeekFrom::kBegin) ? file_.Read(out, n) : 0;
            });
        // When no parameter set is found, the answer is -1 and the file stays wherever the scan
        // left it.
        if (found < 0 || !file_.Seek(found, plat::SeekFrom::kBegin)) return -1;
        ended_ = false;
        *position = uint64_t(found);
        return 0;
    }
    int32_t GetSeekable(uint32_t* out) override {
        if (out == nullptr) return QX_PLAYER_ERR_NULL_PTR;
        *out = 1;
        return 0;
    }
    // The record stays as the player last set it.
    int32_t GetVideoAttr(QX_PLAYER_VideoAttr* out) override {
        return out == nullptr ? QX_PLAYER_ERR_NULL_PTR : 0;
    }
    int32_t GetAudioAttr(QX_PLAYER_AudioAttr* out) override {
        if (out == nullptr) return QX_PLAYER_ERR_NULL_PTR;
        out->Type = QX_PLAYER_AUDIO_NONE;
        return 0;
    }
    int32_t Rewind() override {
        if (!file_.IsOpen()) return QX_PLAYER_ERR_NULL_PTR;
        ended_ = false;
        // A failed seek answers QX_PLAYER_ERR_READ.
        return file_.Seek(0, plat::SeekFrom::kBegin) ? 0 : QX_PLAYER_ERR_READ;
    }
    int32_t GetFileLength(uint64_t* out) override {
        if (out == nullptr || !file_.IsOpen()) return QX_PLAYER_ERR_NULL_PTR;
        const int64_t size = file_.Size();
        *out = size < 0 ? 0 : uint64_t(size);
        return 0;
    }
    int32_t GetBytePos(uint64_t* out) override {
        if (out == nullptr || !file_.IsOpen()) return QX_PLAYER_ERR_NULL_PTR;
        const int64_t at = file_.Tell();
        *out = at < 0 ? 0 : uint64_t(at);
        return 0;
    }
    bool ByteAddressed() const override { return true; }

private:
    // True once the file holds bytes beyond the read position.
    bool Grown() const { return file_.Size() > file_.Tell(); }

    plat::FileStream file_;
    std::vector<uint8_t> buffer_;
    std::string path_;
    bool ended_ = false;
};

}  // namespace

std::unique_ptr<CFileReader> MakeAviPlayReader();
std::unique_ptr<CFileReader> MakeRecPlayReader(bool tz);
std::unique_ptr<CFileReader> MakeMp4PlayReader();
std::unique_ptr<CFileReader> MakeAsfPlayReader();

// Covers every ReaderKind; a value outside the enum gives nullptr.
std::unique_ptr<CFileReader> MakeFileReader(ReaderKind kind) {
    switch (kind) {
        case ReaderKind::kAvi:
            return MakeAviPlayReader();
        case ReaderKind::kRi264:
            return MakeRecPlayReader(false);
        case ReaderKind::kMp4:
            return MakeMp4PlayReader();
        case ReaderKind::kAsf:
            return MakeAsfPlayReader();
        case ReaderKind::kTz264:
            return MakeRecPlayReader(true);
        case ReaderKind::kRawH264:
            return std::make_unique<CRawH264PlayReader>();
    }
    return nullptr;
}

}  // namespace plavex
