// Exports of the manual exposure time, the zone and gamma tables and the
// statistics: argument checks, then the session's calls.
#include "exposure_time.h"
#include "gamma_table.h"
#include "session.h"
#include "statistics.h"
#include "zone_table.h"

using tunolink::ClientOf;
using tunolink::kBadArgument;

extern "C" {

int32_t QX_STDCALL QORA_Exposure_SetManuelTime(QORA_Handle handle, int32_t value) {
    if (!handle) return kBadArgument;
    return tunolink::SetManualTime(*ClientOf(handle), value);
}

int32_t QX_STDCALL QORA_Exposure_GetManuelTime(QORA_Handle handle, int32_t* value) {
    if (!handle || !value) return kBadArgument;
    return tunolink::GetManualTime(*ClientOf(handle), value);
}

int32_t QX_STDCALL QORA_Exposure_SetZone(QORA_Handle handle, int32_t row, int32_t column,
                                         int32_t weight) {
    if (!handle) return kBadArgument;
    return tunolink::SetZone(*ClientOf(handle), row, column, weight);
}

int32_t QX_STDCALL QORA_Exposure_GetZone(QORA_Handle handle, int32_t row, int32_t column,
                                         int32_t* weight) {
    if (!handle || !weight) return kBadArgument;
    return tunolink::GetZone(*ClientOf(handle), row, column, weight);
}

int32_t QX_STDCALL QORA_Exposure_SetZoneTable(QORA_Handle handle, const int32_t* table) {
    if (!handle || !table) return kBadArgument;
    return tunolink::SetZoneTable(*ClientOf(handle), table);
}

int32_t QX_STDCALL QORA_Exposure_GetZoneTable(QORA_Handle handle, int32_t* table) {
    if (!handle || !table) return kBadArgument;
    return tunolink::GetZoneTable(*ClientOf(handle), table);
}

int32_t QX_STDCALL QORA_Gamma_SetTable(QORA_Handle handle, const int32_t* table) {
    if (!handle || !table) return kBadArgument;
    return tunolink::SetGammaTable(*ClientOf(handle), table);
}

int32_t QX_STDCALL QORA_Gamma_GetTable(QORA_Handle handle, int32_t* table) {
    if (!handle || !table) return kBadArgument;
    return tunolink::GetGammaTable(*ClientOf(handle), table);
}

int32_t QX_STDCALL QORA_Stat_SetHistThresh(QORA_Handle handle, const uint32_t* thresholds) {
    if (!handle || !thresholds) return kBadArgument;
    return tunolink::SetHistThresh(*ClientOf(handle), thresholds);
}

int32_t QX_STDCALL QORA_Stat_GetHistThresh(QORA_Handle handle, uint32_t* thresholds) {
    if (!handle || !thresholds) return kBadArgument;
    return tunolink::GetHistThresh(*ClientOf(handle), thresholds);
}

int32_t QX_STDCALL QORA_Stat_GetHist(QORA_Handle handle, int32_t* bins) {
    if (!handle || !bins) return kBadArgument;
    return tunolink::GetHist(*ClientOf(handle), bins);
}

int32_t QX_STDCALL QORA_Stat_GetAwbRg(QORA_Handle handle, int32_t* value) {
    if (!handle || !value) return kBadArgument;
    return tunolink::GetAwbRg(*ClientOf(handle), value);
}

int32_t QX_STDCALL QORA_Stat_GetAwbBg(QORA_Handle handle, int32_t* value) {
    if (!handle || !value) return kBadArgument;
    return tunolink::GetAwbBg(*ClientOf(handle), value);
}

int32_t QX_STDCALL QORA_Stat_GetAwbSum(QORA_Handle handle, int32_t* value) {
    if (!handle || !value) return kBadArgument;
    return tunolink::GetAwbSum(*ClientOf(handle), value);
}

int32_t QX_STDCALL QORA_Stat_GetAfMetrics(QORA_Handle handle, int32_t* value) {
    if (!handle || !value) return kBadArgument;
    return tunolink::GetAfMetrics(*ClientOf(handle), value);
}

}  // extern "C"
