// The AVI recording writer: a fixed 512-byte header written at open and again
// at close, "dc"/"wb" chunks in arrival order, an "idx1" index gathered in a
// temporary file of the writer's own beside the recording.
#pragma once

#include <cstdint>
#include <string>

#include "media/container.h"
#include "platform/file_stream.h"

namespace plavex::media {

class AviFileWriter {
public:
    static constexpr int64_t kHeaderBytes = 512;

    // Null when a file cannot be made; flags: AVI_WRITER_CREATE_NEW.
    static AviFileWriter* Open(const char* path, const ContainerVideoInfo* video,
                               const ContainerAudioInfo* audio, uint32_t flags);
    AviFileWriter(const AviFileWriter&) = delete;
    AviFileWriter& operator=(const AviFileWriter&) = delete;
    ~AviFileWriter() = default;

    // 0 written or ignored; -1 when a write failed (now or before).
    int32_t WriteFrame(const WriterFrame& frame);
    // Final header and index, files closed; 0, or -1 when a write failed.
    int32_t Finish();
    // Size the file will have once finished.
    uint64_t FileBytes() const;

private:
    AviFileWriter() = default;
    bool Create(const std::string& path, uint32_t flags);
    void BuildHeader(uint8_t* header) const;
    size_t BuildVideoList(uint8_t* at) const;
    size_t BuildAudioList(uint8_t* at) const;
    bool WriteHeader();
    bool AppendIndex();
    bool Fail();

    plat::FileStream file_;
    plat::FileStream index_;
    uint32_t moviBytes_ = 0;
    uint32_t videoFrames_ = 0;
    uint32_t audioFrames_ = 0;
    uint32_t frames_ = 0;
    uint64_t audioBytes_ = 0;
    bool hasVideo_ = false;
    bool hasAudio_ = false;
    bool failed_ = false;
    uint32_t videoFourCc_ = 0;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    uint32_t frameRate_ = 25;
    ContainerAudioInfo audio_{};
    uint32_t audioScale_ = 1;
    uint32_t audioRate_ = 0;
};

}  // namespace plavex::media
