// Encoders from microphone PCM into talk frames.
#include <cstring>

#include "audio_codecs.h"
#include "media/voice_codec.h"

namespace plavex {
namespace {

// Codec failures return this, which keeps them apart from the argument and room errors.
constexpr int32_t kCodecFailed = QX_PLAYER_ERR_BUFFER;

// Every encoder accepts 1 to kAudioEncodeInputMax (7680) bytes of PCM.
bool LengthInRange(int32_t length) {
    return length >= 1 && length <= kAudioEncodeInputMax;
}

}  // namespace

int32_t AmrModeForBitRate(int32_t bitRate) {
    // The position in this table is the mode number 0 to 6. For example, 7200 gives mode 3. Any
    // other rate, 12200 included, gives mode 7.
    static constexpr int32_t kRates[] = {5200, 5600, 6400, 7200, 8000, 8400, 10800};
    for (int32_t mode = 0; mode < 7; ++mode) {
        if (kRates[mode] == bitRate) return mode;
    }
    return 7;
}

// --- AMR-NB ---------------------------------------------------------------

CAmrEncoder::~CAmrEncoder() {
    Exit();
}

int32_t CAmrEncoder::Init(const QX_PLAYER_AudioAttr* talk) {
    if (talk == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    // Once an encoder exists, a later Init keeps the first mode and does not re-read BitRate. It
    // needs Exit first.
    if (encoder_) return 0;
    mode_ = AmrModeForBitRate(talk->BitRate);
    // The encoder is made with DTX off while dtx_ is 0.
    encoder_ = amr::Encoder::Create(dtx_ != 0);
    return encoder_ ? 0 : QX_PLAYER_ERR_NULL_PTR;
}

int32_t CAmrEncoder::Exit() {
    encoder_.reset();
    return 0;
}

// The codec reads 160 samples per frame whatever it is given: only whole
// frames are taken, and each frame's bytes must fit the room left.
int32_t CAmrEncoder::Encode(const uint8_t* pcm, int32_t length, uint8_t* out, uint32_t outCapacity,
                            int32_t* outLength) {
    if (pcm == nullptr || out == nullptr || outLength == nullptr || !encoder_) {
        return QX_PLAYER_ERR_NULL_PTR;
    }
    // The input must be whole 320-byte frames, so 1 to 24 frames per call.
    if (!LengthInRange(length) || length % kAmrFramePcmBytes != 0) {
        return QX_PLAYER_ERR_INVALID_ARG;
    }
    *outLength = 0;
    const int32_t frames = length / static_cast<int32_t>(kAmrFramePcmBytes);
    // The worst-case size is checked before any frame is encoded, so a refusal leaves the codec
    // state untouched. For example, 960 bytes is 3 frames and needs 3 × AMR_MAX_FRAME_BYTES of
    // room. The 64-bit product cannot overflow.
    if (static_cast<uint64_t>(frames) * AMR_MAX_FRAME_BYTES > outCapacity) {
        return QX_PLAYER_ERR_NO_ROOM;
    }
    uint32_t written = 0;
    for (int32_t f = 0; f < frames; ++f) {
        int16_t samples[AMR_FRAME_SAMPLES];
        // Copying into an int16_t array gives the codec aligned samples whatever the alignment of
        // pcm.
        std::memcpy(samples, pcm + f * kAmrFramePcmBytes, sizeof(samples));
        const int bytes = encoder_->Encode(samples, out + written, mode_, AMR_FORMAT_STORAGE);
        // On a failure part-way through, *outLength stays 0 although earlier frames were already
        // written to out.
        if (bytes < 0) return kCodecFailed;
        written += static_cast<uint32_t>(bytes);
    }
    *outLength = static_cast<int32_t>(written);
    return 0;
}

// --- Speech codecs ----------------------------------------------------------

int32_t CVoiceEncoder::Init(const QX_PLAYER_AudioAttr* talk) {
    if (talk == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    int32_t result = 0;
    // A failed reset leaves current_ NULL, so Encode refuses with QX_PLAYER_ERR_NULL_PTR.
    current_ = states_.Reset(*talk, true, &result);
    return result;
}

// The codec writes up to QX_VOICE_MAX_FRAME_BYTES: it writes into a frame of
// its own, and the caller's block takes the frame only when it fits.
int32_t CVoiceEncoder::Encode(const uint8_t* pcm, int32_t length, uint8_t* out,
                              uint32_t outCapacity, int32_t* outLength) {
    if (pcm == nullptr || out == nullptr || outLength == nullptr || current_ == nullptr) {
        return QX_PLAYER_ERR_NULL_PTR;
    }
    if (!LengthInRange(length)) return QX_PLAYER_ERR_INVALID_ARG;
    *outLength = 0;
    // An odd final byte is dropped. More than QX_VOICE_MAX_SAMPLES samples is treated as a codec
    // failure, not a bad argument.
    const int32_t count = length / 2;
    if (count < 1 || count > QX_VOICE_MAX_SAMPLES) return kCodecFailed;
    int16_t samples[QX_VOICE_MAX_SAMPLES];
    std::memcpy(samples, pcm, static_cast<size_t>(count) * 2);
    uint8_t frame[QX_VOICE_MAX_FRAME_BYTES] = {};
    if (voice::EncodeFrame(current_, samples, frame, count) != 0) return kCodecFailed;
    // The frame's length is four bytes plus two per unit counted in byte 2. For example, frame[2]
    // = 40 gives 84 bytes.
    const uint32_t bytes = 4u + 2u * frame[2];
    if (bytes > outCapacity) return QX_PLAYER_ERR_NO_ROOM;
    std::memcpy(out, frame, bytes);
    *outLength = static_cast<int32_t>(bytes);
    return 0;
}

// --- PCM ----------------------------------------------------------------------

int32_t CPcmEncoder::Encode(const uint8_t* pcm, int32_t length, uint8_t* out, uint32_t outCapacity,
                            int32_t* outLength) {
    if (pcm == nullptr || out == nullptr || outLength == nullptr || !LengthInRange(length)) {
        return QX_PLAYER_ERR_INVALID_ARG;
    }
    *outLength = 0;
    // Unlike the PCM decoder, too little room here is QX_PLAYER_ERR_NO_ROOM.
    if (static_cast<uint32_t>(length) > outCapacity) return QX_PLAYER_ERR_NO_ROOM;
    std::memcpy(out, pcm, static_cast<size_t>(length));
    *outLength = length;
    return 0;
}

}  // namespace plavex
