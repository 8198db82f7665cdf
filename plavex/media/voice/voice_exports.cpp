// The exported speech codec interface: caller-cleans, undecorated.
#include "media/voice_codec.h"
#include "qx_voice.h"

extern "C" {

// Each export returns the voice library's uint32_t status as an int, with 0 meaning success.
int QX_CDECL QX_VOICE_EncReset(QX_VOICE_State* state, int codecId) {
    return static_cast<int>(voice::Reset(state, codecId, true));
}

// Differs from the encoder reset only in the error returned for an unknown codec id.
int QX_CDECL QX_VOICE_DecReset(QX_VOICE_State* state, int codecId) {
    return static_cast<int>(voice::Reset(state, codecId, false));
}

int QX_CDECL QX_VOICE_EncodeFrame(QX_VOICE_State* state, const int16_t* samples, uint8_t* frame,
                                  int sampleCount) {
    return static_cast<int>(voice::EncodeFrame(state, samples, frame, sampleCount));
}

int QX_CDECL QX_VOICE_DecodeFrame(QX_VOICE_State* state, const uint8_t* frame, int16_t* samples,
                                  uint16_t* sampleCount) {
    // Uses DecodeFrame, which takes the payload length from the frame's own header.
    return static_cast<int>(voice::DecodeFrame(state, frame, samples, sampleCount));
}

int QX_CDECL QX_VOICE_TransCodeReset(QX_VOICE_TransCodeState* state, int transId) {
    return static_cast<int>(voice::TransCodeReset(state, transId));
}

// capacity widens from uint32_t to the size_t that TransCodeFrame takes.
int QX_CDECL QX_VOICE_TransCodeFrame(QX_VOICE_TransCodeState* state, uint8_t* frame,
                                     uint32_t capacity) {
    return static_cast<int>(voice::TransCodeFrame(state, frame, capacity));
}

}  // extern "C"
