// The speech codec library behind the QX_VOICE_* exports, with the checked
// entry points that the player's own callers use.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qx_voice.h"

namespace voice {

uint32_t Reset(QX_VOICE_State* state, int codecId, bool encoder);
uint32_t EncodeFrame(QX_VOICE_State* state, const int16_t* samples, uint8_t* frame, int count);
// Reads 4 + 2 x frame[2] bytes.
uint32_t DecodeFrame(QX_VOICE_State* state, const uint8_t* frame, int16_t* samples,
                     uint16_t* count);

// The size of the frame at the start of bytes (4 + 2 x its length byte), or 0
// when fewer than that many bytes are present.
size_t FrameBytes(const uint8_t* bytes, size_t available);
// DecodeFrame on a frame of which `available` bytes are present: a frame
// whose header or payload runs past them is refused (QX_VOICE_E_DEC_LENGTH,
// or QX_VOICE_E_DEC_HEADER for fewer than 4 bytes).
uint32_t DecodeFrameChecked(QX_VOICE_State* state, const uint8_t* frame, size_t available,
                            int16_t* samples, uint16_t* count);

uint32_t TransCodeReset(QX_VOICE_TransCodeState* state, int transId);
uint32_t TransCodeFrame(QX_VOICE_TransCodeState* state, uint8_t* frame, size_t capacity);

}  // namespace voice
