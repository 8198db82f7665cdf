// Records and entry points of the AVI and recorded-stream readers and of the
// AVI writer, as the player's reader adapters and recorder call them.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// One chunk read by the AVI and recorded-stream readers; data points into
// the reader's own buffer and stays valid until its next read.
struct ContainerFrame {
    uint32_t timeStampLow;  // 100 ns
    uint32_t timeStampHigh;
    uint32_t timeStamp2Low;  // second time stamp, or 0
    uint32_t timeStamp2High;
    const uint8_t* data;
    uint32_t size;
    uint32_t chunkKind;
    uint32_t streamNumber;  // recorded streams: 0 video, 1 audio
    uint32_t duration;
    uint32_t keyFlag;
    uint32_t one;
};

struct ContainerFileInfo {
    char formatName[256];  // "avi", "Ri264", "Tz264"
    char path[256];
    uint32_t durationSeconds;
    uint32_t streamCount;
    uint32_t videoStream;
    uint32_t audioStream;
    uint32_t seekable;
};

struct ContainerVideoInfo {
    uint32_t codecFamily;  // 0 H.264, 1 MPEG-4 visual, 2 JPEG, 3 other
    uint32_t height;
    uint32_t width;
    uint32_t bitRate;
    uint32_t frameRate;
};

struct ContainerAudioInfo {
    uint32_t codec;  // 4 AMR, 5 A-law, 6 u-law, 7 G.726, 8 PCM, 9 ADPCM, 10 other
    uint32_t sampleRate;
    uint32_t bitsPerSample;
    uint32_t bitRate;
    uint32_t blockAlign;
    uint32_t channels;
    uint32_t extra[3];  // the first two travel to and from the player's record
};

// One chunk handed to the AVI writer; zero-filled by the recorder.
struct WriterFrame {
    uint32_t timeStampLow;
    uint32_t timeStampHigh;
    uint32_t reserved2;
    uint32_t reserved3;
    const uint8_t* data;
    uint32_t size;
    uint32_t reserved6;
    uint32_t kind;  // 1 video ("00dc"), 2 audio ("01wb")
    uint32_t reserved8;
    uint32_t frameType;  // 1 key frame
    uint32_t reserved10;
    uint32_t reserved11;
};

using AviReaderContext = void*;
using Rec264Context = void*;
using AviWriterHandle = void*;

AviReaderContext AviReader_Open(const char* path);
void AviReader_Close(AviReaderContext context);
int32_t AviReader_GetFileInfo(AviReaderContext context, ContainerFileInfo* info);
int32_t AviReader_GetVideoInfo(AviReaderContext context, ContainerVideoInfo* info);
int32_t AviReader_GetAudioInfo(AviReaderContext context, ContainerAudioInfo* info);
int32_t AviReader_ReadChunk(AviReaderContext context, ContainerFrame* frame);
int32_t AviReader_Seek(AviReaderContext context, uint32_t positionMsLow, uint32_t positionMsHigh);

Rec264Context Rec264_Open(const char* path);
Rec264Context Rec264_OpenTz264(const char* path);
void Rec264_Close(Rec264Context context);
int32_t Rec264_GetFileInfo(Rec264Context context, ContainerFileInfo* info);
int32_t Rec264_GetVideoInfo(Rec264Context context, ContainerVideoInfo* info);
int32_t Rec264_GetAudioInfo(Rec264Context context, ContainerAudioInfo* info);
int32_t Rec264_GetFrame(Rec264Context context, ContainerFrame* frame);  // 0, 1 error, 2 end
int32_t Rec264_GetFrameTz264(Rec264Context context, ContainerFrame* frame);
int32_t Rec264_Seek(Rec264Context context, uint64_t* bytePosition);
int32_t Rec264_SeekTz264(Rec264Context context, uint64_t* bytePosition);
uint64_t Rec264_GetLength(Rec264Context context);
uint64_t Rec264_Tell(Rec264Context context);
uint64_t Rec264_TellTz264(Rec264Context context);

AviWriterHandle AviWriter_Open(const char* path, const ContainerVideoInfo* video,
                               const ContainerAudioInfo* audio);
int32_t AviWriter_WriteFrame(AviWriterHandle handle, const WriterFrame* frame);
void AviWriter_Close(AviWriterHandle handle);

// Open with flags: AVI_WRITER_CREATE_NEW refuses a path that exists already
// (recordings of several players share a folder).
#define AVI_WRITER_CREATE_NEW 1u
AviWriterHandle AviWriter_OpenEx(const char* path, const ContainerVideoInfo* video,
                                 const ContainerAudioInfo* audio, uint32_t flags);
// Close that tells: 0, or -1 when a write failed (the writer is freed either way).
int32_t AviWriter_Finish(AviWriterHandle handle);
// Bytes the file will hold once closed (header, chunks, index).
uint64_t AviWriter_FileBytes(AviWriterHandle handle);

}  // extern "C"

static_assert(offsetof(ContainerFrame, data) == 16, "data pointer is word 4");
static_assert(sizeof(void*) != 4 || sizeof(ContainerFrame) == 44, "11 words");
static_assert(sizeof(void*) != 4 || offsetof(ContainerFrame, keyFlag) == 36, "key flag is word 9");
static_assert(sizeof(ContainerFileInfo) == 532, "133 words");
static_assert(offsetof(ContainerFileInfo, seekable) == 528, "seekable is the last word");
static_assert(sizeof(ContainerVideoInfo) == 20, "5 words");
static_assert(sizeof(ContainerAudioInfo) == 36, "9 words");
static_assert(offsetof(WriterFrame, data) == 16, "data pointer is word 4");
static_assert(sizeof(void*) != 4 || sizeof(WriterFrame) == 48, "12 words");
static_assert(sizeof(void*) != 4 || offsetof(WriterFrame, kind) == 28, "kind is word 7");
static_assert(sizeof(void*) != 4 || offsetof(WriterFrame, frameType) == 36, "type is word 9");
