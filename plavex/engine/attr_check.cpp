/*
 * Validates the video and audio attribute records a caller supplies, returning 0,
 * QX_PLAYER_ERR_INVALID_ARG or QX_PLAYER_ERR_UNSUPPORTED. Video gets fixed range checks on bit
 * rate, size and frame rate before its type is looked at. Audio checks the channel count and a
 * fixed list of sample rates, applies one rule set per codec type, and last asks
 * CAudioFramer::LayoutFor whether frames can be laid out for the record. In both, range failures
 * are reported before an unknown type.
 */
#include "attr_check.h"

#include "audio_framer.h"

namespace plavex {
namespace {

constexpr int32_t kInvalid = QX_PLAYER_ERR_INVALID_ARG;

bool KnownSampleRate(int32_t rate) {
    static const int32_t kRates[] = {8000,  11025, 12000, 16000, 22050, 24000, 32000,
                                     44100, 48000, 64000, 88200, 96000, 176400};
    for (int32_t r : kRates) {
        if (r == rate) return true;
    }
    return false;
}

int32_t CheckG711(const QX_PLAYER_AudioAttr& a) {
    if (a.BitsPerSample == 0 || a.Channels > 1) return kInvalid;
    // SampleRate is never zero here, as only listed rates get this far; 64000 bit/s at 8000 Hz
    // must state 8 bits per sample.
    if (a.BitsPerSample != a.BitRate / a.SampleRate) return kInvalid;
    if (a.BitRate / 8 > 16000 || a.BlockAlign == 0) return kInvalid;
    return 0;
}

int32_t CheckG726(const QX_PLAYER_AudioAttr& a) {
    if (a.BitsPerSample == 0 || a.Channels > 1) return kInvalid;
    if (a.BitRate / 8 > 10000) return kInvalid;
    const int32_t bits = a.BitRate / a.SampleRate;
    if (a.BitsPerSample != bits || a.BlockAlign == 0) return kInvalid;
    if (bits == 2 || bits == 4 || bits == 8) return 0;
    // Other widths need whole samples per block: 24000 / 8000 gives 3 bits, so BlockAlign 30
    // passes and 32 fails.
    return a.BlockAlign % bits == 0 ? 0 : kInvalid;
}

int32_t CheckAmr(const QX_PLAYER_AudioAttr& a) {
    if (a.SampleRate != 8000 || a.BitsPerSample != 0 || a.Channels != 1) return kInvalid;
    if (a.BitRate / 8 > 2000) return kInvalid;
    static const int32_t kSizes[] = {13, 14, 16, 18, 20, 21, 27, 32};
    for (int32_t size : kSizes) {
        if (size == a.BlockAlign) return 0;
    }
    return kInvalid;
}

int32_t CheckPcm(const QX_PLAYER_AudioAttr& a) {
    if (a.BitsPerSample == 0 || a.Channels > 2) return kInvalid;
    if (a.BitRate / 8 > 192000 || a.BitRate / 8 == 0 || a.BlockAlign == 0) return kInvalid;
    // Bytes per sample frame: 16 bits in 2 channels give 4, so BlockAlign must be a multiple of 4;
    // 4-bit mono gives 0 and is refused.
    const int64_t unit = static_cast<int64_t>(a.BitsPerSample) * a.Channels / 8;
    if (unit == 0 || a.BlockAlign % unit != 0) return kInvalid;
    return 0;
}

}  // namespace

int32_t CheckVideoAttr(const QX_PLAYER_VideoAttr& v) {
    if (v.BitRate < 1) return kInvalid;
    if (v.Height < 4 || v.Height > 1944) return kInvalid;
    if (v.Width < 128 || v.Width > 2596) return kInvalid;
    if (v.FrameRate < 1 || v.FrameRate > 61) return kInvalid;
    if (v.Type < QX_PLAYER_VIDEO_MPEG4 || v.Type > QX_PLAYER_VIDEO_YUV) {
        return QX_PLAYER_ERR_UNSUPPORTED;
    }
    return 0;
}

int32_t CheckAudioAttr(const QX_PLAYER_AudioAttr& a) {
    if (a.Channels < 1 || a.Channels > 16) return kInvalid;
    if (!KnownSampleRate(a.SampleRate)) return kInvalid;
    int32_t result = 0;
    switch (a.Type) {
        case QX_PLAYER_AUDIO_G711A:
        case QX_PLAYER_AUDIO_G711U:
            result = CheckG711(a);
            break;
        // ADPCM has no codec rules of its own; only the framer check below applies.
        case QX_PLAYER_AUDIO_ADPCM:
            break;
        case QX_PLAYER_AUDIO_G726:
            result = CheckG726(a);
            break;
        case QX_PLAYER_AUDIO_AMR:
            result = CheckAmr(a);
            break;
        case QX_PLAYER_AUDIO_PCM:
            result = CheckPcm(a);
            break;
        default:
            return QX_PLAYER_ERR_UNSUPPORTED;
    }
    if (result != 0) return result;
    // The record must also give the audio framer a frame it can cut and
    // head: a zero-byte frame (PCM below 200 bit/s) would never complete.
    return CAudioFramer::LayoutFor(a).result == 0 ? 0 : kInvalid;
}

}  // namespace plavex
