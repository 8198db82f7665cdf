// Decoders from the stream's coded audio into 16-bit PCM.
#include <algorithm>
#include <cstring>

#include "audio_codecs.h"
#include "media/voice_codec.h"

namespace plavex {
namespace {

// Codec failures return this, which keeps them apart from the null-pointer and argument errors.
constexpr int32_t kCodecFailed = QX_PLAYER_ERR_BUFFER;

}  // namespace

// Rate and channels carry over and the width becomes 16 bits, so BlockAlign is Channels × 2 and
// BitRate is SampleRate × BlockAlign × 8. For example, 8000 Hz mono gives BlockAlign 2 and BitRate
// 128000. Every other field stays zero.
QX_PLAYER_AudioAttr PcmOutputRecord(const QX_PLAYER_AudioAttr& in) {
    QX_PLAYER_AudioAttr out{};
    out.Type = QX_PLAYER_AUDIO_PCM;
    out.SampleRate = in.SampleRate;
    out.BitsPerSample = 16;
    out.Channels = in.Channels;
    out.BlockAlign = in.Channels * 16 / 8;
    out.BitRate = in.SampleRate * out.BlockAlign * 8;
    return out;
}

// G.711 and ADPCM use the record's Type itself as the codec id. G.726 picks base + 0 to base + 3
// for 16, 24, 32 or 40 kbit/s, and the encoder counts from the MSB family. For example, encoder
// with 32000 gives QX_VOICE_CODEC_G726_16_MSB + 2. Any other rate or type gives 0.
int32_t VoiceCodecId(const QX_PLAYER_AudioAttr& attr, bool encoder) {
    switch (attr.Type) {
        case QX_PLAYER_AUDIO_G711A:
        case QX_PLAYER_AUDIO_G711U:
        case QX_PLAYER_AUDIO_ADPCM:
            return attr.Type;
        case QX_PLAYER_AUDIO_G726: {
            const int32_t base = encoder ? QX_VOICE_CODEC_G726_16_MSB : QX_VOICE_CODEC_G726_16;
            switch (attr.BitRate) {
                case 16000:
                    return base;
                case 24000:
                    return base + 1;
                case 32000:
                    return base + 2;
                case 40000:
                    return base + 3;
                default:
                    return 0;
            }
        }
        default:
            return 0;
    }
}

// --- AMR-NB ---------------------------------------------------------------

CAmrDecoder::~CAmrDecoder() {
    // Releases the codec through Exit, the same path a caller's Exit takes.
    Exit();
}

// A second Init keeps the decoder that already exists, with its state. Only the first call creates
// one, and a failed creation gives QX_PLAYER_ERR_NULL_PTR.
int32_t CAmrDecoder::Init(const QX_PLAYER_AudioAttr* in, QX_PLAYER_AudioAttr* pcmOut) {
    if (in == nullptr || pcmOut == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    if (in->Type != QX_PLAYER_AUDIO_AMR) return QX_PLAYER_ERR_INVALID_ARG;
    if (!decoder_) decoder_ = amr::Decoder::Create();
    if (!decoder_) return QX_PLAYER_ERR_NULL_PTR;
    *pcmOut = PcmOutputRecord(*in);
    return 0;
}

// After this, Decode answers QX_PLAYER_ERR_NULL_PTR until Init creates a decoder again.
int32_t CAmrDecoder::Exit() {
    decoder_.reset();
    return 0;
}

// Frames of a packet in the storage layout: those with a length decode to
// 160 samples each, the others are one byte that is skipped.
uint32_t CAmrDecoder::MaxOutput(const uint8_t* in, int32_t length) const {
    // Walks the packet by each frame's type byte. A type with no length skips one byte, and a
    // frame cut short by the end of the input stops the count. Two whole frames followed by a
    // partial one give 2 × 320 = 640.
    if (in == nullptr || length <= 0) return 0;
    uint32_t frames = 0;
    for (int32_t offset = 0; offset < length;) {
        const int bytes =
            amr::FrameBytes(AMR_FORMAT_STORAGE, amr::FrameType(AMR_FORMAT_STORAGE, in[offset]));
        if (bytes == 0) {
            ++offset;
            continue;
        }
        if (length - offset < bytes) break;
        ++frames;
        offset += bytes;
    }
    return frames * kAmrFramePcmBytes;
}

int32_t CAmrDecoder::Decode(const uint8_t* in, int32_t length, uint8_t* out, uint32_t outCapacity,
                            int32_t* outLength) {
    if (in == nullptr || out == nullptr || outLength == nullptr || !decoder_) {
        return QX_PLAYER_ERR_NULL_PTR;
    }
    *outLength = 0;
    if (length <= 0) return QX_PLAYER_ERR_INVALID_ARG;
    // A packet of nothing but frames without speech yields no PCM: the
    // callers drop it.
    if (MaxOutput(in, length) == 0) return -1;
    // Twenty-four frames of 160 samples is 7680 bytes, the same as kAudioDecodeBytes.
    int16_t samples[AMR_FRAME_SAMPLES * 24];
    // Decoding is capped at the whole frames that fit the caller's room, and at 24. For example,
    // outCapacity 1000 allows 3 frames.
    const size_t room = std::min<size_t>(outCapacity / kAmrFramePcmBytes, 24);
    const size_t frames =
        amr::DecodePacket(*decoder_, in, static_cast<size_t>(length), samples, room);
    // A packet that had speech frames but decoded to none counts as a codec failure.
    if (frames == 0) return kCodecFailed;
    const uint32_t bytes = static_cast<uint32_t>(frames) * kAmrFramePcmBytes;
    std::memcpy(out, samples, bytes);
    *outLength = static_cast<int32_t>(bytes);
    return 0;
}

// --- Speech codecs ----------------------------------------------------------

QX_VOICE_State* VoiceStates::For(int32_t audioType) {
    // ADPCM and G.726 each have their own area. Every other type, both G.711 laws included, shares
    // g711.
    if (audioType == QX_PLAYER_AUDIO_ADPCM) return &adpcm;
    return audioType == QX_PLAYER_AUDIO_G726 ? &g726 : &g711;
}

// An id of 0 means QX_PLAYER_ERR_INVALID_ARG with no state. Otherwise the codec's reset result
// becomes 0 or -1.
QX_VOICE_State* VoiceStates::Reset(const QX_PLAYER_AudioAttr& attr, bool encoder, int32_t* result) {
    const int32_t id = VoiceCodecId(attr, encoder);
    if (id == 0) {
        *result = QX_PLAYER_ERR_INVALID_ARG;
        return nullptr;
    }
    QX_VOICE_State* state = For(attr.Type);
    *result = voice::Reset(state, id, encoder) == 0 ? 0 : -1;
    return *result == 0 ? state : nullptr;
}

// A failed reset leaves current_ NULL, so Decode refuses with QX_PLAYER_ERR_NULL_PTR. pcmOut is
// written only on success.
int32_t CVoiceDecoder::Init(const QX_PLAYER_AudioAttr* in, QX_PLAYER_AudioAttr* pcmOut) {
    if (in == nullptr || pcmOut == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    int32_t result = 0;
    current_ = states_.Reset(*in, false, &result);
    if (current_ != nullptr) *pcmOut = PcmOutputRecord(*in);
    return result;
}

int32_t CVoiceDecoder::Decode(const uint8_t* in, int32_t length, uint8_t* out, uint32_t outCapacity,
                              int32_t* outLength) {
    if (in == nullptr || out == nullptr || outLength == nullptr || current_ == nullptr) {
        return QX_PLAYER_ERR_NULL_PTR;
    }
    *outLength = 0;
    if (length <= 0) return QX_PLAYER_ERR_INVALID_ARG;
    int16_t samples[QX_VOICE_MAX_SAMPLES];
    uint16_t count = 0;
    // The frame header names the frame's size: a frame that runs past the
    // bytes given is refused, never read beyond them.
    if (voice::DecodeFrameChecked(current_, in, static_cast<size_t>(length), samples, &count) !=
        0) {
        return kCodecFailed;
    }
    // The room check comes after decoding, so the codec's state has already moved on when
    // QX_PLAYER_ERR_NO_ROOM is returned. MaxOutput lets callers size the output first.
    const uint32_t bytes = uint32_t{count} * 2u;
    if (bytes > outCapacity) return QX_PLAYER_ERR_NO_ROOM;
    std::memcpy(out, samples, bytes);
    *outLength = static_cast<int32_t>(bytes);
    return 0;
}

// --- PCM ----------------------------------------------------------------------

int32_t CPcmDecoder::Init(const QX_PLAYER_AudioAttr* in, QX_PLAYER_AudioAttr* pcmOut) {
    // PCM passes through, so the output record is the input record unchanged.
    if (in == nullptr || pcmOut == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    *pcmOut = *in;
    return 0;
}

int32_t CPcmDecoder::Decode(const uint8_t* in, int32_t length, uint8_t* out, uint32_t outCapacity,
                            int32_t* outLength) {
    // Null pointers and a length that is not positive both give QX_PLAYER_ERR_INVALID_ARG here.
    if (in == nullptr || out == nullptr || outLength == nullptr || length <= 0) {
        return QX_PLAYER_ERR_INVALID_ARG;
    }
    *outLength = 0;
    // Input larger than the room is also QX_PLAYER_ERR_INVALID_ARG, not QX_PLAYER_ERR_NO_ROOM.
    if (static_cast<uint32_t>(length) > outCapacity) return QX_PLAYER_ERR_INVALID_ARG;
    std::memcpy(out, in, static_cast<size_t>(length));
    *outLength = length;
    return 0;
}

}  // namespace plavex
