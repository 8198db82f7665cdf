/* AMR-NB speech codec interface with the storage (0), IF1 (1) and IF2 (2)
 * frame layouts. Caller-cleans. */
#ifndef QX_AMR_H
#define QX_AMR_H

#include <stdint.h>

#include "qx_api.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef void* AmrDecoderHandle;
typedef void* AmrEncoderHandle;

/* Frame layouts. */
#define AMR_FORMAT_STORAGE 0
#define AMR_FORMAT_IF1 1
#define AMR_FORMAT_IF2 2

/* Result codes (0 is success). */
#define AMR_E_MODE 0xB1222001u
#define AMR_E_FORMAT 0xB1222002u
/* A frame runs past the bytes present (checked entry points only). */
#define AMR_E_LENGTH 0xB1222003u
#define AMR_E_NULL_HANDLE 0xB1222011u
#define AMR_E_NULL_INPUT 0xB1222012u
#define AMR_E_NULL_OUTPUT 0xB1222013u
#define AMR_E_NO_MEMORY 0xB1222101u
#define AMR_E_ENCODE 0xB1222102u
#define AMR_E_DECODE 0xB1222103u

/* The longest frame (12.2 kbit/s in IF1) and the samples of one frame. */
#define AMR_MAX_FRAME_BYTES 34
#define AMR_FRAME_SAMPLES 160

int QX_CDECL AMR_Decode_Init(AmrDecoderHandle* handle);
/* Reads AMR_Get_Length(format, frame[0]) + 1 bytes: callers check the bytes
 * are there first. */
int QX_CDECL AMR_Decode_Frame(AmrDecoderHandle handle, const uint8_t* frame, int16_t* samples,
                              int format);
int QX_CDECL AMR_Decode_Exit(AmrDecoderHandle* handle);
int QX_CDECL AMR_Get_Length(int format, uint8_t firstByte);
int QX_CDECL AMR_Encode_Init(AmrEncoderHandle* handle, int16_t dtx);
/* The caller's samples are not modified; out must hold AMR_MAX_FRAME_BYTES.
 * Returns the frame's length in bytes. */
int QX_CDECL AMR_Encode_Frame(AmrEncoderHandle handle, const int16_t* samples, uint8_t* out,
                              int mode, int format);
int QX_CDECL AMR_Encode_Exit(AmrEncoderHandle* handle);

#ifdef __cplusplus
}
#endif

#endif /* QX_AMR_H */
