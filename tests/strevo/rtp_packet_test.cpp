/*
 * Checks the RTP packet parser: the fixed 12-byte header, the CSRC list, the header extension and
 * the padding are peeled off to leave the payload, and the payload type and timestamp are read
 * from the header. Any packet whose declared lengths run past its end is refused. The table that
 * sorts payload types into video, audio, data or none is pinned down as well.
 */
#include "rtp/rtp_packet.h"

#include <gtest/gtest.h>

#include <vector>

namespace strevo {
namespace {

// Lays out the fixed header: first byte, payload type byte, sequence 1, timestamp 0x01020304 in
// big-endian order, then SSRC 9. Callers change the first byte to set the padding bit, the
// extension bit and the CSRC count.
std::vector<uint8_t> Header(uint8_t first, uint8_t pt = 96) {
    return {first, pt, 0, 1, 0x01, 0x02, 0x03, 0x04, 0, 0, 0, 9};
}

TEST(RtpPacket, PlainPacketGivesPayloadTypeTimeStampAndPayload) {
    // The marker bit (0x80) is set in the second byte, so a reported payload type of 102 shows
    // that the parser masks it off.
    std::vector<uint8_t> p = Header(0x80, 0x80 | 102);
    p.insert(p.end(), {1, 2, 3});
    RtpPacketView view;
    ASSERT_TRUE(ParseRtpPacket(p.data(), p.size(), &view));
    EXPECT_EQ(view.payloadType, 102);
    EXPECT_EQ(view.timeStamp, 0x01020304u);
    EXPECT_EQ(std::vector<uint8_t>(view.payload, view.payload + view.payloadLength),
              (std::vector<uint8_t>{1, 2, 3}));
}

TEST(RtpPacket, CsrcsExtensionAndPaddingAreStripped) {
    // First byte: padding bit 0x20, extension bit 0x10 and CSRC count 2. That gives 12 + 8 CSRC
    // bytes + 4 extension header bytes + 8 extension bytes before the payload.
    std::vector<uint8_t> p = Header(0x80 | 0x20 | 0x10 | 2);
    p.insert(p.end(), {0xA, 0xA, 0xA, 0xA, 0xB, 0xB, 0xB, 0xB});          // two CSRCs
    p.insert(p.end(), {0xBE, 0xDE, 0x00, 0x02, 1, 1, 1, 1, 2, 2, 2, 2});  // two-word extension
    p.insert(p.end(), {7, 8, 9});
    // The last padding byte counts itself, so 4 strips these four bytes and leaves exactly {7, 8,
    // 9}.
    p.insert(p.end(), {0, 0, 0, 4});  // four bytes of padding
    RtpPacketView view;
    ASSERT_TRUE(ParseRtpPacket(p.data(), p.size(), &view));
    EXPECT_EQ(std::vector<uint8_t>(view.payload, view.payload + view.payloadLength),
              (std::vector<uint8_t>{7, 8, 9}));
}

struct Malformed {
    const char* what;
    std::vector<uint8_t> packet;
};

TEST(RtpPacket, PacketsShorterThanTheirHeadersAreRefused) {
    // 0x8F declares 15 CSRCs (60 bytes), but nothing follows the 12-byte header.
    std::vector<uint8_t> csrcOverrun = Header(0x8F);
    std::vector<uint8_t> extensionOverrun = Header(0x90);
    // The extension length field reads 0x4000 words (65536 bytes) with nothing behind it.
    extensionOverrun.insert(extensionOverrun.end(), {0, 0, 0x40, 0});
    std::vector<uint8_t> extensionCut = Header(0x90);
    extensionCut.insert(extensionCut.end(), {0, 0});
    std::vector<uint8_t> paddingTooLarge = Header(0xA0);
    // Padding count 9 is more than the three bytes after the header.
    paddingTooLarge.insert(paddingTooLarge.end(), {1, 2, 9});
    std::vector<uint8_t> paddingZero = Header(0xA0);
    // A padding count of 0 is refused, even though it would fit.
    paddingZero.insert(paddingZero.end(), {1, 0});
    const Malformed cases[] = {
        {"empty", {}},
        {"eleven bytes", std::vector<uint8_t>(11, 0x80)},
        {"CSRC count past the end", csrcOverrun},
        {"extension length past the end", extensionOverrun},
        {"extension header cut", extensionCut},
        {"padding beyond the payload", paddingTooLarge},
        {"padding count 0", paddingZero},
    };
    for (const Malformed& c : cases) {
        RtpPacketView view;
        EXPECT_FALSE(ParseRtpPacket(c.packet.data(), c.packet.size(), &view)) << c.what;
    }
}

TEST(RtpPacket, PayloadTypesMapToMedia) {
    // The sets listed here are the whole of what is asserted. Only 100 maps to data, and 72, 1, 99
    // and 127 map to no medium.
    for (int pt : {96, 34, 31, 102, 103}) EXPECT_EQ(RtpKindOfPayloadType(pt), kRtpKindVideo) << pt;
    for (int pt : {97, 8, 0, 101, 98}) EXPECT_EQ(RtpKindOfPayloadType(pt), kRtpKindAudio) << pt;
    EXPECT_EQ(RtpKindOfPayloadType(100), kRtpKindData);
    for (int pt : {72, 1, 99, 127}) EXPECT_EQ(RtpKindOfPayloadType(pt), kRtpKindNone) << pt;
}

}  // namespace
}  // namespace strevo
