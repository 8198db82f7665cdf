// The tables that turn the container modules' codes into the player's.
#include <cstring>

#include "file_reader.h"
#include "media/media_source.h"

namespace plavex {
namespace {

// A source's result, the player's code for it, and whether the MP4
// adapter's narrower map knows it too.
struct CodePair {
    int32_t source;
    int32_t player;
    // When false, the MP4 map answers QX_PLAYER_ERR_READER for this source code instead.
    bool mp4;
};

constexpr CodePair kReaderErrorMap[] = {
    {media::kSourceBadArgument, QX_PLAYER_ERR_INVALID_ARG, true},
    {media::kSourceReserved, int32_t(0xA188800F), true},
    {media::kSourceNoMemory, QX_PLAYER_ERR_NULL_PTR, true},
    {media::kSourceNoStream, QX_PLAYER_ERR_UNSUPPORTED, true},
    {media::kSourceAudioUnknown, QX_PLAYER_ERR_STREAM_AUDIO, false},
    {media::kSourceVideoUnknown, QX_PLAYER_ERR_STREAM_VIDEO, false},
    {media::kSourceRefused, QX_PLAYER_ERR_NO_READER, false},
    // A seek of a source without media information fails as any failure does.
    {media::kSourceNoReader, QX_PLAYER_ERR_READER, false},
    {media::kSourceBeyondDuration, QX_PLAYER_ERR_SEEK_RANGE, false},
    {media::kSourceNoRange, QX_PLAYER_ERR_SEEK, false},
    {media::kSourceOpenFailed, QX_PLAYER_ERR_OPEN_FILE, true},
    {media::kSourceEnded, QX_PLAYER_ERR_END_OF_FILE, true},
    {media::kSourceReadFailed, QX_PLAYER_ERR_READ, true},
    {media::kSourceParseFailed, QX_PLAYER_ERR_PARSE, false},
};

// Success is 0. A listed code gives its player code; for MP4 this holds only when the pair is
// marked. Any unlisted code gives QX_PLAYER_ERR_READER. For example, kSourceParseFailed maps to
// QX_PLAYER_ERR_PARSE here but to QX_PLAYER_ERR_READER for MP4.
int32_t LookUp(int32_t code, bool mp4) {
    if (code == media::kSourceOk) return 0;
    for (const CodePair& pair : kReaderErrorMap) {
        // The first pair whose source code matches decides the result.
        if (pair.source == code) return (!mp4 || pair.mp4) ? pair.player : QX_PLAYER_ERR_READER;
    }
    return QX_PLAYER_ERR_READER;
}

}  // namespace

int32_t MapReaderCode(int32_t moduleCode) {
    return LookUp(moduleCode, false);
}

int32_t MapMp4ReaderCode(int32_t moduleCode) {
    // The MP4 source's file still being written: its next frame is not there.
    if (moduleCode == media::kSourceWaiting) return QX_PLAYER_ERR_NEED_DATA;
    // The waiting code is checked first because the table does not list it; the table lookup alone
    // would give QX_PLAYER_ERR_READER.
    return LookUp(moduleCode, true);
}

// Only families 0 to 2 are known; any other family reports no video type.
int32_t ContainerVideoType(uint32_t family) {
    switch (family) {
        case 0:
            return QX_PLAYER_VIDEO_H264;
        case 1:
            return QX_PLAYER_VIDEO_MPEG4;
        case 2:
            return QX_PLAYER_VIDEO_MJPEG;
        default:
            return QX_PLAYER_VIDEO_NONE;
    }
}

// Only codecs 4 to 7 and 9 are known.
int32_t ContainerAudioType(uint32_t codec) {
    switch (codec) {
        case 4:
            return QX_PLAYER_AUDIO_AMR;
        case 5:
            return QX_PLAYER_AUDIO_G711A;
        case 6:
            return QX_PLAYER_AUDIO_G711U;
        case 7:
            return QX_PLAYER_AUDIO_G726;
        case 9:
            return QX_PLAYER_AUDIO_ADPCM;
        default:
            return QX_PLAYER_AUDIO_NONE;  // PCM included
    }
}

// The MP4 numbering differs from the container one: 1 is MJPEG here, but MPEG4 in
// ContainerVideoType.
int32_t Mp4VideoType(uint32_t code) {
    switch (code) {
        case 0:
            return QX_PLAYER_VIDEO_H264;
        case 1:
            return QX_PLAYER_VIDEO_MJPEG;
        case 2:
            return QX_PLAYER_VIDEO_MPEG4;
        default:
            return QX_PLAYER_VIDEO_NONE;
    }
}

// ASF numbering starts at 1, so 0 reports no video.
int32_t AsfVideoType(uint32_t code) {
    switch (code) {
        case 1:
            return QX_PLAYER_VIDEO_H264;
        case 2:
            return QX_PLAYER_VIDEO_MPEG4;
        case 3:
            return QX_PLAYER_VIDEO_MJPEG;
        default:
            return QX_PLAYER_VIDEO_NONE;
    }
}

// Unlike the container map, ASF's code 10 yields QX_PLAYER_AUDIO_PCM.
int32_t AsfAudioType(uint32_t code) {
    switch (code) {
        case 7:
            return QX_PLAYER_AUDIO_G726;
        case 8:
            return QX_PLAYER_AUDIO_G711A;
        case 9:
            return QX_PLAYER_AUDIO_G711U;
        case 10:
            return QX_PLAYER_AUDIO_PCM;
        case 11:
            return QX_PLAYER_AUDIO_AMR;
        case 12:
            return QX_PLAYER_AUDIO_AAC;
        default:
            return QX_PLAYER_AUDIO_NONE;
    }
}

// Copying stops at a terminator, at fromCapacity, or at capacity minus one, and the rest of the
// field is zero-filled. With capacity 4 and "hello", the result is "hel" followed by a zero. A
// null source leaves the field all zeros; a capacity of 0 writes nothing.
void CopyBounded(char* to, size_t capacity, const char* from, size_t fromCapacity) {
    if (capacity == 0) return;
    size_t n = 0;
    if (from != nullptr) {
        while (n < fromCapacity && n + 1 < capacity && from[n] != '\0') ++n;
        std::memcpy(to, from, n);
    }
    std::memset(to + n, 0, capacity - n);
}

}  // namespace plavex
