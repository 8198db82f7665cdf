// One interface over every kind of recorded file the player plays, and the
// adapters that put it over the container readers (or, for raw H.264, over
// the file itself). Positions and lengths are 64-bit throughout.
#pragma once

#include <cstdint>
#include <memory>

#include "media_buffer.h"
#include "qx_player.h"

namespace plavex {

class CFileReader {
public:
    virtual ~CFileReader() = default;
    virtual int32_t Open(const char* path) = 0;
    virtual int32_t Close() = 0;
    virtual int32_t GetFileAttr(QX_PLAYER_FileAttr* out) = 0;
    // Fills the frame; its data belongs to the reader until the next read or
    // seek.
    virtual int32_t ReadFrame(MediaFrameRecord* frame) = 0;
    virtual int32_t SeekTime(int32_t mode, uint64_t ms) = 0;
    // *position is updated to where reading resumes.
    virtual int32_t SeekBytePos(uint64_t* position) = 0;
    virtual int32_t GetSeekable(uint32_t* out) = 0;
    virtual int32_t GetVideoAttr(QX_PLAYER_VideoAttr* out) = 0;
    virtual int32_t GetAudioAttr(QX_PLAYER_AudioAttr* out) = 0;
    virtual int32_t Rewind() = 0;
    virtual int32_t GetFileLength(uint64_t* out) = 0;
    virtual int32_t GetBytePos(uint64_t* out) = 0;
    // True for readers whose positions are byte offsets.
    virtual bool ByteAddressed() const = 0;
    // After a read answered QX_PLAYER_ERR_NEED_DATA (a file still being
    // written): tries again, true while the data is still not there.
    virtual bool WaitingForData() { return false; }
};

// The adapters, in the order the reader manager tries them.
enum class ReaderKind { kAvi, kRi264, kMp4, kAsf, kTz264, kRawH264 };
constexpr ReaderKind kReaderOrder[] = {ReaderKind::kAvi, ReaderKind::kRi264, ReaderKind::kMp4,
                                       ReaderKind::kAsf, ReaderKind::kTz264, ReaderKind::kRawH264};
std::unique_ptr<CFileReader> MakeFileReader(ReaderKind kind);

// Conversions shared by the adapters.
int32_t MapReaderCode(int32_t moduleCode);     // every code of the sources
int32_t MapMp4ReaderCode(int32_t moduleCode);  // the MP4 source's narrower map
int32_t ContainerVideoType(uint32_t family);
int32_t ContainerAudioType(uint32_t codec);
int32_t Mp4VideoType(uint32_t code);
int32_t AsfVideoType(uint32_t code);
int32_t AsfAudioType(uint32_t code);
// Copies text into a fixed field, cut to fit and always terminated.
void CopyBounded(char* to, size_t capacity, const char* from, size_t fromCapacity);

// Raw H.264: reading resumes this many bytes before a byte target.
constexpr uint64_t kRawSeekBack = 50;
constexpr uint32_t kRawReadBytes = 10240;
constexpr uint32_t kRawScanWindow = 512;

// The file position of the sequence parameter set start code at or after
// `from` in raw H.264 bytes, one byte early so that a four-byte start code is
// read whole, never before the start of the file; -1 when there is none.
// The scan runs in windows over `read`, which fills a buffer from a position.
template <class ReadAt>
int64_t FindSequenceParameterSet(uint64_t from, ReadAt&& read);

}  // namespace plavex

#include "file_reader_scan.h"
