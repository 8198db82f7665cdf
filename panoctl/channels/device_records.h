// Per-camera records keyed by camera address and channel path, kept in
// insertion order under a lock: which credentials a device was last opened
// with, and whether some slot shows it live.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace panoctl {

constexpr int32_t kChnmErrNullArg = int32_t(0xA1878001);
constexpr int32_t kChnmErrNullPtr = int32_t(0xA1878012);
constexpr int32_t kChnmErrNoDevice = int32_t(0xA1878035);

struct DeviceRecord {
    uint8_t Reserved1[736];
    char IP[32];
    uint8_t Reserved2[32];
    char DevChn[24];
    char DevStream[24];
    uint8_t Reserved3[128];
    char user[32];
    char password[32];
    uint8_t Reserved4[68];  // not copied by Find
    int32_t live;
};
static_assert(sizeof(DeviceRecord) == 1112, "device record is 1112 bytes");
static_assert(offsetof(DeviceRecord, IP) == 736, "IP at 736");
static_assert(offsetof(DeviceRecord, DevStream) == 824, "DevStream at 824");
static_assert(offsetof(DeviceRecord, user) == 976, "user at 976");
static_assert(offsetof(DeviceRecord, live) == 1108, "live at 1108");

class DeviceRecordList {
public:
    // Octets of a dotted address: at most four are read, and never past
    // `bound` characters of text (the record's field may lack a terminator).
    // -1 when fewer than three dots come first (the octets found are kept).
    static int32_t ParseIp(const char* text, int32_t octets[4], size_t bound = 32);
    // result: 0 equal, 1 a larger, 2 a smaller (octet by octet). Always 0.
    static int32_t CompareIp(const char* a, const char* b, int32_t* result);

    int32_t Find(DeviceRecord* probe) const;
    int32_t Replace(const DeviceRecord* record);
    // Records enter the list only through this.
    void Add(const DeviceRecord& record);

private:
    bool Matches(const DeviceRecord& a, const DeviceRecord& b) const;

    mutable std::mutex lock_;
    std::vector<DeviceRecord> records_;
};

// atoi of a fixed-size text field that may lack its terminator.
int32_t FieldNumber(const char* field, size_t size);

}  // namespace panoctl
