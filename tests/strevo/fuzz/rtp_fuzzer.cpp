// libFuzzer entry: RTP packets as the receivers take them: one per datagram,
// or framed on the TCP stream behind the "$" prefix or the camera's private
// 8-byte header, each handed to the callback of its medium. The first byte
// chooses the transport. A payload handed on must lie inside the packet.
#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

#include "memory_source.h"
#include "rtp/rtp_receiver.h"

namespace {

struct Packet {
    const uint8_t* begin;
    const uint8_t* end;
};

volatile uint32_t sink;

int Take(const uint8_t* payload, int32_t length, uint32_t, void* owner) {
    const Packet* packet = static_cast<const Packet*>(owner);
    if (length < 0 || payload < packet->begin || payload + length > packet->end) __builtin_trap();
    uint32_t sum = 0;
    for (int32_t i = 0; i < length; ++i) sum += payload[i];
    sink = sink + sum;
    return 0;
}

void HandOn(strevo::RtpReceiver& r, Packet& packet, const uint8_t* data, size_t length) {
    packet = {data, data + length};
    strevo::RtpReceiver_HandOn(&r, data, length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static strevo::RtpReceiver r;
    Packet packet{};
    r.VideoFn = r.AudioFn = r.DataFn = Take;
    r.Owner = &packet;
    const int mode = data[0] % 3;
    if (mode == 0) {
        // Datagrams: the lengths come from the end of the input.
        FuzzedDataProvider in(data + 1, size - 1);
        while (in.remaining_bytes() > 0) {
            const size_t length = in.ConsumeIntegralInRange<size_t>(0, 1500);
            const std::vector<uint8_t> datagram = in.ConsumeBytes<uint8_t>(length);
            HandOn(r, packet, datagram.data(), datagram.size());
        }
        return 0;
    }
    const int32_t framing =
        mode == 1 ? strevo::LIVE_FRAMING_INTERLEAVED : strevo::LIVE_FRAMING_PRIVATE;
    static std::vector<uint8_t> buffer(65536);
    strevofuzz::MemorySource source(data + 1, size - 1);
    size_t length = 0;
    while (strevo::ReadFramedPacket(source, framing, buffer.data(), buffer.size(), &length))
        HandOn(r, packet, buffer.data(), length);
    return 0;
}
