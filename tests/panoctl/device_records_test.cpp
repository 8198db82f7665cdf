/*
 * Tests DeviceRecordList: addresses compared by numeric octet, dotted-address parsing bounded to
 * four octets and to its field, and records found and replaced by address and stream.
 */
#include "channels/device_records.h"

#include <gtest/gtest.h>

#include <cstring>

namespace panoctl {
namespace {

// strncpy copies at most size-1 characters, so the zeroed last byte from {} always ends the
// string.
DeviceRecord Make(const char* ip, const char* stream) {
    DeviceRecord r{};
    std::strncpy(r.IP, ip, sizeof r.IP - 1);
    std::strncpy(r.DevStream, stream, sizeof r.DevStream - 1);
    return r;
}

TEST(DeviceRecords, AddressesCompareByOctet) {
    int32_t order = -1;
    // Order is 2 for less, 0 for equal and 1 for greater: "2" is less than "10" as a number
    // although greater as text.
    DeviceRecordList::CompareIp("192.168.1.2", "192.168.1.10", &order);
    EXPECT_EQ(order, 2);
    DeviceRecordList::CompareIp("10.0.0.1", "010.000.000.001", &order);
    EXPECT_EQ(order, 0);
    DeviceRecordList::CompareIp("10.0.0.9", "10.0.0.1", &order);
    EXPECT_EQ(order, 1);
}

TEST(DeviceRecords, TheParserStopsAfterFourOctets) {
    // ParseIp gets guard+1, so it may write only guard[1]..guard[4]; the -7s on either side show
    // any write outside that range.
    int32_t guard[6] = {-7, -7, -7, -7, -7, -7};
    EXPECT_EQ(DeviceRecordList::ParseIp("1.2.3.4.5.6.7.8", guard + 1), 0);
    EXPECT_EQ(guard[0], -7);
    EXPECT_EQ(guard[4], 4);
    EXPECT_EQ(guard[5], -7);
    int32_t octets[4] = {0, 0, 0, 0};
    // "1.2" fails with -1, yet the octets read before the failure stay written.
    EXPECT_EQ(DeviceRecordList::ParseIp("1.2", octets), -1);
    EXPECT_EQ(octets[1], 2);
    // A field without terminator is read no further than its size.
    char field[32];
    std::memset(field, '9', sizeof field);
    field[1] = '.';
    field[3] = '.';
    field[5] = '.';
    EXPECT_EQ(DeviceRecordList::ParseIp(field, octets), 0);
    EXPECT_EQ(DeviceRecordList::ParseIp(nullptr, octets), kChnmErrNullPtr);
}

// Stream "2" finds the record stored as "02", and "2a" replaces it. Find copies user and live into
// the probe but hands back Reserved4 zeroed, and it leaves the probe unchanged when nothing
// matches.
TEST(DeviceRecords, FindAndReplaceByKey) {
    DeviceRecordList list;
    DeviceRecord probe = Make("10.0.0.1", "2");
    EXPECT_EQ(list.Find(&probe), kChnmErrNoDevice);
    EXPECT_STREQ(probe.IP, "10.0.0.1");
    DeviceRecord stored = Make("10.0.0.1", "02");
    std::strcpy(stored.user, "bob");
    std::memset(stored.Reserved4, 0x5A, sizeof stored.Reserved4);
    stored.live = 1;
    list.Add(stored);
    ASSERT_EQ(list.Find(&probe), 0);
    EXPECT_STREQ(probe.user, "bob");
    EXPECT_EQ(probe.Reserved4[0], 0);
    EXPECT_EQ(probe.live, 1);
    DeviceRecord changed = Make("10.0.0.1", "2a");
    changed.live = 0;
    EXPECT_EQ(list.Replace(&changed), 0);
    EXPECT_EQ(list.Find(&probe), 0);
    EXPECT_EQ(probe.live, 0);
    DeviceRecord other = Make("10.0.0.2", "2");
    EXPECT_EQ(list.Replace(&other), kChnmErrNoDevice);
    EXPECT_EQ(list.Find(nullptr), kChnmErrNullArg);
}

}  // namespace
}  // namespace panoctl
