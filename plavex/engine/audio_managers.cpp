/*
 * Implements both audio managers: the decode manager picks a decoder by the stream's audio type,
 * decodes one frame at a time into its own scratch buffer and writes the PCM as one record to the
 * ring given by SetRing; the encode manager picks the talk encoder the same way and encodes one
 * buffer's PCM into another buffer's storage. CreateDecoder and SetRing must come before Decode,
 * CreateEncoder before Encode.
 */
#include "audio_managers.h"

#include <new>

namespace plavex {

CAudioDecodeManager::CAudioDecodeManager()
    : pcm_(new (std::nothrow) uint8_t[kAudioDecodeBytes + 1]()) {}

CAudioDecodeManager::~CAudioDecodeManager() {
    DestroyDecoder();
}

int32_t CAudioDecodeManager::CreateDecoder(const QX_PLAYER_AudioAttr* audio) {
    if (audio == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    // Any earlier decoder is exited and dropped before the new one is made.
    DestroyDecoder();
    input_ = audio;
    if (audio->Type == QX_PLAYER_AUDIO_AMR) {
        decoder_.reset(new (std::nothrow) CAmrDecoder);
    } else if (audio->Type == QX_PLAYER_AUDIO_PCM) {
        decoder_.reset(new (std::nothrow) CPcmDecoder);
    } else {
        // Every type other than AMR or PCM gets the voice decoder.
        decoder_.reset(new (std::nothrow) CVoiceDecoder);
    }
    // A decoder whose Init fails is dropped, so Decode returns NULL_PTR; Init fills output_ with
    // the PCM attributes.
    if (decoder_ && decoder_->Init(audio, &output_) != 0) decoder_.reset();
    return 0;
}

int32_t CAudioDecodeManager::DestroyDecoder() {
    if (decoder_) decoder_->Exit();
    decoder_.reset();
    return 0;
}

int32_t CAudioDecodeManager::Decode(const uint8_t* frame, int32_t length, uint32_t timeStampLow,
                                    uint32_t) {
    if (frame == nullptr || ring_ == nullptr || !pcm_ || !decoder_) return QX_PLAYER_ERR_NULL_PTR;
    if (length < 1 || length > static_cast<int32_t>(kAudioDecodeBytes)) {
        return QX_PLAYER_ERR_INVALID_ARG;
    }
    // Room for all the PCM this frame can give (a 40 ms frame gives 40 ms),
    // checked before the codec's state moves on, so that a refused frame can
    // come again.
    const uint32_t most = decoder_->MaxOutput(frame, length);
    // The room check is skipped when MaxOutput gives 0 or kAudioDecodeBytes or more; the record
    // counts the PCM plus 8 header bytes, and room exactly equal to it is refused.
    if (most > 0 && most < kAudioDecodeBytes) {
        const int32_t free = ring_->FreeRoom();
        if (free < 0 || static_cast<uint32_t>(free) <= CStreamRingBuffer::RecordBytes(most + 8)) {
            return QX_PLAYER_ERR_NO_ROOM;
        }
    }
    int32_t produced = 0;
    const int32_t result =
        decoder_->Decode(frame, length, pcm_.get(), kAudioDecodeBytes, &produced);
    if (result != 0) return result;
    // Output of no bytes, or filling the whole scratch buffer, is not written yet reported as
    // success; timeStampHigh is ignored.
    if (produced <= 0 || produced >= static_cast<int32_t>(kAudioDecodeBytes)) return 0;
    return ring_->Write(pcm_.get(), static_cast<uint32_t>(produced), timeStampLow, 0);
}

CAudioEncodeManager::~CAudioEncodeManager() {
    DestroyEncoder();
}

int32_t CAudioEncodeManager::CreateEncoder(const QX_PLAYER_AudioAttr* talk) {
    if (talk == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    encoder_.reset();
    if (talk->Type == QX_PLAYER_AUDIO_AMR) {
        encoder_.reset(new (std::nothrow) CAmrEncoder);
    } else if (talk->Type == QX_PLAYER_AUDIO_PCM) {
        encoder_.reset(new (std::nothrow) CPcmEncoder);
    } else {
        encoder_.reset(new (std::nothrow) CVoiceEncoder);
    }
    // Only allocation failure is checked here; Init's own result is returned as it is.
    if (!encoder_) return QX_PLAYER_ERR_NULL_PTR;
    return encoder_->Init(talk);
}

int32_t CAudioEncodeManager::DestroyEncoder() {
    if (!encoder_) return 0;
    const int32_t result = encoder_->Exit();
    encoder_.reset();
    return result;
}

int32_t CAudioEncodeManager::Encode(const CMediaBuffer* in, CMediaBuffer* out) {
    if (!encoder_ || in == nullptr || out == nullptr || !out->HasStorage()) {
        return QX_PLAYER_ERR_NULL_PTR;
    }
    out->frame.timeStamp = in->frame.timeStamp;
    out->frame.data = out->Storage();
    int32_t length = 0;
    const int32_t result = encoder_->Encode(in->frame.data, static_cast<int32_t>(in->frame.length),
                                            out->Storage(), out->Capacity(), &length);
    // On failure out keeps the new time stamp and data pointer, but its length is 0.
    out->frame.length = result == 0 ? static_cast<uint32_t>(length) : 0;
    return result;
}

}  // namespace plavex
