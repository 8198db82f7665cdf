// Reading replies: the value columns, the digit rule and malformed replies,
// first on the parser, then over the wire through QORA_SendCmd.
#include "reply_parse.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board_fixture.h"

namespace {

using tunolink::Reply;

Reply Of(const std::string& s) {
    return Reply{reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(ReplyParse, DigitValues) {
    const struct {
        char c;
        int value;
    } cases[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15},
                 {'g', 0}, {'G', 0}, {' ', 0},  {'\0', 0}, {'-', 0},  {'x', 0}};
    for (const auto& c : cases) EXPECT_EQ(tunolink::CmdHexDigitValue(c.c), c.value) << c.c;
}

TEST(ReplyParse, ByteAndDwordColumns) {
    const std::string pad25 = "read_result:             ";  // 25 characters
    const std::string pad24 = pad25.substr(0, 24);
    ASSERT_EQ(pad25.size(), 25u);
    const struct {
        std::string reply;
        int byteValue;
        uint32_t dword;
    } cases[] = {
        {pad25 + "5a", 0x5a, 0x05a00000},
        {pad25 + "FF", 0xff, 0x0ff00000},
        {pad25 + "5", 0x50, 0x05000000},  // the missing digit counts 0
        {pad25, 0, 0},                    // no digits at all
        {"read_result", 0, 0},            // exactly the prefix
        {pad25 + "zz", 0, 0},             // not hexadecimal
        {pad25 + "g7", 7, 0x00700000},
        {pad24 + "12345678", 0x23, 0x12345678},
        {pad24 + "deadBEEF", 0xea, 0xdeadbeef},
        {pad24 + "1234", 0x23, 0x12340000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tunolink::ReplyByteValue(Of(c.reply)), c.byteValue) << c.reply;
        EXPECT_EQ(tunolink::ReplyDwordValue(Of(c.reply)), c.dword) << c.reply;
    }
}

TEST(ReplyParse, Prefixes) {
    EXPECT_TRUE(Of("success").BeginsWith(tunolink::kSuccessPrefix));
    EXPECT_TRUE(Of("successful").BeginsWith(tunolink::kSuccessPrefix));
    EXPECT_FALSE(Of("succes").BeginsWith(tunolink::kSuccessPrefix));
    EXPECT_FALSE(Of("").BeginsWith(tunolink::kSuccessPrefix));
    EXPECT_FALSE(Of("Success").BeginsWith(tunolink::kSuccessPrefix));
    // A NUL inside the prefix columns is not the prefix.
    EXPECT_FALSE(Of(std::string("succ\0ss", 7)).BeginsWith(tunolink::kSuccessPrefix));
}

TEST(ReplyParse, ListReplies) {
    const std::string head = "read_result:             ";
    const struct {
        std::string reply;
        int capacity;
        std::vector<int32_t> expected;  // entries after parsing, from all -7
    } cases[] = {
        {head + "03-1-a-ff", 5, {1, 10, 255, -7, -7}},
        {head + "05-1-2", 5, {1, 2, -7, -7, -7}},      // more counted than present
        {head + "00-1-2", 5, {-7, -7, -7, -7, -7}},    // count 0 stores nothing
        {head + "03-1-2-3-4", 2, {1, 2, -7, -7, -7}},  // capacity bounds the stores
        {head + "02- 5-0x1f", 3, {5, 31, -7}},         // what "%x" skips and accepts
        {head + "02-zz-4", 3, {-7, 4, -7}},            // no number: entry kept
        {head + "02--5", 3, {-5, 5, -7}},              // the search goes on after each "-"
        {head + "03-", 3, {-7, -7, -7}},               // separator at the very end
    };
    for (const auto& c : cases) {
        std::vector<int32_t> values(c.expected.size(), -7);
        tunolink::ReplyListValues(Of(c.reply), values.data(), c.capacity);
        EXPECT_EQ(values, c.expected) << c.reply;
    }
}

TEST(ReplyParse, ListScanStopsAtReceivedLength) {
    // A full-size reply whose last byte is a separator and which has no NUL:
    // neither the search nor the number scan may look past it.
    std::vector<uint8_t> bytes(1280, 'f');
    const char head[] = "read_result:             ff";
    std::memcpy(bytes.data(), head, sizeof head - 1);
    bytes[1270] = '-';
    bytes.back() = '-';
    const Reply reply{bytes.data(), bytes.size()};
    std::vector<int32_t> values(255, -7);
    EXPECT_EQ(tunolink::ReplyListValues(reply, values.data(), 255), 2);
    EXPECT_EQ(values[0], int32_t(0xffffffff));  // eight f digits
    EXPECT_EQ(values[1], -7);
}

// The same rules over the wire: the board answers each request with exactly
// the reply of the case.
class SendCmdReplies : public tltest::BoardTest {};

TEST_F(SendCmdReplies, TableOfReplies) {
    const std::string pad25 = "read_result:             ";
    const struct {
        const char* request;
        std::string reply;
        int32_t expected;
    } cases[] = {
        {"write 38 8e 0", "success", 0},
        {"write 38 8e 0", "successfully done", 0},
        {"write 38 8e 0", "succes", -6},
        {"write 38 8e 0", "read_result", -6},
        {"write 38 8e 0", "", -6},
        {"write 38 8e 0", "failure", -6},
        {"read 38 0", pad25 + "7e", 0x7e},
        {"read 38 0", pad25 + "7", 0x70},
        {"read 38 0", "read_result", 0},
        {"read 38 0", pad25 + "xy", 0},
        {"read 38 0", "success", -5},
        {"read 38 0", "read_resul", -5},
        {"read 38 0", "", -5},
        {"read 38 0", std::string(51, 'r'), -3},  // larger than the reply buffer
        {"hello", pad25 + "01", 1},               // anything but "write" reads
    };
    for (const auto& c : cases) {
        FaultAt(1, boardsim::Fault::Custom(c.reply));
        EXPECT_EQ(QORA_SendCmd(handle, c.request, 14), c.expected)
            << c.request << " <- " << c.reply;
    }
}

}  // namespace
