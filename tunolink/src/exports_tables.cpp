// Exports of the manual exposure time, the zone and gamma tables and the
// statistics: argument checks, then the session's calls.
#include "exposure_time.h"
#include "gamma_table.h"
#include "session.h"
#include "statistics.h"
#include "zone_table.h"

using tunolink::kBadArgument;
using tunolink::Sessions;

extern "C" {

// The value goes to SetManualTime as given; that function writes its four bytes lowest first.
int32_t QX_STDCALL QORA_Exposure_SetManuelTime(QORA_Handle handle, int32_t value) {
    return Sessions().Call(handle, tunolink::SetManualTime, value);
}

// GetManualTime stores through the pointer only after all four reads succeed, so on a failed read
// the caller's value stays as it was.
int32_t QX_STDCALL QORA_Exposure_GetManuelTime(QORA_Handle handle, int32_t* value) {
    if (!value) return kBadArgument;
    return Sessions().Call(handle, tunolink::GetManualTime, value);
}

// Row, column and weight are passed on without any check here.
int32_t QX_STDCALL QORA_Exposure_SetZone(QORA_Handle handle, int32_t row, int32_t column,
                                         int32_t weight) {
    return Sessions().Call(handle, tunolink::SetZone, row, column, weight);
}

// As with every getter in this file, a null out-pointer is refused with -1 before the session is
// looked up.
int32_t QX_STDCALL QORA_Exposure_GetZone(QORA_Handle handle, int32_t row, int32_t column,
                                         int32_t* weight) {
    if (!weight) return kBadArgument;
    return Sessions().Call(handle, tunolink::GetZone, row, column, weight);
}

// The table's length is not known here, so the caller's array must hold as many entries as
// SetZoneTable reads.
int32_t QX_STDCALL QORA_Exposure_SetZoneTable(QORA_Handle handle, const int32_t* table) {
    if (!table) return kBadArgument;
    return Sessions().Call(handle, tunolink::SetZoneTable, table);
}

// The array must have room for every entry that GetZoneTable stores.
int32_t QX_STDCALL QORA_Exposure_GetZoneTable(QORA_Handle handle, int32_t* table) {
    if (!table) return kBadArgument;
    return Sessions().Call(handle, tunolink::GetZoneTable, table);
}

// The array must hold as many entries as SetGammaTable reads.
int32_t QX_STDCALL QORA_Gamma_SetTable(QORA_Handle handle, const int32_t* table) {
    if (!table) return kBadArgument;
    return Sessions().Call(handle, tunolink::SetGammaTable, table);
}

int32_t QX_STDCALL QORA_Gamma_GetTable(QORA_Handle handle, int32_t* table) {
    if (!table) return kBadArgument;
    return Sessions().Call(handle, tunolink::GetGammaTable, table);
}

// The thresholds are unsigned, unlike the tables' entries; the array must hold as many as
// SetHistThresh reads.
int32_t QX_STDCALL QORA_Stat_SetHistThresh(QORA_Handle handle, const uint32_t* thresholds) {
    if (!thresholds) return kBadArgument;
    return Sessions().Call(handle, tunolink::SetHistThresh, thresholds);
}

int32_t QX_STDCALL QORA_Stat_GetHistThresh(QORA_Handle handle, uint32_t* thresholds) {
    if (!thresholds) return kBadArgument;
    return Sessions().Call(handle, tunolink::GetHistThresh, thresholds);
}

// The array must have room for every bin that GetHist stores.
int32_t QX_STDCALL QORA_Stat_GetHist(QORA_Handle handle, int32_t* bins) {
    if (!bins) return kBadArgument;
    return Sessions().Call(handle, tunolink::GetHist, bins);
}

// The AWB and AF getters below differ only in which statistics call they run.
int32_t QX_STDCALL QORA_Stat_GetAwbRg(QORA_Handle handle, int32_t* value) {
    if (!value) return kBadArgument;
    return Sessions().Call(handle, tunolink::GetAwbRg, value);
}

int32_t QX_STDCALL QORA_Stat_GetAwbBg(QORA_Handle handle, int32_t* value) {
    if (!value) return kBadArgument;
    return Sessions().Call(handle, tunolink::GetAwbBg, value);
}

int32_t QX_STDCALL QORA_Stat_GetAwbSum(QORA_Handle handle, int32_t* value) {
    if (!value) return kBadArgument;
    return Sessions().Call(handle, tunolink::GetAwbSum, value);
}

int32_t QX_STDCALL QORA_Stat_GetAfMetrics(QORA_Handle handle, int32_t* value) {
    if (!value) return kBadArgument;
    return Sessions().Call(handle, tunolink::GetAfMetrics, value);
}

}  // extern "C"
