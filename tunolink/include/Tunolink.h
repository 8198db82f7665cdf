/* Tuning-control library: the board's ISP parameters, tables, statistics,
 * 32-bit registers and configuration file, reached over the board's UDP
 * command protocol. Every call blocks until its exchanges are done (about one
 * second per exchange when the board is silent).
 *
 * Results: 0 success; 0..255 the value of QORA_SendCmd reads; -1 bad
 * argument (a null handle or pointer among them), local-file failure or a
 * dword reply without its prefix; -3 transport failure (no socket, short
 * send, no reply within the wait); -5 a read not answered "read_result";
 * -6 a write not answered "success". A getter that fails leaves its output
 * unchanged.
 */
#ifndef TUNOLINK_H
#define TUNOLINK_H

#include <stdint.h>

#include "qx_api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Session created by QORA_Init and freed by QORA_DeInit. */
typedef struct QORA_Session* QORA_Handle;

/* Caller-owned tables. */
#define QORA_ZONE_ROWS 7
/* Together with QORA_ZONE_ROWS this makes a grid of 7 rows by 9 columns. Row 2, column 4 is table
   element 9 * 2 + 4 = 22, and row 6, column 8 is the last, element 62. */
#define QORA_ZONE_COLUMNS 9
/* Must stay QORA_ZONE_ROWS times QORA_ZONE_COLUMNS (7 * 9 = 63). This is the length of every
   buffer the zone-table calls read or fill. */
#define QORA_ZONE_COUNT 63
/* 65 points rather than 64 so the curve has both ends: point 0 is input 0, point 32 is input 32/64
   = 0.5, and point 64 is input 1. */
#define QORA_GAMMA_POINTS 65
/* Passed, decayed to int32_t*, to QORA_Exposure_SetZoneTable and QORA_Exposure_GetZoneTable. */
typedef int32_t QORA_ZoneTable[QORA_ZONE_COUNT];    /* element 9 * row + column, 0..15 */
typedef int32_t QORA_GammaTable[QORA_GAMMA_POINTS]; /* point i: output for input i/64 */
/* Written by QORA_Stat_SetHistThresh and filled by QORA_Stat_GetHistThresh. */
typedef uint32_t QORA_HistThresh[4];                /* t0 <= t1 <= t2 <= t3 */
/* Filled by QORA_Stat_GetHist, with one count more than QORA_HistThresh has thresholds. */
typedef int32_t QORA_HistBins[5];

/* The board a new session talks to until QORA_SetUrl names another, when
 * the connection file cannot be read. */
#define QORA_DEFAULT_BOARD_ADDRESS "192.168.1.10"
/* The board's command port. */
#define QORA_BOARD_PORT 8000

/* QORA_Init cannot allocate the session. */
#define QORA_E_NOMEMORY ((int32_t)0xA1888007u)

/* Session */
int32_t QX_STDCALL QORA_Init(QORA_Handle* handle);
/* A null handle is accepted and does nothing (result 0). */
int32_t QX_STDCALL QORA_DeInit(QORA_Handle handle);
/* Replaces, for this session's later calls, the board it had from the connection file or
   QORA_DEFAULT_BOARD_ADDRESS. The demo passes a dotted address with QORA_BOARD_PORT. */
int32_t QX_STDCALL QORA_SetUrl(QORA_Handle handle, const char* address, int32_t port);
/* A successful read comes back as the result itself, in 0..255. A result of 0 therefore cannot
   tell a read of 0 from plain success, while negative results are the error codes listed at the
   top. */
int32_t QX_STDCALL QORA_SendCmd(QORA_Handle handle, const char* request, int32_t length);

/* Top */
int32_t QX_STDCALL QORA_Top_SetRggb(QORA_Handle handle, int32_t value);
/* Fills *value only on success, so a caller that starts it at a known value, as the demo does with
   0, can see when it was left untouched. A null value pointer gives -1. */
int32_t QX_STDCALL QORA_Top_GetRggb(QORA_Handle handle, int32_t* value);
/* Every Set/Get pair below works like QORA_Top_SetRggb and QORA_Top_GetRggb: a Set fails with -6
   unless the board answers "success", a Get with -5 unless it answers "read_result", and both give
   -3 when no reply arrives. */
int32_t QX_STDCALL QORA_Top_SetBypassBalanceFe(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Top_GetBypassBalanceFe(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Top_SetBypassGammaFe(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Top_GetBypassGammaFe(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Top_SetBypassHotPixel(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Top_GetBypassHotPixel(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Top_SetBypass3DNR(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Top_GetBypass3DNR(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Top_SetBypassGain(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Top_GetBypassGain(QORA_Handle handle, int32_t* value);
/* The demo writes 1 here and expects QORA_Top_GetBypassWdr to read back 1. */
int32_t QX_STDCALL QORA_Top_SetBypassWdr(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Top_GetBypassWdr(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Top_SetBypassShading(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Top_GetBypassShading(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Top_SetBypassDemosaic(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Top_GetBypassDemosaic(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Top_SetBypassColorMatrix(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Top_GetBypassColorMatrix(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Top_SetBypassGammaRgb(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Top_GetBypassGammaRgb(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Top_SetBypassISP(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Top_GetBypassISP(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Top_SetFreezeFirmware(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Top_GetFreezeFirmware(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Top_SetSlowFrameRate(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Top_GetSlowFrameRate(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Top_SetBaseFps(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Top_GetBaseFps(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Top_SetLum(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Top_GetLum(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Top_SetContrast(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Top_GetContrast(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Top_SetSaturation(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Top_GetSaturation(QORA_Handle handle, int32_t* value);
/* Like every call here, this blocks until the board answers, about one second per exchange when
   the board is silent. A program making many calls in a row waits that long for each. */
int32_t QX_STDCALL QORA_Top_SetHue(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Top_GetHue(QORA_Handle handle, int32_t* value);

/* DP */
int32_t QX_STDCALL QORA_DP_SetIsAlgOpen(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_DP_GetIsAlgOpen(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_DP_SetIsShowRef(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_DP_GetIsShowRef(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_DP_SetCorrectEnbale(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_DP_GetCorrectEnbale(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_DP_SetIsShowHot(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_DP_GetIsShowHot(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_DP_SetDyFilterEnbale(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_DP_GetDyFilterEnbale(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_DP_SetClusterDetEnbale(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_DP_GetClusterDetEnbale(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_DP_SetIsShowDyHotPix(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_DP_GetIsShowDyHotPix(QORA_Handle handle, int32_t* value);
/* QORA_DP_SetThresh and QORA_DP_SetT0 through QORA_DP_SetT4 each set one value; none of them
   touches the statistics thresholds in QORA_HistThresh. */
int32_t QX_STDCALL QORA_DP_SetThresh(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_DP_GetThresh(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_DP_SetT0(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_DP_GetT0(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_DP_SetT1(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_DP_GetT1(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_DP_SetT2(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_DP_GetT2(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_DP_SetT3(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_DP_GetT3(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_DP_SetT4(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_DP_GetT4(QORA_Handle handle, int32_t* value);
/* The only DP call without a matching Set: the count can be read but not written. */
int32_t QX_STDCALL QORA_DP_GetHotPixCount(QORA_Handle handle, int32_t* value);

/* NR */
int32_t QX_STDCALL QORA_NR_SetIspEnbale(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_NR_GetIspEnbale(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_NR_SetThresh(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_NR_GetThresh(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_NR_SetTarThred(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_NR_GetTarThred(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_NR_Set3DNREnbale(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_NR_Get3DNREnbale(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_NR_SetWndSize(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_NR_GetWndSize(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_NR_SetSpaceRange(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_NR_GetSpaceRange(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_NR_SetTimeStrength(QORA_Handle handle, int32_t value);
/* The demo writes 9 here and expects QORA_NR_GetTimeStrength to read back 9. */
int32_t QX_STDCALL QORA_NR_GetTimeStrength(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_NR_SetTimeLimit(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_NR_GetTimeLimit(QORA_Handle handle, int32_t* value);

/* Sharpen */
int32_t QX_STDCALL QORA_Sharpen_SetIspEnbale(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Sharpen_GetIspEnbale(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Sharpen_SetIspStrength(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Sharpen_GetIspStrength(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Sharpen_SetIspManuelEnbale(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Sharpen_GetIspManuelEnbale(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Sharpen_SetIspTarStrength(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Sharpen_GetIspTarStrength(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Sharpen_SetVppEnbale(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Sharpen_GetVppEnbale(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Sharpen_SetIeEnbale(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Sharpen_GetIeEnbale(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Sharpen_SetSpStrength(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Sharpen_GetSpStrength(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Sharpen_SetSpLimit(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Sharpen_GetSpLimit(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Sharpen_SetIeRange(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Sharpen_GetIeRange(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Sharpen_SetIeStrength(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Sharpen_GetIeStrength(QORA_Handle handle, int32_t* value);

/* Shading */
int32_t QX_STDCALL QORA_Shading_SetEnable(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Shading_GetEnable(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Shading_SetMeshPageR(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Shading_GetMeshPageR(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Shading_SetMeshPageG(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Shading_GetMeshPageG(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Shading_SetMeshPageB(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Shading_GetMeshPageB(QORA_Handle handle, int32_t* value);

/* AI */
int32_t QX_STDCALL QORA_AI_SetEnable(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_AI_GetEnable(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_AI_SetAlgEnable(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_AI_GetAlgEnable(QORA_Handle handle, int32_t* value);

/* Exposure */
int32_t QX_STDCALL QORA_Exposure_SetMinIntTime(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Exposure_GetMinIntTime(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Exposure_SetMaxIntTime(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Exposure_GetMaxIntTime(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Exposure_SetManuelTime(QORA_Handle handle, int32_t value);
/* The demo round-trips 0x12345678 here, a value that uses all four bytes of the int32_t. */
int32_t QX_STDCALL QORA_Exposure_GetManuelTime(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Exposure_SetMaxAnalogGain(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Exposure_GetMaxAnalogGain(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Exposure_SetMaxDigitalGain(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Exposure_GetMaxDigitalGain(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Exposure_SetFlikFreq(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Exposure_GetFlikFreq(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Exposure_SetManuelEnable(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Exposure_GetManuelEnable(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Exposure_SetAECmps(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Exposure_GetAECmps(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Exposure_SetAeStep(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Exposure_GetAeStep(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Exposure_SetAeTolerance(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Exposure_GetAeTolerance(QORA_Handle handle, int32_t* value);

/* Exposure zone weights: rows 0..6, columns 0..8 */
int32_t QX_STDCALL QORA_Exposure_SetZone(QORA_Handle handle, int32_t row, int32_t column,
                                         int32_t weight);
/* Reads one cell by the same row and column as QORA_Exposure_SetZone; it is the cell
   QORA_Exposure_GetZoneTable returns at 9 * row + column. */
int32_t QX_STDCALL QORA_Exposure_GetZone(QORA_Handle handle, int32_t row, int32_t column,
                                         int32_t* weight);
/* Reads QORA_ZONE_COUNT (63) weights from caller memory in 9 * row + column order; a null table
   gives -1. */
int32_t QX_STDCALL QORA_Exposure_SetZoneTable(QORA_Handle handle, const int32_t* table);
/* Fills all 63 entries of the caller's buffer on success; on failure the buffer is left as it was. */
int32_t QX_STDCALL QORA_Exposure_GetZoneTable(QORA_Handle handle, int32_t* table);

/* WDR */
int32_t QX_STDCALL QORA_WDR_SetEnable(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_WDR_GetEnable(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_WDR_SetStrength(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_WDR_GetStrength(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_WDR_SetSpaceVal(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_WDR_GetSpaceVal(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_WDR_SetLumVal(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_WDR_GetLumVal(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_WDR_SetMaxSlope(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_WDR_GetMaxSlope(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_WDR_SetMinSlope(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_WDR_GetMinSlope(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_WDR_SetBlackLevel(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_WDR_GetBlackLevel(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_WDR_SetWhiteLevel(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_WDR_GetWhiteLevel(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_WDR_SetTarStrength(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_WDR_GetTarStrength(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_WDR_SetManuelEnable(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_WDR_GetManuelEnable(QORA_Handle handle, int32_t* value);

/* Gamma */
int32_t QX_STDCALL QORA_Gamma_SetEnable(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Gamma_GetEnable(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Gamma_SetType(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Gamma_GetType(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Gamma_SetRVal(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Gamma_GetRVal(QORA_Handle handle, int32_t* value);
/* The 65-point curve; reading computes it from the board's type and strength. */
int32_t QX_STDCALL QORA_Gamma_SetTable(QORA_Handle handle, const int32_t* table);
/* Because reading computes the curve from type and strength, a table read here need not equal the
   one passed to QORA_Gamma_SetTable. */
int32_t QX_STDCALL QORA_Gamma_GetTable(QORA_Handle handle, int32_t* table);

/* Demosaic */
int32_t QX_STDCALL QORA_Demosaic_SetLinearSlope(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Demosaic_GetLinearSlope(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Demosaic_SetOffset(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Demosaic_GetOffset(QORA_Handle handle, int32_t* value);

/* AWB */
int32_t QX_STDCALL QORA_AWB_SetGainR(QORA_Handle handle, int32_t value);
/* The demo writes 0x234 here and expects QORA_AWB_GetGainR to read back 0x234. */
int32_t QX_STDCALL QORA_AWB_GetGainR(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_AWB_SetGainGr(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_AWB_GetGainGr(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_AWB_SetGainGb(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_AWB_GetGainGb(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_AWB_SetGainB(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_AWB_GetGainB(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_AWB_SetBlackOffsetR(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_AWB_GetBlackOffsetR(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_AWB_SetBlackOffsetGr(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_AWB_GetBlackOffsetGr(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_AWB_SetBlackOffsetGb(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_AWB_GetBlackOffsetGb(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_AWB_SetBlackOffsetB(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_AWB_GetBlackOffsetB(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_AWB_SetAWBEnable(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_AWB_GetAWBEnable(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_AWB_SetRgStrength(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_AWB_GetRgStrength(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_AWB_SetRbStrength(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_AWB_GetRbStrength(QORA_Handle handle, int32_t* value);

/* Color */
int32_t QX_STDCALL QORA_Color_SetManSatuEnable(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Color_GetManSatuEnable(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Color_SetSatuTarget(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Color_GetSatuTarget(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Color_SetColorMatrixEnable(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Color_GetColorMatrixEnable(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Color_SetColorMatrixRR(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Color_GetColorMatrixRR(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Color_SetColorMatrixRG(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Color_GetColorMatrixRG(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Color_SetColorMatrixRB(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Color_GetColorMatrixRB(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Color_SetColorMatrixGR(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Color_GetColorMatrixGR(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Color_SetColorMatrixGG(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Color_GetColorMatrixGG(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Color_SetColorMatrixGB(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Color_GetColorMatrixGB(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Color_SetColorMatrixBR(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Color_GetColorMatrixBR(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Color_SetColorMatrixBG(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Color_GetColorMatrixBG(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Color_SetColorMatrixBB(QORA_Handle handle, int32_t value);
int32_t QX_STDCALL QORA_Color_GetColorMatrixBB(QORA_Handle handle, int32_t* value);
/* Stat */
int32_t QX_STDCALL QORA_Stat_SetHistThresh(QORA_Handle handle, const uint32_t* thresholds);
/* Fills four thresholds, in the t0 <= t1 <= t2 <= t3 order QORA_HistThresh describes. */
int32_t QX_STDCALL QORA_Stat_GetHistThresh(QORA_Handle handle, uint32_t* thresholds);
/* Fills the five counts of QORA_HistBins; there is no way to set them. */
int32_t QX_STDCALL QORA_Stat_GetHist(QORA_Handle handle, int32_t* bins);
/* This call and the three after it only read, and have no Set counterparts. */
int32_t QX_STDCALL QORA_Stat_GetAwbRg(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Stat_GetAwbBg(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Stat_GetAwbSum(QORA_Handle handle, int32_t* value);
int32_t QX_STDCALL QORA_Stat_GetAfMetrics(QORA_Handle handle, int32_t* value);

/* Config: 32-bit registers and the board's configuration file. Files to
 * upload are smaller than 0x100000 bytes. */
int32_t QX_STDCALL QORA_Config_SetReg(QORA_Handle handle, uint32_t address, uint32_t value);
/* The demo writes 0xcafe to address 0x1000 and expects this call to read 0xcafe back into its
   uint32_t. */
int32_t QX_STDCALL QORA_Config_GetReg(QORA_Handle handle, uint32_t address, uint32_t* value);
/* path names a local file that must be smaller than 0x100000 bytes (1,048,576). A file that cannot
   be read locally gives -1 before any exchange with the board. */
int32_t QX_STDCALL QORA_Config_UpLoadFile(QORA_Handle handle, const char* path);
/* path names the local side of the transfer; a failure on that file gives -1, while a board that
   does not answer gives -3. */
int32_t QX_STDCALL QORA_Config_DownLoadFile(QORA_Handle handle, const char* path);

#ifdef __cplusplus
}
#endif

#endif /* TUNOLINK_H */
