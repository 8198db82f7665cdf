/*
 * Builds the list of export calls that the bad-handle and null-argument tests run, each entry a
 * name and a lambda taking a handle and one int32_t scratch pointer. The register exports come
 * from register_map.inc, expanded under two macros: a QORA_REGISTER entry yields a setter called
 * with 1 followed by its getter, a QORA_REGISTER_RO entry only the getter. The exports with other
 * signatures follow as written entries with fixed arguments. Every table, threshold or output
 * argument is that same scratch pointer, so a caller controls what each call may read or write.
 */
#include "export_table.h"

namespace tltest {

std::vector<TunolinkCase> AllCallsButInitAndDeInit() {
    // The register cases must come first and in the map's order; the macros are undefined right
    // after the include so the map can be expanded again elsewhere.
    std::vector<TunolinkCase> calls = {
#define QORA_REGISTER_RO(m, n, d) \
    {"QORA_" #m "_Get" #n, [](QORA_Handle h, int32_t* out) { return QORA_##m##_Get##n(h, out); }},
#define QORA_REGISTER(m, n, d)                                                               \
    {"QORA_" #m "_Set" #n, [](QORA_Handle h, int32_t*) { return QORA_##m##_Set##n(h, 1); }}, \
        QORA_REGISTER_RO(m, n, d)
#include "register_map.inc"
#undef QORA_REGISTER
#undef QORA_REGISTER_RO
    };
    // These exports take extra or differently typed arguments, so the macro cannot produce them.
    const std::vector<TunolinkCase> others = {
        {"QORA_SetUrl", [](QORA_Handle h, int32_t*) { return QORA_SetUrl(h, "127.0.0.1", 8000); }},
        {"QORA_SendCmd", [](QORA_Handle h, int32_t*) { return QORA_SendCmd(h, "read 38 0", 14); }},
        {"QORA_Exposure_SetManuelTime",
         [](QORA_Handle h, int32_t*) { return QORA_Exposure_SetManuelTime(h, 5); }},
        {"QORA_Exposure_GetManuelTime",
         [](QORA_Handle h, int32_t* o) { return QORA_Exposure_GetManuelTime(h, o); }},
        {"QORA_Exposure_SetZone",
         [](QORA_Handle h, int32_t*) { return QORA_Exposure_SetZone(h, 1, 1, 1); }},
        {"QORA_Exposure_GetZone",
         [](QORA_Handle h, int32_t* o) { return QORA_Exposure_GetZone(h, 1, 1, o); }},
        {"QORA_Exposure_SetZoneTable",
         [](QORA_Handle h, int32_t* o) { return QORA_Exposure_SetZoneTable(h, o); }},
        {"QORA_Exposure_GetZoneTable",
         [](QORA_Handle h, int32_t* o) { return QORA_Exposure_GetZoneTable(h, o); }},
        {"QORA_Gamma_SetTable",
         [](QORA_Handle h, int32_t* o) { return QORA_Gamma_SetTable(h, o); }},
        {"QORA_Gamma_GetTable",
         [](QORA_Handle h, int32_t* o) { return QORA_Gamma_GetTable(h, o); }},
        {"QORA_Stat_SetHistThresh",
         [](QORA_Handle h, int32_t* o) {
             // The export takes uint32_t*, so the same scratch buffer is passed reinterpreted; a
             // null scratch pointer stays null.
             return QORA_Stat_SetHistThresh(h, reinterpret_cast<uint32_t*>(o));
         }},
        {"QORA_Stat_GetHistThresh",
         [](QORA_Handle h, int32_t* o) {
             return QORA_Stat_GetHistThresh(h, reinterpret_cast<uint32_t*>(o));
         }},
        {"QORA_Stat_GetHist", [](QORA_Handle h, int32_t* o) { return QORA_Stat_GetHist(h, o); }},
        {"QORA_Stat_GetAwbRg", [](QORA_Handle h, int32_t* o) { return QORA_Stat_GetAwbRg(h, o); }},
        {"QORA_Stat_GetAwbBg", [](QORA_Handle h, int32_t* o) { return QORA_Stat_GetAwbBg(h, o); }},
        {"QORA_Stat_GetAwbSum",
         [](QORA_Handle h, int32_t* o) { return QORA_Stat_GetAwbSum(h, o); }},
        {"QORA_Stat_GetAfMetrics",
         [](QORA_Handle h, int32_t* o) { return QORA_Stat_GetAfMetrics(h, o); }},
        {"QORA_Config_SetReg", [](QORA_Handle h, int32_t*) { return QORA_Config_SetReg(h, 1, 2); }},
        {"QORA_Config_GetReg",
         [](QORA_Handle h, int32_t* o) {
             return QORA_Config_GetReg(h, 1, reinterpret_cast<uint32_t*>(o));
         }},
        {"QORA_Config_UpLoadFile",
         [](QORA_Handle h, int32_t*) { return QORA_Config_UpLoadFile(h, "x.ini"); }},
        {"QORA_Config_DownLoadFile",
         [](QORA_Handle h, int32_t*) { return QORA_Config_DownLoadFile(h, "x.ini"); }},
    };
    // The tests assert the total of 228 entries, so an export added here or to the map must also
    // change that count.
    calls.insert(calls.end(), others.begin(), others.end());
    return calls;
}

}  // namespace tltest
