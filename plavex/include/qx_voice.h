/* Speech codecs (G.711, IMA ADPCM, G.726). Frames exchanged with these
 * functions begin with the 4-byte speech frame header (00 01, payload length
 * in 16-bit words, 00); a frame occupies 4 + 2 x length bytes. Caller-cleans. */
#ifndef QX_VOICE_H
#define QX_VOICE_H

#include <stddef.h>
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

/* Transcoder state: an encoder state at offset 0, a decoder state at 2,048. */
typedef struct QX_VOICE_TransCodeState {
    QX_VOICE_State Encoder;
    uint8_t Reserved1[2048 - sizeof(QX_VOICE_State)];
    QX_VOICE_State Decoder;
    uint8_t Reserved2[2048 - sizeof(QX_VOICE_State)];
} QX_VOICE_TransCodeState;

enum QX_VOICE_CodecId {
    QX_VOICE_CODEC_G711A = 1,
    QX_VOICE_CODEC_G711U = 2,
    QX_VOICE_CODEC_ADPCM = 3,
    QX_VOICE_CODEC_G726_16 = 4,
    QX_VOICE_CODEC_G726_24 = 5,
    QX_VOICE_CODEC_G726_32 = 6,
    QX_VOICE_CODEC_G726_40 = 7,
    QX_VOICE_CODEC_ADPCM_BLOCK = 35,
    QX_VOICE_CODEC_G726_16_MSB = 36,
    QX_VOICE_CODEC_G726_24_MSB = 37,
    QX_VOICE_CODEC_G726_32_MSB = 38,
    QX_VOICE_CODEC_G726_40_MSB = 39,
    QX_VOICE_CODEC_G711A_SWAP = 65,
    QX_VOICE_CODEC_G711U_SWAP = 66,
    QX_VOICE_CODEC_ADPCM_RAW = 67,
    QX_VOICE_CODEC_G726_16_WORD = 68
};

enum QX_VOICE_TransCodeId {
    QX_VOICE_TRANS_G711A_SWAP = 97,
    QX_VOICE_TRANS_G711U_SWAP = 98,
    QX_VOICE_TRANS_ADPCM_RAW = 99,
    QX_VOICE_TRANS_G726_16_WORD = 100
};

/* Result codes (0 is success). */
#define QX_VOICE_E_ENC_CODEC 0xA1220001u
#define QX_VOICE_E_ENC_COUNT 0xA1220002u
#define QX_VOICE_E_DEC_CODEC 0xA1220011u
#define QX_VOICE_E_DEC_LENGTH 0xA1220012u
#define QX_VOICE_E_DEC_HEADER 0xA1220013u
#define QX_VOICE_E_NULL_STATE 0xA1220101u
#define QX_VOICE_E_NULL_INPUT 0xA1220102u
#define QX_VOICE_E_NULL_OUTPUT 0xA1220103u
#define QX_VOICE_E_TRANS_STATE 0xA1221001u
#define QX_VOICE_E_TRANS_CODEC 0xA1221002u
/* The transcoded frame does not fit the capacity the caller gave. */
#define QX_VOICE_E_TRANS_CAPACITY 0xA1221003u

/* The largest frame: 4 header bytes and 240 payload words. */
#define QX_VOICE_MAX_FRAME_BYTES 484
/* The most samples one frame carries. */
#define QX_VOICE_MAX_SAMPLES 481

int QX_CDECL QX_VOICE_DecReset(QX_VOICE_State* state, int codecId);
/* Reads 4 + 2 x frame[2] bytes: callers check the bytes are there first.
 * The caller's frame is never modified. */
int QX_CDECL QX_VOICE_DecodeFrame(QX_VOICE_State* state, const uint8_t* frame, int16_t* samples,
                                  uint16_t* sampleCount);
int QX_CDECL QX_VOICE_EncReset(QX_VOICE_State* state, int codecId);
/* Only the low 16 bits of sampleCount count (1..481); frame must hold
 * QX_VOICE_MAX_FRAME_BYTES. */
int QX_CDECL QX_VOICE_EncodeFrame(QX_VOICE_State* state, const int16_t* samples, uint8_t* frame,
                                  int sampleCount);
int QX_CDECL QX_VOICE_TransCodeReset(QX_VOICE_TransCodeState* state, int transId);
/* Converts one frame in place; capacity is the size of the frame buffer in
 * bytes (the ADPCM transcoding grows a frame by 4 bytes). */
int QX_CDECL QX_VOICE_TransCodeFrame(QX_VOICE_TransCodeState* state, uint8_t* frame,
                                     uint32_t capacity);

#ifdef __cplusplus
}
static_assert(sizeof(QX_VOICE_State) == 128, "a codec state record is 128 bytes");
static_assert(sizeof(QX_VOICE_TransCodeState) == 4096, "a transcoder state is 4,096 bytes");
static_assert(offsetof(QX_VOICE_TransCodeState, Decoder) == 2048, "the decoder half at 2,048");
#endif

#endif /* QX_VOICE_H */
