/* Motion-adaptive field deinterlacer: feed the first field of a pair with
 * mode 1 and the second with mode 2; the second call writes the frame.
 * Results: 0, -1 cannot create, -2 size limit broken, -3 NULL argument,
 * -4 bad mode. Caller-cleans convention. */
#ifndef QX_DEINTERLACE_H
#define QX_DEINTERLACE_H

#include <stdint.h>

#include "qx_api.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct DeinterlaceContext DeinterlaceContext;

int QX_CDECL QX_InitDeinterlace(DeinterlaceContext** handle);
int QX_CDECL QX_Deinterlace(DeinterlaceContext* handle, uint8_t* outY, uint8_t* outU, uint8_t* outV,
                            const uint8_t* inY, const uint8_t* inU, const uint8_t* inV, int width,
                            int fieldHeight, int inYStride, int inUVStride, int outYStride,
                            int outUVStride, int mode);
int QX_CDECL QX_ReleaseDeinterlace(DeinterlaceContext* handle);
int QX_CDECL QX_GetVersion(char** buffer);

#ifdef __cplusplus
}
#endif

#endif /* QX_DEINTERLACE_H */
