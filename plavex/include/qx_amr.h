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

int QX_CDECL AMR_Decode_Init(AmrDecoderHandle* handle);
int QX_CDECL AMR_Decode_Frame(AmrDecoderHandle handle, const uint8_t* frame, int16_t* samples,
                              int format);
int QX_CDECL AMR_Decode_Exit(AmrDecoderHandle* handle);
int QX_CDECL AMR_Get_Length(int format, uint8_t firstByte);
int QX_CDECL AMR_Encode_Init(AmrEncoderHandle* handle, int16_t dtx);
int QX_CDECL AMR_Encode_Frame(AmrEncoderHandle handle, const int16_t* samples, uint8_t* out,
                              int mode, int format);
int QX_CDECL AMR_Encode_Exit(AmrEncoderHandle* handle);

#ifdef __cplusplus
}
#endif

#endif /* QX_AMR_H */
