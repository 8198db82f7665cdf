#include "rtp/read_ahead_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "rtp/rtp_receiver.h"

namespace strevo {
namespace {

// The connection as a byte string that arrives at most `piece` bytes per
// receive; it counts the receives, each of which costs a wait and a system
// call on a real connection.
class CountingSource final : public ByteSource {
public:
    CountingSource(std::vector<uint8_t> bytes, size_t piece)
        : bytes_(std::move(bytes)), piece_(piece) {}
    int Recv(void* buffer, size_t capacity, uint32_t) override {
        ++receives;
        const size_t n = std::min({capacity, piece_, bytes_.size() - at_});
        if (n > 0) std::memcpy(buffer, bytes_.data() + at_, n);
        at_ += n;
        return int(n);  // 0 once everything is read: the peer closed
    }
    int RecvExact(void* buffer, size_t length, uint32_t timeoutMs) override {
        auto* bytes = static_cast<uint8_t*>(buffer);
        for (size_t done = 0; done < length;) {
            const int got = Recv(bytes + done, length - done, timeoutMs);
            if (got <= 0) return got;
            done += size_t(got);
        }
        return int(length);
    }
    int receives = 0;

private:
    std::vector<uint8_t> bytes_;
    size_t piece_;
    size_t at_ = 0;
};

std::vector<std::vector<uint8_t>> Packets(int count) {
    std::vector<std::vector<uint8_t>> packets;
    for (int i = 0; i < count; ++i) {
        std::vector<uint8_t> p(size_t(12 + (i * 977) % 1400));
        for (size_t k = 0; k < p.size(); ++k) p[k] = uint8_t(i * 31 + k);
        packets.push_back(std::move(p));
    }
    return packets;
}

std::vector<uint8_t> Interleaved(const std::vector<std::vector<uint8_t>>& packets) {
    std::vector<uint8_t> wire;
    for (const auto& p : packets) {
        wire.insert(wire.end(), {'$', 0, uint8_t(p.size() >> 8), uint8_t(p.size())});
        wire.insert(wire.end(), p.begin(), p.end());
    }
    return wire;
}

struct Case {
    size_t piece;      // bytes the connection hands over per receive
    size_t store;      // the read-ahead store
    int mostReceives;  // for 200 packets
};

// 200 packets of about 140 kB: read-ahead takes them in with a receive per
// store's worth (or per piece that arrived), where reading each packet's
// prefix and body on its own took 400 receives.
TEST(ReadAheadSource, FramedPacketsComeWholeAndInOrderWithFewReceives) {
    const auto packets = Packets(200);
    const std::vector<uint8_t> wire = Interleaved(packets);
    for (const Case& c :
         {Case{1u << 20, kReadAheadBytes, 2}, Case{65536, kReadAheadBytes, 4},
          Case{1u << 20, 4096, 40}, Case{1000, 1u << 20, 143}, Case{1, 64, int(wire.size()) + 1}}) {
        SCOPED_TRACE(testing::Message() << "piece " << c.piece << " store " << c.store);
        CountingSource lower(wire, c.piece);
        ReadAheadSource ahead(lower, c.store);
        std::vector<uint8_t> buffer(2000);
        for (const auto& p : packets) {
            size_t length = 0;
            ASSERT_TRUE(ReadFramedPacket(ahead, LIVE_FRAMING_INTERLEAVED, buffer.data(),
                                         buffer.size(), &length));
            ASSERT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + long(length)), p);
        }
        EXPECT_EQ(ahead.Buffered(), 0u);
        EXPECT_LE(lower.receives, c.mostReceives);
        size_t length = 0;
        EXPECT_FALSE(ReadFramedPacket(ahead, LIVE_FRAMING_INTERLEAVED, buffer.data(), buffer.size(),
                                      &length));  // the peer closed
    }
}

// A body at least as large as the store is read straight into the caller's
// buffer; what was read ahead before it comes first.
TEST(ReadAheadSource, LargeReadsBypassTheStoreAfterWhatItHolds) {
    std::vector<uint8_t> wire(10000);
    for (size_t i = 0; i < wire.size(); ++i) wire[i] = uint8_t(i * 7);
    CountingSource lower(wire, 1u << 20);
    ReadAheadSource ahead(lower, 1000);
    uint8_t head[4];
    ASSERT_EQ(ahead.RecvExact(head, 4, 100), 4);
    EXPECT_EQ(ahead.Buffered(), 996u);
    std::vector<uint8_t> body(9996);
    ASSERT_EQ(ahead.RecvExact(body.data(), body.size(), 100), 9996);
    EXPECT_TRUE(std::equal(body.begin(), body.end(), wire.begin() + 4));
    EXPECT_EQ(lower.receives, 2);
}

}  // namespace
}  // namespace strevo
