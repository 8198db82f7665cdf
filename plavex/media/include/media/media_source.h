// Records, entry points and results of the ASF/WMV and MP4 sources, as the
// player's reader adapters call them.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// One compressed sample; data belongs to the source until its next read,
// seek or close.
struct MediaFrame {
    uint32_t timeStampLow;  // 100 ns
    uint32_t timeStampHigh;
    uint32_t timeStamp2Low;
    uint32_t timeStamp2High;
    const uint8_t* data;
    uint32_t length;
    uint32_t streamNumber;
    uint32_t keyFlag;
    uint32_t duration;  // 100 ns
    uint32_t displayFlag;
};

// The part both sources share at the front of their media information.
struct MediaInfoHead {
    char formatName[32];
    char path[64];
    uint32_t durationHours;
    uint32_t durationMinutes;
    uint32_t durationSeconds;
    uint32_t streamCount;
    uint32_t videoStream;
    uint32_t audioStream;
    uint32_t videoCodec;  // ASF: 1 H.264, 2 MPEG-4, 3 JPEG; MP4: 0 H.264, 1 JPEG, 2 MPEG-4, 9 none
    uint32_t width;
    uint32_t height;
    uint32_t videoExtra;
    uint32_t videoBitRate;
    uint32_t frameRate;
};

struct AsfMediaInfo {
    MediaInfoHead head;
    uint32_t reserved[2];
    uint32_t audioCodec;  // 7 G.726, 8 A-law, 9 u-law, 10 PCM, 11 AMR, 12 AAC
    uint32_t channels;
    uint32_t sampleRate;
    uint32_t avgBytesPerSecond;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
    uint32_t tail[2];
};

struct Mp4MediaInfo {
    MediaInfoHead head;
    uint32_t reserved[65];
    uint32_t audioCodec;  // 3 AAC, 4 A-law, 5 u-law, 6 PCM, 7 ADPCM, 8 AMR-NB
    uint32_t channels;
    uint32_t sampleRate;
    uint32_t bitRate;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
};

using MediaSourceHandle = void*;

int32_t AsfSource_Open(MediaSourceHandle* handle, const char* path);
int32_t AsfSource_Close(MediaSourceHandle handle);
int32_t AsfSource_GetMediaInfo(MediaSourceHandle handle, AsfMediaInfo* info);
int32_t AsfSource_GetFrame(MediaSourceHandle handle, MediaFrame* frame);
int32_t AsfSource_Seek(MediaSourceHandle handle, int32_t mode, uint32_t positionMsLow,
                       uint32_t positionMsHigh, int32_t zero);

int32_t Mp4Source_Open(MediaSourceHandle* handle, const char* path);
int32_t Mp4Source_Close(MediaSourceHandle handle);
int32_t Mp4Source_GetMediaInfo(MediaSourceHandle handle, Mp4MediaInfo* info);
int32_t Mp4Source_GetFrame(MediaSourceHandle handle, MediaFrame* frame);
int32_t Mp4Source_Seek(MediaSourceHandle handle, int32_t mode, uint32_t positionMsLow,
                       uint32_t positionMsHigh, int32_t zero);
// A file still being written: GetFrame answers kSourceWaiting while the next
// frame's data is not in the file yet. This tries again and answers 1 while
// that is still so, 0 once a frame (or the end) can be had.
int32_t Mp4Source_Waiting(MediaSourceHandle handle);

}  // extern "C"

namespace plavex::media {

// What the sources' entry points answer: 0, or one of these. The player's
// reader adapters map each onto its own codes; a few are in that map only,
// produced by neither source here.
enum SourceResult : int32_t {
    kSourceOk = 0,
    kSourceBadArgument = int32_t(0x80000001),  // null argument; MP4: a name of no MP4 kind
    kSourceReserved = int32_t(0x80000002),     // map only
    kSourceNoMemory = int32_t(0x80000003),
    kSourceNoStream = int32_t(0x80000004),    // no stream of a known codec or no stream information
    kSourceSeekFailed = int32_t(0x80000005),  // MP4: the file-format library cannot seek
    kSourceAudioUnknown = int32_t(0x80000006),  // ASF: opened, with the audio stream switched off
    kSourceVideoUnknown = int32_t(0x80000007),  // ASF: opened, with the video stream switched off
    kSourceRefused = int32_t(0x80000008),       // map only: the file's streams cannot be counted
    kSourceNoReader = int32_t(0x80000009),      // ASF: a seek without media information
    kSourceBeyondDuration = int32_t(0x8000000A),
    kSourceNoRange = int32_t(0x8000000B),  // ASF: a file without duration, or a seek that fails
    kSourceOpenFailed = int32_t(0x80000012),
    kSourceEnded = int32_t(0x80000013),        // no more samples
    kSourceReadFailed = int32_t(0x80000014),   // map only: a sample that cannot be read
    kSourceParseFailed = int32_t(0x80000015),  // map only
    kSourceWaiting = int32_t(0x80000016),      // MP4: the next frame is not written yet
};

}  // namespace plavex::media

static_assert(offsetof(MediaFrame, data) == 16, "data pointer is word 4");
static_assert(sizeof(void*) != 4 || sizeof(MediaFrame) == 40, "10 words");
static_assert(sizeof(void*) != 4 || offsetof(MediaFrame, displayFlag) == 36, "display flag");
static_assert(sizeof(MediaInfoHead) == 144, "name, path and 12 words");
static_assert(offsetof(AsfMediaInfo, audioCodec) == 152, "audio after two further words");
static_assert(offsetof(AsfMediaInfo, blockAlign) == 168, "16-bit block align");
static_assert(sizeof(AsfMediaInfo) == 180, "ASF media information is 180 bytes");
static_assert(offsetof(Mp4MediaInfo, channels) == 408, "audio words end the record");
static_assert(sizeof(Mp4MediaInfo) == 424, "MP4 media information is 424 bytes");
