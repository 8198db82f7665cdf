// tunolink-demo: a short tuning session against a board through Tunolink.
//   tunolink-demo [board address]   (default 127.0.0.1, port 8000)
// Prints every call and its result; exits 0 only when every call succeeded
// and every value read back is the one written.
#include <cinttypes>
#include <cstdio>

#include "Tunolink.h"

namespace {

// Each failed call and each mismatched read adds one; main's exit status is nonzero whenever this
// is.
int failures = 0;

void Report(const char* call, int32_t result) {
    std::printf("%-40s -> %" PRId32 "\n", call, result);
    if (result != 0) ++failures;
}

// Calls a getter and checks what it read.
template <typename T, typename Getter>
void ReportRead(const char* call, Getter getter, T expected) {
    // Starts at 0 because a getter that fails leaves its output unchanged, so the printed value is
    // then 0.
    T value = 0;
    const int32_t result = getter(&value);
    // The value is narrowed to 32 bits before widening, so a negative value prints its 32-bit
    // pattern: -1 prints 0xffffffff, not sixteen f's.
    std::printf("%-40s -> %" PRId32 ", value 0x%" PRIx64 "\n", call, result,
                uint64_t(uint32_t(value)));
    if (result != 0) ++failures;
    // Compared only on success, so a failed read counts as one failure, not two.
    if (result == 0 && value != expected) {
        std::printf("  expected 0x%" PRIx64 "\n", uint64_t(uint32_t(expected)));
        ++failures;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const char* address = argc > 1 ? argv[1] : "127.0.0.1";
    QORA_Handle handle = nullptr;
    Report("QORA_Init", QORA_Init(&handle));
    // Without a session there is nothing to run or free; every later call would fail its
    // null-handle check.
    if (!handle) return 1;
    Report("QORA_SetUrl", QORA_SetUrl(handle, address, QORA_BOARD_PORT));

    Report("QORA_Top_SetRggb(2)", QORA_Top_SetRggb(handle, 2));
    ReportRead<int32_t>(
        "QORA_Top_GetRggb", [&](int32_t* v) { return QORA_Top_GetRggb(handle, v); }, 2);
    Report("QORA_Top_SetBypassWdr(1)", QORA_Top_SetBypassWdr(handle, 1));
    ReportRead<int32_t>(
        "QORA_Top_GetBypassWdr", [&](int32_t* v) { return QORA_Top_GetBypassWdr(handle, v); }, 1);
    Report("QORA_AWB_SetGainR(0x234)", QORA_AWB_SetGainR(handle, 0x234));
    ReportRead<int32_t>(
        "QORA_AWB_GetGainR", [&](int32_t* v) { return QORA_AWB_GetGainR(handle, v); }, 0x234);
    Report("QORA_NR_SetTimeStrength(9)", QORA_NR_SetTimeStrength(handle, 9));
    ReportRead<int32_t>(
        "QORA_NR_GetTimeStrength", [&](int32_t* v) { return QORA_NR_GetTimeStrength(handle, v); },
        9);
    Report("QORA_Exposure_SetManuelTime(0x12345678)",
           QORA_Exposure_SetManuelTime(handle, 0x12345678));
    ReportRead<int32_t>(
        "QORA_Exposure_GetManuelTime",
        [&](int32_t* v) { return QORA_Exposure_GetManuelTime(handle, v); }, 0x12345678);
    // Row 6, column 8 is the last cell of the 7 by 9 grid, table element 9 * 6 + 8 = 62.
    Report("QORA_Exposure_SetZone(6, 8, 15)", QORA_Exposure_SetZone(handle, 6, 8, 15));
    ReportRead<int32_t>(
        "QORA_Exposure_GetZone(6, 8)",
        [&](int32_t* v) { return QORA_Exposure_GetZone(handle, 6, 8, v); }, 15);
    // A register read uses a uint32_t output, unlike the int32_t parameter getters above.
    Report("QORA_Config_SetReg(0x1000, 0xcafe)", QORA_Config_SetReg(handle, 0x1000, 0xcafe));
    ReportRead<uint32_t>(
        "QORA_Config_GetReg(0x1000)",
        [&](uint32_t* v) { return QORA_Config_GetReg(handle, 0x1000, v); }, 0xcafe);
    // Its result counts like any other call, so a failed release also makes the run fail.
    Report("QORA_DeInit", QORA_DeInit(handle));

    std::printf("%s: %d failure(s)\n", failures ? "FAILED" : "OK", failures);
    return failures ? 1 : 0;
}
