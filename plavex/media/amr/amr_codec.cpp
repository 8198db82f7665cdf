// The AMR-NB codec of opencore-amr behind the frame layouts, with the
// homing frames of the codec's specification, which opencore-amr leaves out.
#include "media/amr_codec.h"

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "amr_layouts.h"

namespace amr {
namespace {

constexpr int16_t kHomingSample = 0x0008;

// True when every sample of the frame equals kHomingSample; Encode restarts the encoder after such
// a frame.
bool IsEncoderHomingFrame(const int16_t* samples) {
    return std::all_of(samples, samples + AMR_FRAME_SAMPLES,
                       [](int16_t s) { return s == kHomingSample; });
}

// The decoder homing frame of each speech mode is, by definition, what an
// encoder in its initial state makes of the encoder homing frame.
using HomingBits = std::array<std::array<uint8_t, kMaxCoreBits>, 8>;

// Built once, under call_once, on first use: for each speech mode 0..7, a fresh encoder with DTX
// off encodes the homing frame and its core bits are kept. A mode whose encoder cannot be created
// keeps an all-zero row.
const HomingBits& DecoderHomingFrames() {
    static HomingBits frames{};
    static std::once_flag once;
    std::call_once(once, [] {
        for (int mode = 0; mode < 8; ++mode) {
            void* encoder = Encoder_Interface_init(0);
            if (encoder == nullptr) continue;
            int16_t samples[AMR_FRAME_SAMPLES];
            std::fill(samples, samples + AMR_FRAME_SAMPLES, kHomingSample);
            uint8_t storage[64] = {};
            Encoder_Interface_Encode(encoder, static_cast<Mode>(mode), samples, storage, 0);
            Encoder_Interface_exit(encoder);
            const FrameBits f = Unpack(storage, AMR_FORMAT_STORAGE);
            std::copy(f.bits, f.bits + kMaxCoreBits, frames[mode].begin());
        }
    });
    return frames;
}

bool IsDecoderHomingFrame(const FrameBits& f) {
    // SID and no-data frames are never homing frames. Only the mode's own core bits are compared,
    // for example 95 for type 0.
    if (f.frameType >= kFrameTypeSid) return false;
    const auto& homing = DecoderHomingFrames()[f.frameType];
    return std::equal(f.bits, f.bits + CoreBits(f.frameType), homing.begin());
}

}  // namespace

std::unique_ptr<Decoder> Decoder::Create() {
    std::unique_ptr<Decoder> d(new Decoder());
    if (!d->Restart()) return nullptr;
    // Builds the homing table here, so the first Decode does not pay for eight encoder runs.
    DecoderHomingFrames();
    return d;
}

Decoder::~Decoder() {
    if (codec_ != nullptr) Decoder_Interface_exit(codec_);
}

bool Decoder::Restart() {
    if (codec_ != nullptr) Decoder_Interface_exit(codec_);
    codec_ = Decoder_Interface_init();
    return codec_ != nullptr;
}

uint32_t Decoder::Decode(const uint8_t* frame, size_t available, int16_t* samples, int format) {
    if (format < AMR_FORMAT_STORAGE || format > AMR_FORMAT_IF2) return AMR_E_FORMAT;
    if (available < 1) return AMR_E_LENGTH;
    // Frame types without a length give 0 and are held to 1 byte; a storage frame of type 7 needs
    // 1 + 31 = 32 bytes.
    const size_t need = std::max(1, FrameBytes(format, FrameType(format, frame[0])));
    if (available < need) return AMR_E_LENGTH;
    if (codec_ == nullptr) return AMR_E_DECODE;

    const FrameBits f = Unpack(frame, format);
    // A homing frame that follows a homing frame is not decoded and yields the homing samples. A
    // first homing frame is decoded normally, and then the decoder is restarted. homedBefore_
    // records whether the last frame was a homing frame.
    bool homing = homedBefore_ && IsDecoderHomingFrame(f);
    if (homing) {
        std::fill(samples, samples + AMR_FRAME_SAMPLES, kHomingSample);
    } else {
        // The codec reads the storage layout; a frame marked bad goes in as
        // one lost frame, which the codec conceals.
        uint8_t storage[64] = {};
        Pack(f, 0, AMR_FORMAT_STORAGE, storage);
        // The last argument is the bad-frame flag, which is 1 when the quality bit is clear.
        Decoder_Interface_Decode(codec_, storage, samples, f.quality ? 0 : 1);
        homing = !homedBefore_ && IsDecoderHomingFrame(f);
    }
    // A failed restart leaves codec_ null, so this Decode and every later one report AMR_E_DECODE.
    if (homing && !Restart()) return AMR_E_DECODE;
    homedBefore_ = homing;
    return 0;
}

std::unique_ptr<Encoder> Encoder::Create(bool dtx) {
    std::unique_ptr<Encoder> e(new Encoder());
    // dtx_ is set before Restart, which reads it.
    e->dtx_ = dtx;
    if (!e->Restart()) return nullptr;
    return e;
}

Encoder::~Encoder() {
    if (codec_ != nullptr) Encoder_Interface_exit(codec_);
}

bool Encoder::Restart() {
    if (codec_ != nullptr) Encoder_Interface_exit(codec_);
    codec_ = Encoder_Interface_init(dtx_ ? 1 : 0);
    return codec_ != nullptr;
}

int Encoder::Encode(const int16_t* samples, uint8_t* out, int mode, int format) {
    if (mode < 0 || mode > 8) return static_cast<int>(AMR_E_MODE);
    if (format < AMR_FORMAT_STORAGE || format > AMR_FORMAT_IF2)
        return static_cast<int>(AMR_E_FORMAT);
    if (codec_ == nullptr) return static_cast<int>(AMR_E_ENCODE);
    const bool homing = IsEncoderHomingFrame(samples);
    // The codec clears the low bits of its input in place: it works on a copy.
    int16_t input[AMR_FRAME_SAMPLES];
    std::memcpy(input, samples, sizeof(input));
    uint8_t storage[64] = {};
    if (Encoder_Interface_Encode(codec_, static_cast<Mode>(mode), input, storage, 0) < 1) {
        return static_cast<int>(AMR_E_ENCODE);
    }
    // The codec writes the storage layout; its bits are laid out again in the requested format,
    // with the mode in IF1's mode fields. The result is that layout's length, for example 32 bytes
    // for mode 7 in storage.
    const int length = Pack(Unpack(storage, AMR_FORMAT_STORAGE), mode, format, out);
    // After an encoder homing frame, the encoder returns to its initial state.
    if (homing && !Restart()) return static_cast<int>(AMR_E_ENCODE);
    return length;
}

// Decodes storage frames laid back to back, each into the next free AMR_FRAME_SAMPLES slot. A
// frame that fails to decode is stepped over without taking a slot. consumed reports the bytes
// walked.
size_t DecodePacket(Decoder& decoder, const uint8_t* packet, size_t size, int16_t* samples,
                    size_t maxFrames, size_t* consumed) {
    size_t offset = 0;
    size_t frames = 0;
    while (offset < size && frames < maxFrames) {
        const int type = FrameType(AMR_FORMAT_STORAGE, packet[offset]);
        const int bytes = FrameBytes(AMR_FORMAT_STORAGE, type);
        if (bytes == 0) {
            ++offset;  // a frame type without a length: skip its byte
            continue;
        }
        // A frame cut short by the end of the packet is left unconsumed, so the caller can keep it
        // for the next call.
        if (size - offset < static_cast<size_t>(bytes)) break;
        if (decoder.Decode(packet + offset, size - offset, samples + frames * AMR_FRAME_SAMPLES,
                           AMR_FORMAT_STORAGE) == 0) {
            ++frames;
        }
        offset += static_cast<size_t>(bytes);
    }
    if (consumed != nullptr) *consumed = offset;
    return frames;
}

}  // namespace amr
