#include "statistics.h"

#include <initializer_list>

#include "device38.h"

namespace tunolink {

namespace {

constexpr char kStatPage[] = "write 38 8e c";
constexpr char kFocusPage[] = "write 38 8e d";
constexpr uint32_t kThresholdRegisters[4] = {0, 2, 4, 6};

// Reads registers in the given order, each after its own page select, and
// joins them most significant first: 0 with *value set, or the failing code.
int32_t ReadJoined(CCmdClient& client, const char* page, std::initializer_list<uint32_t> regs,
                   int32_t* value) {
    uint32_t joined = 0;
    for (uint32_t reg : regs) {
        const int32_t v = SelectThenRead(client, page, reg);
        if (v < 0) return v;
        joined = (joined << 8) | uint32_t(v);
    }
    *value = int32_t(joined);
    return kOk;
}

}  // namespace

int32_t SetHistThresh(CCmdClient& client, const uint32_t* t) {
    if (!(t[0] <= t[1] && t[1] <= t[2] && t[2] <= t[3])) return kBadArgument;
    int32_t rc = kOk;
    for (int i = 0; i < 4 && rc >= 0; ++i)
        rc = SelectThenWrite(client, kStatPage, kThresholdRegisters[i], t[i]);
    return rc;
}

int32_t GetHistThresh(CCmdClient& client, uint32_t* t) {
    for (int i = 0; i < 4; ++i) {
        const int32_t v = SelectThenRead(client, kStatPage, kThresholdRegisters[i]);
        if (v < 0) return v;
        t[i] = uint32_t(v);
    }
    return kOk;
}

int32_t GetHist(CCmdClient& client, int32_t* bins) {
    // Bin 2 is not counted by the board: it is the rest of the full scale.
    static constexpr struct {
        int bin;
        uint32_t high, low;
    } kCounters[] = {{0, 0x11, 0x10}, {1, 0x13, 0x12}, {3, 0x15, 0x14}, {4, 0x17, 0x16}};
    int32_t sum = 0;
    for (const auto& c : kCounters) {
        const int32_t rc = ReadJoined(client, kStatPage, {c.high, c.low}, &bins[c.bin]);
        if (rc < 0) return rc;
        sum += bins[c.bin];
    }
    // Counters that overshoot the full scale leave nothing for bin 2; a
    // negative count would read as a huge unsigned one.
    bins[2] = sum > 0xFFFF ? 0 : 0xFFFF - sum;
    return kOk;
}

int32_t GetAwbRg(CCmdClient& client, int32_t* value) {
    return ReadJoined(client, kStatPage, {0x4d, 0x4c}, value);
}

int32_t GetAwbBg(CCmdClient& client, int32_t* value) {
    return ReadJoined(client, kStatPage, {0x4f, 0x4e}, value);
}

int32_t GetAwbSum(CCmdClient& client, int32_t* value) {
    return ReadJoined(client, kStatPage, {0x53, 0x52, 0x51, 0x50}, value);
}

int32_t GetAfMetrics(CCmdClient& client, int32_t* value) {
    // The low byte is read first here.
    const int32_t low = SelectThenRead(client, kFocusPage, 0);
    if (low < 0) return low;
    const int32_t high = SelectThenRead(client, kFocusPage, 1);
    if (high < 0) return high;
    *value = (high << 8) | low;
    return kOk;
}

}  // namespace tunolink
