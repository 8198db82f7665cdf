/*
 * These tests cover the connection text: four two-digit hex octets for the address, four hex
 * digits for the port, and then the path as given. Encoding validates the port and the address,
 * and it leaves the output unchanged when it refuses. Decoding is lenient and reads only the first
 * twelve characters. Saving and loading go through a real file in the scratch directory.
 */
#include "tunora/connection_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/file.h"
#include "test_support.h"

namespace {

TEST(ConnectionFile, EncodesOctetsPortAndPath) {
    std::string content;
    ASSERT_EQ(tunora::EncodeConnection("1.2.3.4", "8000", "C:\\", &content),
              tunora::ConnectionError::kNone);
    EXPECT_EQ(content, "010203041f40C:\\");
    EXPECT_EQ(content.size(), 15u);
    ASSERT_EQ(tunora::EncodeConnection("192.168.1.255", "65535", "", &content),
              tunora::ConnectionError::kNone);
    EXPECT_EQ(content, "c0a801ffffff");
}

// The port goes into a field of four hex digits: anything that is not a
// whole number in 1..65535 is refused, and the content is left as it is.
TEST(ConnectionFile, RefusesPortsOutsideTheField) {
    const char* bad[] = {"", "0", "65536", "99999", "80a", "-1", " 80", "123456", "8000x"};
    for (const char* text : bad) {
        std::string content = "untouched";
        EXPECT_EQ(tunora::EncodeConnection("1.2.3.4", text, "C:\\", &content),
                  tunora::ConnectionError::kBadPort)
            << text;
        EXPECT_EQ(content, "untouched");
    }
    // The lowest port, 1, is accepted.
    uint32_t port = 0;
    EXPECT_TRUE(tunora::ParsePortText("1", &port));
    EXPECT_EQ(port, 1u);
}

TEST(ConnectionFile, RefusesBadAddresses) {
    std::string content;
    for (const char* text : {"", "1.2.3", "256.1.1.1", "a.b.c.d"}) {
        EXPECT_EQ(tunora::EncodeConnection(text, "8000", "", &content),
                  tunora::ConnectionError::kBadAddress)
            << text;
    }
}

// Each pair is read as hex up to its first non-hex character, and a missing or unreadable part
// reads 0. So "zz" gives 0, "1z" gives 1, and the three digits "1f4" give port 500. Upper case
// "7F" is read as well.
TEST(ConnectionFile, DecodesTheFirstTwelveCharacters) {
    struct Case {
        const char* content;
        const char* address;
        const char* portText;
        int32_t port;
    };
    const Case cases[] = {
        {"010203041f40C:\\", "1.2.3.4", "8000", 8000},
        {"0aff7f01", "10.255.127.1", "0", 0},       // short: missing port reads 0
        {"zz0203041f40", "0.2.3.4", "8000", 8000},  // a pair that is not hexadecimal
        {"", "0.0.0.0", "0", 0},
        {"7F0000011F41", "127.0.0.1", "8001", 8001},
        {"1z0203041f4", "1.2.3.4", "500", 500},  // digits up to the first other character
    };
    for (const Case& c : cases) {
        tunora::ConnectionSettings s = tunora::DecodeConnection(c.content);
        EXPECT_EQ(s.addressText, c.address) << c.content;
        EXPECT_EQ(s.portText, c.portText) << c.content;
        EXPECT_EQ(s.port, c.port) << c.content;
    }
}

TEST(ConnectionFile, SavesAndLoadsThroughAFile) {
    std::string path = qxtest::ScratchDir() + "/config.cfg";
    ASSERT_EQ(tunora::SaveConnectionFile(path, "127.0.0.9", "8000", "C:\\"),
              tunora::ConnectionError::kNone);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::ReadWholeFile(path, &bytes));
    // The saved text uses lower-case hex even though the address was typed in decimal.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "7f0000091f40C:\\");
    tunora::ConnectionSettings s;
    ASSERT_TRUE(tunora::LoadConnectionFile(path, &s));
    EXPECT_EQ(s.addressText, "127.0.0.9");
    EXPECT_EQ(s.port, 8000);
}

// When the directory is missing, saving reports kWriteFailed, and loading returns false and leaves
// the settings it was given untouched.
TEST(ConnectionFile, ReportsWhatCannotBeWrittenOrRead) {
    std::string missing = qxtest::ScratchDir() + "/no/such/dir/config.cfg";
    EXPECT_EQ(tunora::SaveConnectionFile(missing, "1.2.3.4", "8000", "C:\\"),
              tunora::ConnectionError::kWriteFailed);
    tunora::ConnectionSettings s;
    s.addressText = "kept";
    EXPECT_FALSE(tunora::LoadConnectionFile(missing, &s));
    EXPECT_EQ(s.addressText, "kept");
}

}  // namespace
