// The AVI playback reader: header walk over RIFF "AVI ", up to four stream
// slots, "movi" chunks in file order, seeking through "idx1". Positions are
// 64-bit and every step moves forward and stays inside the file, whatever
// sizes the file claims.
#pragma once

#include <cstddef>
#include <cstdint>

#include "media/container.h"
#include "platform/aligned.h"
#include "reader_input.h"

namespace plavex::media {

class AviFileReader {
public:
    // The largest chunk read: room for the largest live frame (7,558,400).
    static constexpr uint32_t kMaxChunk = 8 * 1048576;
    static constexpr int kMaxStreams = 4;

    static AviFileReader* Open(const char* path);
    // The same over bytes in memory, which the caller keeps until Close.
    static AviFileReader* OpenMemory(const uint8_t* data, size_t size);
    AviFileReader(const AviFileReader&) = delete;
    AviFileReader& operator=(const AviFileReader&) = delete;
    ~AviFileReader() = default;

    const ContainerFileInfo& FileInfo() const { return fileInfo_; }
    const ContainerVideoInfo& VideoInfo() const { return videoInfo_; }
    const ContainerAudioInfo& AudioInfo() const { return audioInfo_; }
    int32_t ReadChunk(ContainerFrame* frame);
    int32_t Seek(uint64_t milliseconds);

private:
    struct StreamSlot {
        uint8_t header[56];  // strh
        uint8_t format[40];  // strf
    };

    AviFileReader();
    bool Start();
    bool WalkHeader();
    bool WalkChunk(uint32_t id, int64_t at);
    bool ScanIndex(int64_t dataAt, uint32_t size);
    void DescribeStreams();
    bool ReadAt(int64_t at, void* out, size_t length);
    bool SkipTo(int64_t to);
    bool ReadPayload(uint32_t size);

    ReaderInput file_;
    plat::ScratchBuffer buffer_;
    int64_t fileEnd_ = 0;
    int64_t walkEnd_ = 0;
    int64_t moviFirst_ = -1;
    int64_t indexAt_ = -1;  // data of "idx1"
    uint32_t indexEntries_ = 0;
    uint32_t firstIndexOffset_ = 0;
    uint64_t audioClock_ = 0, videoClock_ = 0;
    uint64_t audioDuration_ = 0, videoDuration_ = 0;
    uint32_t videoCount_ = 0, audioCount_ = 0;
    uint8_t mainHeader_[56] = {};
    StreamSlot slots_[kMaxStreams] = {};
    int slotCount_ = 0;
    ContainerVideoInfo videoInfo_{};
    ContainerAudioInfo audioInfo_{};
    ContainerFileInfo fileInfo_{};
};

}  // namespace plavex::media
