// Audio codec wrappers: decoders from the stream's coded audio into 16-bit
// PCM for the sound output, encoders from microphone PCM into talk frames.
// The speech codecs (G.711, IMA ADPCM, G.726), AMR-NB and a PCM
// pass-through sit behind one interface each. Every call is told how many
// bytes it may read and how many it may write.
#pragma once

#include <cstdint>
#include <memory>

#include "media/amr_codec.h"
#include "qx_player.h"
#include "qx_voice.h"

namespace plavex {

// The PCM that the decoders deliver at most per call (the decode buffer).
constexpr uint32_t kAudioDecodeBytes = 7680;
// The largest PCM input and encoded output of one encoder call.
constexpr int32_t kAudioEncodeInputMax = 7680;
// One AMR-NB frame of PCM: 160 samples of 16 bits.
constexpr uint32_t kAmrFramePcmBytes = AMR_FRAME_SAMPLES * 2;

// The PCM record that a decoder's input record gives (Type 8, 16 bits).
QX_PLAYER_AudioAttr PcmOutputRecord(const QX_PLAYER_AudioAttr& in);

// The speech codec state areas: one shared by both G.711 laws, one for IMA
// ADPCM, one for G.726.
struct VoiceStates {
    QX_VOICE_State g711{};
    QX_VOICE_State adpcm{};
    QX_VOICE_State g726{};
    QX_VOICE_State* For(int32_t audioType);
    // The area of the record's codec reset for it; NULL when the record
    // names no speech codec or the reset fails (*result says which).
    QX_VOICE_State* Reset(const QX_PLAYER_AudioAttr& attr, bool encoder, int32_t* result);
};

class CAudioDecoder {
public:
    virtual ~CAudioDecoder() = default;
    virtual int32_t Init(const QX_PLAYER_AudioAttr* in, QX_PLAYER_AudioAttr* pcmOut) = 0;
    virtual int32_t Exit() = 0;
    // length bytes of in; out holds outCapacity bytes; *outLength the PCM
    // bytes written.
    virtual int32_t Decode(const uint8_t* in, int32_t length, uint8_t* out, uint32_t outCapacity,
                           int32_t* outLength) = 0;
    // The most PCM bytes Decode can write for this input, so that room is
    // made before the codec's state moves on.
    virtual uint32_t MaxOutput(const uint8_t* in, int32_t length) const = 0;
};

class CAmrDecoder : public CAudioDecoder {
public:
    ~CAmrDecoder() override;
    int32_t Init(const QX_PLAYER_AudioAttr* in, QX_PLAYER_AudioAttr* pcmOut) override;
    int32_t Exit() override;
    // Every storage-layout frame of the input, 320 bytes each.
    int32_t Decode(const uint8_t* in, int32_t length, uint8_t* out, uint32_t outCapacity,
                   int32_t* outLength) override;
    uint32_t MaxOutput(const uint8_t* in, int32_t length) const override;

private:
    std::unique_ptr<amr::Decoder> decoder_;
};

class CVoiceDecoder : public CAudioDecoder {
public:
    int32_t Init(const QX_PLAYER_AudioAttr* in, QX_PLAYER_AudioAttr* pcmOut) override;
    int32_t Exit() override { return 0; }
    // One headed speech frame, which must lie within the input.
    int32_t Decode(const uint8_t* in, int32_t length, uint8_t* out, uint32_t outCapacity,
                   int32_t* outLength) override;
    uint32_t MaxOutput(const uint8_t*, int32_t) const override { return QX_VOICE_MAX_SAMPLES * 2; }

private:
    VoiceStates states_;
    QX_VOICE_State* current_ = nullptr;
};

class CPcmDecoder : public CAudioDecoder {
public:
    int32_t Init(const QX_PLAYER_AudioAttr* in, QX_PLAYER_AudioAttr* pcmOut) override;
    int32_t Exit() override { return 0; }
    int32_t Decode(const uint8_t* in, int32_t length, uint8_t* out, uint32_t outCapacity,
                   int32_t* outLength) override;
    uint32_t MaxOutput(const uint8_t*, int32_t length) const override {
        return length > 0 ? static_cast<uint32_t>(length) : 0;
    }
};

class CAudioEncoder {
public:
    virtual ~CAudioEncoder() = default;
    virtual int32_t Init(const QX_PLAYER_AudioAttr* talk) = 0;
    virtual int32_t Exit() = 0;
    // length bytes of PCM; out holds outCapacity bytes; *outLength the
    // encoded bytes.
    virtual int32_t Encode(const uint8_t* pcm, int32_t length, uint8_t* out, uint32_t outCapacity,
                           int32_t* outLength) = 0;
};

class CAmrEncoder : public CAudioEncoder {
public:
    ~CAmrEncoder() override;
    int32_t Init(const QX_PLAYER_AudioAttr* talk) override;
    int32_t Exit() override;
    // Every whole 160-sample frame of the input, one storage-layout frame
    // each; the input must be whole frames.
    int32_t Encode(const uint8_t* pcm, int32_t length, uint8_t* out, uint32_t outCapacity,
                   int32_t* outLength) override;
    int32_t Mode() const { return mode_; }

private:
    std::unique_ptr<amr::Encoder> encoder_;
    int16_t dtx_ = 0;
    int32_t mode_ = 7;
};

class CVoiceEncoder : public CAudioEncoder {
public:
    int32_t Init(const QX_PLAYER_AudioAttr* talk) override;
    int32_t Exit() override { return 0; }
    int32_t Encode(const uint8_t* pcm, int32_t length, uint8_t* out, uint32_t outCapacity,
                   int32_t* outLength) override;

private:
    VoiceStates states_;
    QX_VOICE_State* current_ = nullptr;
};

class CPcmEncoder : public CAudioEncoder {
public:
    int32_t Init(const QX_PLAYER_AudioAttr*) override { return 0; }
    int32_t Exit() override { return 0; }
    int32_t Encode(const uint8_t* pcm, int32_t length, uint8_t* out, uint32_t outCapacity,
                   int32_t* outLength) override;
};

// The speech codec id of a stream (decoder) or talk (encoder) record; 0 when
// the record names none.
int32_t VoiceCodecId(const QX_PLAYER_AudioAttr& attr, bool encoder);
// The AMR-NB mode that a talk bit rate selects (12.2 kbit/s by default).
int32_t AmrModeForBitRate(int32_t bitRate);

}  // namespace plavex
