// The track model the box parser builds and the readers walk.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mp4/mp4_box.h"
#include "mp4/mp4_box_sink.h"
#include "mp4/mp4_table.h"
#include "mp4/mp4_write_track.h"
#include "mp4/mp4ff.h"

namespace plavex::media::mp4 {

struct SampleDescription {
    uint32_t format = FourCc("mp4v");
    uint16_t dataReference = 1;
    uint16_t width = 0, height = 0;
    uint32_t hResolution = 72, vResolution = 72;
    uint16_t depth = 24;
    uint16_t channels = 2, sampleSize = 0;
    uint32_t sampleRate = 0;
    // "esds"
    uint8_t objectType = 0, streamType = 0;
    uint32_t bufferSize = 0, maxBitRate = 0, avgBitRate = 0;
    std::vector<uint8_t> decoderInfo;
    // "damr", "dqcp", "d263"
    uint16_t amrModeSet = 0x81FF;
    uint8_t framesPerSample = 1;
    uint8_t h263Level = 10, h263Profile = 0;
    // "avcC"
    bool hasAvc = false;
    uint8_t avcProfile = 0, avcLevel = 0, lengthSize = 4;
    std::vector<std::vector<uint8_t>> parameterSets;  // sequence sets first
};

struct Track {
    uint32_t id = 0;
    uint32_t handler = 0;
    bool video = false, audio = false;
    uint32_t timescale = 0;  // 0: unknown
    uint64_t duration = 0;
    uint64_t startOffset = 0;  // track units
    std::vector<SampleDescription> descriptions;
    uint32_t type = kMp4TypeNone;
    // Audio parameters from the AudioSpecificConfig.
    uint32_t aacRate = 0, aacOutputRate = 0;
    uint16_t aacChannels = 0, aacOutputChannels = 0;
    // "trex" defaults.
    uint32_t defaultDuration = 0, defaultSize = 0, defaultFlags = 0;
    // Tables: stts (count, delta), stss (number), stsc (first chunk,
    // samples per chunk, description), stsz (size), stco (offset).
    SampleTable stts{2, 200}, stss{1, 400}, stsc{3, 100}, stsz{1, 400}, stco{1, 400};
    uint32_t fixedSize = 0;
    uint32_t sampleCount = 0;
    bool hasStss = false;
};

// A reader of one track: cursors and, for framed audio, the frame buffer.
struct TrackReader {
    Track* track = nullptr;
    uint32_t index = 0;
    uint64_t decodeTime = 0;
    uint32_t sttsEntry = 0, sttsUsed = 0;
    uint32_t stscEntry = 0, chunk = 0, inChunk = 0;
    uint64_t chunkOffset = 0;  // bytes of the chunk already read
    uint32_t stssEntry = 0;
    std::vector<uint8_t> frames;
    uint32_t framesHeld = 0, frameAt = 0;
    uint64_t frameTime = 0, sampleDuration = 0;
};

struct Mp4File {
    plat::FileStream stream;
    std::unique_ptr<FileReader> file;
    int64_t fileSize = 0;
    uint32_t kind = 0;
    uint32_t majorBrand = 0, minorVersion = 0;
    int64_t mdatAt = -1, mdatSize = 0;
    uint32_t mdatCount = 0;
    uint64_t boxSum = 0;
    bool fragmented = false, fragmentsSeen = false, incomplete = false;
    // The file may still be being written: a box runs past its end, the last
    // box reaches to its end whatever that is, or a box header is cut short.
    bool growing = false;
    uint32_t movieTimescale = 0;
    uint64_t movieDuration = 0;
    uint16_t copyrightLanguage = 0;
    std::string copyright;
    std::vector<std::unique_ptr<Track>> tracks;
    TrackReader video, audio;
    bool hasVideo = false, hasAudio = false;
    bool parameterSetsSent = false;
    std::vector<uint8_t> sampleBuffer;  // an H.264 sample before conversion
    // A file still being written: 0, or the bytes to have beyond a sample
    // waited for before reading goes on.
    uint32_t progressiveBytes = 0;
    bool waiting = false;
    uint32_t probeWanted = 0;  // samples the last check wanted in the file
    bool writing = false;
    // Write side: the temporary table file of mode 1 (unique, exclusive,
    // deleted when closed on every path) and the header fields written.
    plat::FileStream tables;
    int writeMode = 0;
    uint32_t nextTrackId = 1;
    uint8_t audioProfile = 0xFF, visualProfile = 0xFF;
    std::unique_ptr<WriteTrack> writeVideo, writeAudio;
    WriteTrack* lastWritten = nullptr;  // whose chunk is open at the file's end
    uint16_t writeLanguage = 0x55C4;    // "und"
};

constexpr int kMaxTracks = 8;
constexpr uint32_t kMaxTableEntries = 1000000;

// Parsing (mp4_parse.cpp, mp4_fragment.cpp, mp4_describe.cpp).
int32_t ParseFile(Mp4File* f);
int32_t ParseMovie(Mp4File* f, const Box& moov);
int32_t ParseFragment(Mp4File* f, const Box& moof);
int32_t ParseSampleDescriptions(Mp4File* f, Track* t, const Box& stsd);
int32_t ParseAudioConfig(Track* t, const std::vector<uint8_t>& config);
void DeriveType(Track* t);
// Sample tables after the movie box: checks and the reader's start state.
int32_t CheckTables(Mp4File* f, Track* t);
// a x b / c without overflow for any a and 32-bit b, c; 0 when c is 0
// (an unknown timescale).
// Reads (mp4_read.cpp) and seeking (mp4_seek.cpp) on checked handles.
int32_t ReadVideo(Mp4File* f, uint8_t* buffer, uint32_t* size, uint8_t* key, uint32_t* time);
int32_t ReadAudio(Mp4File* f, uint8_t* buffer, uint32_t* size, uint32_t* time);
int32_t ReadWholeSample(Mp4File* f, TrackReader* r, uint8_t* buffer, uint32_t* size, uint32_t* time,
                        uint8_t* key);
int32_t SeekTo(Mp4File* f, uint32_t* milliseconds, int mode);
// A file still being written (mp4_progressive.cpp): kMp4Ok when size bytes
// at `at` are in the file (measured again when they seem not to be), else
// kMp4Waiting in progressive mode (the handle then waits) or kMp4BeyondEnd.
int32_t Available(Mp4File* f, uint64_t at, uint64_t size);
// Before a sample of r is read: kMp4Waiting while the handle waits and the
// samples ahead of r are not all written yet.
int32_t WaitGate(Mp4File* f, TrackReader* r);
// The write side (mp4_writer.cpp).
int32_t OpenForWriting(Mp4File* f, const char* path, int mode, uint32_t kind);
int32_t CompleteFile(Mp4File* f);
int32_t AddWriteTrack(Mp4File* f, const Mp4TrackSetup& setup);
int32_t WriteVideo(Mp4File* f, const uint8_t* data, uint32_t size, uint32_t duration, bool key);
int32_t WriteAudioFrame(Mp4File* f, const uint8_t* data, uint32_t size);
int32_t WriteSample(Mp4File* f, WriteTrack* t, const uint8_t* data, size_t size, uint32_t duration,
                    bool key);
// The track boxes of a written file ("trak" and all it holds).
void PutTrack(BoxSink& s, const Mp4File* f, const WriteTrack& t);
uint64_t MulDiv(uint64_t a, uint64_t b, uint64_t c);
inline uint64_t ToMilliseconds(uint64_t units, uint32_t timescale) {
    return MulDiv(units, 1000, timescale);
}

}  // namespace plavex::media::mp4
