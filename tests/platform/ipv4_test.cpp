/*
 * Tests strict IPv4 parsing and formatting. ParseIpv4 accepts only four dot-separated decimal
 * octets, each 0 to 255 with at most three digits. It refuses whitespace, signs, hex, empty fields
 * and null arguments, and it leaves the output alone on failure. FormatIpv4 writes dotted decimal
 * that parses back to the same address.
 */
#include <gtest/gtest.h>

#include "platform/socket.h"
#include "test_support.h"

namespace {

struct ParseCase {
    const char* text;
    bool valid;
    uint32_t address;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class ParseIpv4Test : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseIpv4Test, ReadsOnlyFourDecimalOctets) {
    const ParseCase& c = GetParam();
    // This marker value must survive every failed parse unchanged.
    uint32_t address = 0xDEADBEEF;
    EXPECT_EQ(plat::ParseIpv4(c.text, &address), c.valid) << c.text;
    EXPECT_EQ(address, c.valid ? c.address : 0xDEADBEEF) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseIpv4Test,
    ::testing::Values(ParseCase{"127.0.0.1", true, plat::Ipv4(127, 0, 0, 1)},
                      ParseCase{"192.168.1.10", true, plat::Ipv4(192, 168, 1, 10)},
                      ParseCase{"0.0.0.0", true, 0},
                      ParseCase{"255.255.255.255", true, 0xFFFFFFFFu},
                      ParseCase{"010.001.000.009", true, plat::Ipv4(10, 1, 0, 9)},
                      ParseCase{"256.1.1.1", false, 0}, ParseCase{"1.1.1.999", false, 0},
                      ParseCase{"1.2.3.0255", false, 0}, ParseCase{"1.2.3", false, 0},
                      ParseCase{"1.2.3.4.5", false, 0}, ParseCase{"1..3.4", false, 0},
                      ParseCase{"1.2.3.4 ", false, 0}, ParseCase{" 1.2.3.4", false, 0},
                      ParseCase{"-1.2.3.4", false, 0}, ParseCase{"0x7f.0.0.1", false, 0},
                      ParseCase{"camera", false, 0}, ParseCase{"1.2.3.", false, 0},
                      ParseCase{"", false, 0}),
    [](const auto& info) { return qxtest::CaseName(info.index, info.param.text); });

TEST(Ipv4Test, NullArgumentsAreRefused) {
    uint32_t address = 0;
    EXPECT_FALSE(plat::ParseIpv4(nullptr, &address));
    EXPECT_FALSE(plat::ParseIpv4("1.2.3.4", nullptr));
}

TEST(Ipv4Test, FormatsDottedDecimalAndReadsBack) {
    // The round trip covers both extremes and the loopback address.
    for (uint32_t address : {0u, plat::kLoopback, plat::Ipv4(10, 20, 30, 40), 0xFFFFFFFFu}) {
        std::string text = plat::FormatIpv4(address);
        uint32_t back = 0;
        ASSERT_TRUE(plat::ParseIpv4(text.c_str(), &back)) << text;
        EXPECT_EQ(back, address);
    }
    EXPECT_EQ(plat::FormatIpv4(plat::Ipv4(192, 168, 0, 254)), "192.168.0.254");
}

}  // namespace
