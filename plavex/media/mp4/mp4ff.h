// The MP4 file-format library: a procedural reader (and writer) of MP4, 3GPP
// and 3GPP2 files. One handle per file; results 0 or a negative code.
#pragma once

#include <cstdint>

namespace plavex::media::mp4 {

struct Mp4File;
using Mp4Handle = Mp4File*;

// Results.
constexpr int32_t kMp4Ok = 0;
constexpr int32_t kMp4End = -2;
constexpr int32_t kMp4BufferSmall = -6;
constexpr int32_t kMp4NoSeek = -11;
constexpr int32_t kMp4OpenFailed = -100;
constexpr int32_t kMp4CloseFailed = -101;
constexpr int32_t kMp4NoVideo = -103;
constexpr int32_t kMp4NoAudio = -104;
constexpr int32_t kMp4BadArgument = -105;
constexpr int32_t kMp4WriteMode = -107;
constexpr int32_t kMp4Null = -108;
constexpr int32_t kMp4BadLengthSize = -114;
constexpr int32_t kMp4BadMovie = -119;
constexpr int32_t kMp4TempWrite = -120;
constexpr int32_t kMp4BadAudioConfig = -121;
constexpr int32_t kMp4TempCreate = -122;
constexpr int32_t kMp4BadFragment = -123;
constexpr int32_t kMp4Refused = -124;
constexpr int32_t kMp4AudioTooLarge = -125;
constexpr int32_t kMp4BeyondEnd = -126;
constexpr int32_t kMp4Waiting = -127;
constexpr int32_t kMp4Dropped = -128;
constexpr int32_t kMp4NoMemory = -200;
constexpr int32_t kMp4WriteFailed = -201;
constexpr int32_t kMp4ReadFailed = -202;
constexpr int32_t kMp4MissingBox = -203;

// Sample types.
constexpr uint32_t kMp4TypeNone = 0;
constexpr uint32_t kMp4TypeMpeg4Visual = 10;
constexpr uint32_t kMp4TypeH263 = 11;
constexpr uint32_t kMp4TypeH264 = 12;
constexpr uint32_t kMp4TypeMjpegA = 13;
constexpr uint32_t kMp4TypeMjpegB = 14;
constexpr uint32_t kMp4TypeAmrNb = 20;
constexpr uint32_t kMp4TypeAmrWb = 21;
constexpr uint32_t kMp4TypeAac = 22;
constexpr uint32_t kMp4TypeQcelp = 23;
constexpr uint32_t kMp4TypeHeAac = 25;
constexpr uint32_t kMp4TypeAmrWbPlus = 26;
constexpr uint32_t kMp4TypeAlaw = 27;
constexpr uint32_t kMp4TypeUlaw = 28;
constexpr uint32_t kMp4TypeAdpcm = 29;
constexpr uint32_t kMp4TypePcmBig = 30;
constexpr uint32_t kMp4TypePcmLittle = 31;

struct Mp4VideoInfo {
    uint32_t type;
    uint16_t width;
    uint16_t height;
    uint16_t frameRate;  // hundredths of a frame per second
    uint32_t timescale;
    uint32_t durationMs;
    uint16_t depth;
    uint8_t level;
    uint8_t profile;
    uint32_t startOffsetMs;
    uint32_t maxBitRate;
    uint32_t avgBitRate;
};

struct Mp4AudioInfo {
    uint32_t type;
    uint32_t durationMs;
    uint32_t sampleRate;
    uint32_t outputSampleRate;
    uint32_t timescale;
    uint16_t channels;
    uint16_t outputChannels;
    uint32_t startOffsetMs;
    uint32_t maxBitRate;
    uint32_t avgBitRate;
    uint32_t fixedSampleSize;
};

struct Mp4MovieInfo {
    uint32_t timescale;
    uint64_t duration;
    uint16_t copyrightLanguage;
    char copyright[256];
};

// A track added to a file opened for writing: H.264 video (type 12) or
// AMR-NB, AMR-WB or AMR-WB+ audio (types 20, 21, 26); one of each.
struct Mp4TrackSetup {
    uint32_t type;
    uint32_t timescale;  // 0: 90,000 for video, the codec's sample rate for AMR
    uint16_t width, height;
    uint16_t amrModeSet;      // 0: all modes (0x81FF)
    uint8_t framesPerSample;  // AMR frames gathered into one sample; 0 counts as 1
};

int32_t Mp4ff_Open(const char* path, int mode, uint32_t* kind, Mp4Handle* out);
int32_t Mp4ff_Close(Mp4Handle h);
int32_t Mp4ff_GetVideoInfo(Mp4Handle h, Mp4VideoInfo* info);
int32_t Mp4ff_GetAudioInfo(Mp4Handle h, Mp4AudioInfo* info);
int32_t Mp4ff_GetMovieInfo(Mp4Handle h, Mp4MovieInfo* info);
int32_t Mp4ff_ReadVideoSample(Mp4Handle h, uint8_t* buffer, uint32_t* size, uint8_t* key,
                              uint32_t* time);
int32_t Mp4ff_ReadAudioSample(Mp4Handle h, uint8_t* buffer, uint32_t* size, uint32_t* time);
int32_t Mp4ff_ReadSample(Mp4Handle h, uint8_t* buffer, uint32_t* size, uint32_t* time);
int32_t Mp4ff_Seek(Mp4Handle h, uint32_t* milliseconds, int mode);
// Reading a file that is still being written (its movie box first): a
// sample whose bytes are not in the file yet answers kMp4Waiting and is not
// consumed; once waiting, reads go on when the samples that end within
// `bytes` of it (at most 32, at least the one waited for) are all there.
// 0 turns it off: such reads answer kMp4BeyondEnd, as they do in a file
// that looks finished (its last box ends where the file does). Seeking is
// allowed in a file whose boxes run past its end while this is on.
int32_t Mp4ff_SetProgressive(Mp4Handle h, uint32_t bytes);

// The write side (handles opened in mode 1 or 2; -107 on a read handle).
// -105 for a type outside the setup's list or a second track of a kind.
int32_t Mp4ff_AddTrack(Mp4Handle h, const Mp4TrackSetup* setup);
// One access unit in start-code form; the first sequence and picture
// parameter sets go to the sample description and leave the sample, and a
// unit holding nothing else adds no sample. duration in track units.
int32_t Mp4ff_WriteVideoSample(Mp4Handle h, const uint8_t* data, uint32_t size, uint32_t duration,
                               uint8_t key);
// One AMR frame (its header byte first); framesPerSample frames make a
// sample, each lasting 20 ms.
int32_t Mp4ff_WriteAudioFrame(Mp4Handle h, const uint8_t* data, uint32_t size);
// The notice of "udta"/"cprt": a three-letter ISO 639-2 language code.
int32_t Mp4ff_SetCopyright(Mp4Handle h, const char* language, const char* notice);

}  // namespace plavex::media::mp4
