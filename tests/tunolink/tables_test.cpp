// The zone-weight and gamma tables: the table requests, reading the zone
// table back, and the gamma curve computed from the board's type and
// strength.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_fixture.h"
#include "gamma_curve.h"
#include "gamma_reference.h"

namespace {

using boardsim::Fault;

using qx_test::kGammaReferences;
using qx_test::ReferencePoints;

// Every reference entry is rebuilt from its type and strength and compared at that entry's listed
// points.
TEST(GammaCurve, ReferencePoints) {
    for (const auto& r : kGammaReferences) {
        int32_t curve[65];
        tunolink::SynthesizeGammaCurve(r.type, r.strength, curve);
        EXPECT_EQ(ReferencePoints(curve), r.points)
            << "type " << r.type << " strength " << r.strength;
    }
}

// At strength 0, types 2 and 3 give all 65 points zero.
TEST(GammaCurve, WithoutStrengthTypesTwoAndThreeAreFlat) {
    for (int type : {2, 3}) {
        int32_t curve[65];
        tunolink::SynthesizeGammaCurve(type, 0, curve);
        EXPECT_EQ(std::vector<int32_t>(curve, curve + 65), std::vector<int32_t>(65, 0)) << type;
    }
}

// For type 0 at these strengths, the top point stops at 65534 rather than 65535.
TEST(GammaCurve, PowerCurveEndsOneShortForSomeStrengths) {
    for (int strength : {10, 32}) {
        int32_t curve[65];
        tunolink::SynthesizeGammaCurve(0, strength, curve);
        EXPECT_EQ(curve[64], 65534) << strength;
    }
}

// This checks all 1024 curves (four types by 256 strengths) for points in 0..65535 that never
// fall. ASSERT ends the test at the first bad point rather than piling up failures.
TEST(GammaCurve, EveryCurveStaysInRangeAndRises) {
    for (int type = 0; type < 4; ++type)
        for (int strength = 0; strength < 256; ++strength) {
            int32_t curve[65];
            tunolink::SynthesizeGammaCurve(type, strength, curve);
            for (int i = 0; i < 65; ++i) {
                ASSERT_GE(curve[i], 0) << type << "/" << strength << "/" << i;
                ASSERT_LE(curve[i], 65535) << type << "/" << strength << "/" << i;
                if (i > 0) {
                    ASSERT_GE(curve[i], curve[i - 1]) << type << "/" << strength << "/" << i;
                }
            }
        }
}

class Tables : public tltest::BoardTest {};

// Type sits in mailbox-A entry 0xd and strength in 0xe. Each is fetched with an index write and a
// read, so every table costs four requests.
TEST_F(Tables, GammaTableFromTheBoardsTypeAndStrength) {
    for (const auto& r : kGammaReferences) {
        board.SetMailboxA(0xd, uint8_t(r.type));
        board.SetMailboxA(0xe, uint8_t(r.strength));
        int32_t curve[65];
        ASSERT_EQ(QORA_Gamma_GetTable(handle, curve), 0);
        EXPECT_EQ(ReferencePoints(curve), r.points)
            << "type " << r.type << " strength " << r.strength;
    }
    EXPECT_EQ(TakeTexts().size(), 4 * std::size(kGammaReferences));
}

// A type of 7 with strength 53 gives the same points as the first reference entry.
TEST_F(Tables, GammaTypeAboveThreeIsThePowerCurve) {
    board.SetMailboxA(0xd, 7);
    board.SetMailboxA(0xe, 53);
    int32_t curve[65];
    ASSERT_EQ(QORA_Gamma_GetTable(handle, curve), 0);
    EXPECT_EQ(ReferencePoints(curve), kGammaReferences[0].points);
}

// Strength is fetched first, so exchange 2 is its read. When it fails the default strength 53 is
// used and the call still returns 0. That is why the board's 255 is ignored and the result matches
// type 1 at strength 53.
TEST_F(Tables, GammaStrengthUnreadableUsesTheDefault) {
    board.SetMailboxA(0xd, 1);
    board.SetMailboxA(0xe, 255);
    FaultAt(2, {Fault::kWrongPrefix, {}});  // the strength's read
    int32_t curve[65];
    ASSERT_EQ(QORA_Gamma_GetTable(handle, curve), 0);
    EXPECT_EQ(ReferencePoints(curve), kGammaReferences[2].points);  // type 1, strength 53
}

// Exchange 3 is the type's index write. Unlike a strength failure, it returns -1, sends nothing
// more and leaves the table unchanged.
TEST_F(Tables, GammaTypeUnreadableLeavesTheTable) {
    FaultAt(3, {Fault::kFailure, {}});  // the type's mailbox index
    std::vector<int32_t> curve(65, 7);
    EXPECT_EQ(QORA_Gamma_GetTable(handle, curve.data()), -1);
    EXPECT_EQ(curve, std::vector<int32_t>(65, 7));
    EXPECT_EQ(board.ReceivedCount(), 3u);
}

// The whole table travels in one 1280-byte datagram after "write fd". Each point is written as
// "-index low high" in hex. Point 1 is 1023 = 0x3ff, giving "-1 ff 3", and point 64 (0x40) is
// 0xffff, giving "-40 ff ff".
TEST_F(Tables, GammaTableRequest) {
    std::vector<int32_t> table(65);
    for (int i = 0; i < 65; ++i) table[size_t(i)] = i * 1023;
    table[64] = 0xffff;
    ASSERT_EQ(QORA_Gamma_SetTable(handle, table.data()), 0);
    const auto got = board.Received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].bytes.size(), 1280u);
    const std::string text = got[0].Text();
    EXPECT_EQ(text.substr(0, 24), "write fd -0 0 0-1 ff 3-2");
    EXPECT_EQ(text.substr(text.size() - 9), "-40 ff ff");
    const std::vector<uint32_t> expected(table.begin(), table.end());
    EXPECT_EQ(board.GammaTable(), expected);
}

// The count 63 travels as "3F", followed by one "-value" per entry, and the text is padded to 1280
// bytes. The read request "read fc 8e 3F" goes out as a 16-byte datagram, and entries 0..15 come
// back unchanged.
TEST_F(Tables, ZoneTableRequests) {
    std::vector<int32_t> zeros(63, 0);
    ASSERT_EQ(QORA_Exposure_SetZoneTable(handle, zeros.data()), 0);
    std::string expected = "write fc 8e 3F ";
    for (int i = 0; i < 63; ++i) expected += "-0";
    auto got = board.Received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Text(), expected);
    EXPECT_EQ(got[0].bytes.size(), 1280u);

    std::vector<int32_t> table(63);
    for (int i = 0; i < 63; ++i) table[size_t(i)] = i % 16;
    ASSERT_EQ(QORA_Exposure_SetZoneTable(handle, table.data()), 0);
    EXPECT_EQ(board.ZoneTable(), std::vector<uint32_t>(table.begin(), table.end()));
    std::vector<int32_t> read(63, -1);
    board.ClearReceived();
    ASSERT_EQ(QORA_Exposure_GetZoneTable(handle, read.data()), 0);
    EXPECT_EQ(read, table);
    got = board.Received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Text(), "read fc 8e 3F");
    EXPECT_EQ(got[0].bytes.size(), 16u);
}

// The reply counts 0x3f entries but carries three. They are parsed as hex into 1, 2 and 15, the
// other 60 entries keep -1, and the call still succeeds.
TEST_F(Tables, ZoneTableReplyWithFewerValuesThanCounted) {
    FaultAt(1, Fault::Custom("read_result:             3f-1-2-f"));
    std::vector<int32_t> read(63, -1);
    ASSERT_EQ(QORA_Exposure_GetZoneTable(handle, read.data()), 0);
    std::vector<int32_t> expected(63, -1);
    expected[0] = 1;
    expected[1] = 2;
    expected[2] = 15;
    EXPECT_EQ(read, expected);
}

// The reply claims 0xff entries and carries 100. Filling stops at entry 62, so the guard at index
// 63 keeps -1.
TEST_F(Tables, ZoneTableReplyNeverFillsMoreThanTheTable) {
    std::string reply = "read_result:             ff";
    for (int i = 0; i < 100; ++i) reply += "-7";
    FaultAt(1, Fault::Custom(reply));
    std::vector<int32_t> read(64, -1);  // one guard entry past the table
    ASSERT_EQ(QORA_Exposure_GetZoneTable(handle, read.data()), 0);
    EXPECT_EQ(read[62], 7);
    EXPECT_EQ(read[63], -1);
}

}  // namespace
