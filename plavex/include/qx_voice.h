/* Speech codecs (G.711, IMA ADPCM, G.726). Frames exchanged with these
 * functions begin with the 4-byte speech frame header. Caller-cleans. */
#ifndef QX_VOICE_H
#define QX_VOICE_H

#include <stdint.h>

#include "qx_api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Caller-owned codec state; the first field is the codec id, the rest is the
 * codec's own. 128 bytes hold any codec's state. */
typedef struct QX_VOICE_State {
    uint16_t CodecId;
    uint16_t Words[63];
} QX_VOICE_State;

int QX_CDECL QX_VOICE_DecReset(QX_VOICE_State* state, int codecId);
int QX_CDECL QX_VOICE_DecodeFrame(QX_VOICE_State* state, const uint8_t* frame, int16_t* samples,
                                  uint16_t* sampleCount);
int QX_CDECL QX_VOICE_EncReset(QX_VOICE_State* state, int codecId);
int QX_CDECL QX_VOICE_EncodeFrame(QX_VOICE_State* state, const int16_t* samples, uint8_t* frame,
                                  int sampleCount);

#ifdef __cplusplus
}
static_assert(sizeof(QX_VOICE_State) == 128, "a codec state record is 128 bytes");
#endif

#endif /* QX_VOICE_H */
