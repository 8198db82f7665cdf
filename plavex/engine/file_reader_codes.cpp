// The tables that turn the container modules' codes into the player's.
#include <cstring>

#include "file_reader.h"

namespace plavex {
namespace {

struct CodePair {
    uint32_t module;
    int32_t player;
};

constexpr CodePair kReaderErrorMap[] = {
    {0x80000001u, QX_PLAYER_ERR_INVALID_ARG},  {0x80000002u, int32_t(0xA188800F)},
    {0x80000003u, QX_PLAYER_ERR_NULL_PTR},     {0x80000004u, QX_PLAYER_ERR_UNSUPPORTED},
    {0x80000006u, QX_PLAYER_ERR_STREAM_AUDIO}, {0x80000007u, QX_PLAYER_ERR_STREAM_VIDEO},
    {0x80000008u, QX_PLAYER_ERR_NO_READER},    {0x8000000Au, QX_PLAYER_ERR_SEEK_RANGE},
    {0x8000000Bu, QX_PLAYER_ERR_SEEK},         {0x80000012u, QX_PLAYER_ERR_OPEN_FILE},
    {0x80000013u, QX_PLAYER_ERR_END_OF_FILE},  {0x80000014u, QX_PLAYER_ERR_READ},
    {0x80000015u, QX_PLAYER_ERR_PARSE},
};

// The MP4 source's file still being written: its next frame is not there.
constexpr uint32_t kMp4Waiting = 0x80000016u;

int32_t LookUp(uint32_t code, bool mp4) {
    if (code == 0) return 0;
    for (const CodePair& pair : kReaderErrorMap) {
        if (pair.module != code) continue;
        const bool inMp4Map = code <= 0x80000004u || (code >= 0x80000012u && code <= 0x80000014u);
        return (!mp4 || inMp4Map) ? pair.player : QX_PLAYER_ERR_READER;
    }
    return QX_PLAYER_ERR_READER;
}

}  // namespace

int32_t MapReaderCode(int32_t moduleCode) {
    return LookUp(static_cast<uint32_t>(moduleCode), false);
}

int32_t MapMp4ReaderCode(int32_t moduleCode) {
    if (static_cast<uint32_t>(moduleCode) == kMp4Waiting) return QX_PLAYER_ERR_NEED_DATA;
    return LookUp(static_cast<uint32_t>(moduleCode), true);
}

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
