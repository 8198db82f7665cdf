// Transcoding of one frame in place: swapped G.711 to plain order, headerless
// ADPCM to block ADPCM, the second G.726 16 kbit/s coder to the first.
#include <cstring>
#include <utility>

#include "media/voice_codec.h"

namespace voice {
namespace {

struct TransCodeIds {
    int decoder;
    int encoder;
};

bool Lookup(int transId, TransCodeIds* ids) {
    switch (transId) {
        case QX_VOICE_TRANS_G711A_SWAP:
            *ids = {65, 1};
            return true;
        case QX_VOICE_TRANS_G711U_SWAP:
            *ids = {66, 2};
            return true;
        case QX_VOICE_TRANS_ADPCM_RAW:
            *ids = {67, 3};
            return true;
        case QX_VOICE_TRANS_G726_16_WORD:
            *ids = {68, 4};
            return true;
        default:
            return false;
    }
}

}  // namespace

uint32_t TransCodeReset(QX_VOICE_TransCodeState* state, int transId) {
    if (state == nullptr) return QX_VOICE_E_TRANS_STATE;
    TransCodeIds ids;
    if (!Lookup(static_cast<int16_t>(transId), &ids)) return QX_VOICE_E_TRANS_CODEC;
    Reset(&state->Decoder, ids.decoder, false);
    Reset(&state->Encoder, ids.encoder, true);
    return 0;
}

uint32_t TransCodeFrame(QX_VOICE_TransCodeState* state, uint8_t* frame, size_t capacity) {
    if (state == nullptr) return QX_VOICE_E_TRANS_STATE;
    if (frame == nullptr) return QX_VOICE_E_NULL_INPUT;
    const size_t inBytes = FrameBytes(frame, capacity);
    const int encoderId = state->Encoder.CodecId;
    if (encoderId < 1 || encoderId > 4) return QX_VOICE_E_TRANS_CODEC;
    if (inBytes == 0) return capacity < 4 ? QX_VOICE_E_DEC_HEADER : QX_VOICE_E_DEC_LENGTH;

    if (encoderId <= 2) {
        for (size_t k = 4; k + 1 < inBytes; k += 2) std::swap(frame[k], frame[k + 1]);
        return 0;
    }
    // Both halves work on copies that are kept only when the whole frame
    // converted and fits the caller's buffer.
    QX_VOICE_State decoder = state->Decoder;
    QX_VOICE_State encoder = state->Encoder;
    int16_t samples[QX_VOICE_MAX_SAMPLES];
    uint16_t count = 0;
    uint32_t result = DecodeFrame(&decoder, frame, samples, &count);
    if (result != 0) return result;
    uint8_t out[QX_VOICE_MAX_FRAME_BYTES];
    result = EncodeFrame(&encoder, samples, out, count);
    if (result != 0) return result;
    const size_t outBytes = 4 + 2 * static_cast<size_t>(out[2]);
    if (outBytes > capacity) return QX_VOICE_E_TRANS_CAPACITY;
    std::memcpy(frame, out, outBytes);
    state->Decoder = decoder;
    state->Encoder = encoder;
    return 0;
}

}  // namespace voice
