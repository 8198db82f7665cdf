// Reader of recorded-stream files ("Ri264" with a 40-byte header, "Tz264"
// with a 512-byte header): marked H.264 frames and audio frames, counted at
// open, read in order, and found again by byte position through their
// key-frame markers. Positions are 64-bit; every step moves forward.
#pragma once

#include <cstddef>
#include <cstdint>

#include "media/container.h"
#include "platform/aligned.h"
#include "reader_input.h"

namespace plavex::media {

class RecordedStreamReader {
public:
    enum class Variant { kRi264, kTz264 };
    static constexpr uint32_t kMaxChunk = 8 * 1048576;  // the largest live frame fits

    static RecordedStreamReader* Open(const char* path, Variant variant);
    // The same over bytes in memory, which the caller keeps until Close.
    static RecordedStreamReader* OpenMemory(const uint8_t* data, size_t size, Variant variant);
    RecordedStreamReader(const RecordedStreamReader&) = delete;
    RecordedStreamReader& operator=(const RecordedStreamReader&) = delete;
    ~RecordedStreamReader() = default;

    const ContainerFileInfo& FileInfo() const { return fileInfo_; }
    const ContainerVideoInfo& VideoInfo() const { return videoInfo_; }
    const ContainerAudioInfo& AudioInfo() const { return audioInfo_; }
    int32_t GetFrame(ContainerFrame* frame);
    int32_t Seek(Variant variant, uint64_t* position);
    uint64_t Length() const;
    uint64_t Tell() const;

private:
    struct ChunkHead {
        bool video = false;
        bool key = false;
        uint8_t codec = 0;    // audio: '1', '2', '3'
        uint8_t channel = 0;  // channel character
        uint32_t size = 0;    // payload bytes reported
        int64_t payloadAt = 0;
        int64_t next = 0;  // where the next chunk starts
        uint64_t timeStamp = 0;
    };
    enum class HeadResult { kChunk, kOtherId, kShort, kBad };

    explicit RecordedStreamReader(Variant variant);
    bool Start();
    bool ReadHeader(uint8_t* header);
    bool FindFirstChunk();
    HeadResult ReadHead(int64_t at, ChunkHead* head);
    void ScanChunks();
    void DescribeRi264(const uint8_t* header);
    void DescribeTz264(const uint8_t* header);
    int64_t FindMarker(int64_t from, bool keyFramesOnly);
    // True when the file has grown since its end was last taken.
    bool MoreWritten();

    Variant variant_;
    int64_t headerBytes_;
    ReaderInput file_;
    plat::ScratchBuffer buffer_;
    int64_t fileEnd_ = 0;
    int64_t firstChunk_ = -1;
    uint32_t channel_ = 0;
    uint32_t reads_ = 0;
    uint64_t firstVideoTime_ = 0;
    uint32_t videoCount_ = 0, audioCount_ = 0, chunkCount_ = 0;
    ContainerVideoInfo videoInfo_{};
    ContainerAudioInfo audioInfo_{};
    ContainerFileInfo fileInfo_{};
};

}  // namespace plavex::media
