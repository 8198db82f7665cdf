/*
 * Looks up and replaces camera records by a key made of the dotted address, compared octet by
 * octet, and the stream field, read as a number, all under the list's lock. FieldNumber bounds
 * every read of a fixed field, so a field that fills its array without a terminator is never read
 * past its end. Find and Replace act on the first match in insertion order.
 */
#include "channels/device_records.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace panoctl {

// Only the first `size` characters are copied, so strtoll always sees a terminated string. It
// reads leading digits, so "7x" gives 7 and text with no digits gives 0. Results beyond int32 are
// clamped: "99999999999" gives INT32_MAX.
int32_t FieldNumber(const char* field, size_t size) {
    const std::string text(field, strnlen(field, size));
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return int32_t(value);
}

int32_t DeviceRecordList::ParseIp(const char* text, int32_t octets[4], size_t bound) {
    if (text == nullptr || octets == nullptr) return kChnmErrNullPtr;
    const std::string ip(text, strnlen(text, bound));
    size_t at = 0;
    octets[0] = FieldNumber(ip.c_str(), ip.size());
    for (int i = 1; i < 4; ++i) {
        at = ip.find('.', at);
        if (at == std::string::npos) return -1;
        ++at;
        octets[i] = FieldNumber(ip.c_str() + at, ip.size() - at);
    }
    return 0;
}

int32_t DeviceRecordList::CompareIp(const char* a, const char* b, int32_t* result) {
    // Zeroed so that octets a short address never reaches compare as 0.
    int32_t x[4] = {0, 0, 0, 0}, y[4] = {0, 0, 0, 0};
    ParseIp(a, x);
    ParseIp(b, y);
    *result = 0;
    for (int i = 0; i < 4; ++i) {
        if (x[i] != y[i]) {
            *result = x[i] < y[i] ? 2 : 1;
            break;
        }
    }
    return 0;
}

bool DeviceRecordList::Matches(const DeviceRecord& a, const DeviceRecord& b) const {
    int32_t order = 0;
    CompareIp(a.IP, b.IP, &order);
    // The stream is compared by number, so "01" and "1" are the same key; DevChn, user and the
    // other fields play no part in matching.
    return order == 0 && FieldNumber(a.DevStream, sizeof a.DevStream) ==
                             FieldNumber(b.DevStream, sizeof b.DevStream);
}

int32_t DeviceRecordList::Find(DeviceRecord* probe) const {
    if (probe == nullptr) return kChnmErrNullArg;
    std::lock_guard<std::mutex> hold(lock_);
    for (const DeviceRecord& r : records_) {
        // Returns the first matching record; later duplicates are never reached.
        if (!Matches(*probe, r)) continue;
        *probe = r;
        std::memset(probe->Reserved4, 0, sizeof probe->Reserved4);
        return 0;
    }
    return kChnmErrNoDevice;
}

int32_t DeviceRecordList::Replace(const DeviceRecord* record) {
    if (record == nullptr) return kChnmErrNullArg;
    std::lock_guard<std::mutex> hold(lock_);
    for (DeviceRecord& r : records_) {
        if (!Matches(*record, r)) continue;
        r = *record;
        return 0;
    }
    return kChnmErrNoDevice;
}

void DeviceRecordList::Add(const DeviceRecord& record) {
    std::lock_guard<std::mutex> hold(lock_);
    records_.push_back(record);
}

}  // namespace panoctl
