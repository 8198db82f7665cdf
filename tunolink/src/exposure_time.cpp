#include "exposure_time.h"

#include "device38.h"

namespace tunolink {

namespace {

constexpr char kPage[] = "write 38 8f 2";
constexpr uint32_t kFirstRegister = 4;  // lowest byte; registers 4 to 7

}  // namespace

int32_t SetManualTime(CCmdClient& client, int32_t time) {
    const uint32_t t = uint32_t(time);
    // Lowest byte first; the two lower bytes are read back after their
    // writes (the values read are not used).
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t reg = kFirstRegister + i;
        int32_t rc = SelectThenWrite(client, kPage, reg, (t >> (8 * i)) & 0xffu);
        if (rc < 0 || i == 3) return rc;
        if (i < 2 && (rc = SelectThenRead(client, kPage, reg)) < 0) return rc;
    }
    return kOk;
}

int32_t GetManualTime(CCmdClient& client, int32_t* time) {
    uint32_t t = 0;
    for (uint32_t i = 4; i-- > 0;) {
        const int32_t v = SelectThenRead(client, kPage, kFirstRegister + i);
        if (v < 0) return v;
        t |= uint32_t(v) << (8 * i);
    }
    *time = int32_t(t);
    return kOk;
}

}  // namespace tunolink
