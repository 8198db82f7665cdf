/*
 * Binds a live stream's RTP receiver pair, video on an even port p and audio on p + 2. A shared
 * atomic base says where the next stream starts. BindUdpReceivers tries that base first, then
 * falls back to system-picked ports up to kPairAttempts times. AdvanceUdpClientPortBase moves the
 * base four past a started stream's video port.
 */
#include "live/udp_ports.h"

#include <atomic>

#include "rtp/rtp_receiver.h"

namespace strevo {

namespace {

std::atomic<uint16_t> gPortBase{0};
// Ephemeral pairs tried before giving up; one fails only when p + 2 is taken.
constexpr int kPairAttempts = 32;

int BindPair(uint32_t local, uint16_t videoPort, LiveClientFrameFn videoFn,
             LiveClientFrameFn audioFn, void* owner, RtpReceiver** video, RtpReceiver** audio) {
    RtpReceiver* v = nullptr;
    // A videoPort of 0 lets the system pick the port.
    if (RtpReceiver_CreateUdp(&v, 0, {local, videoPort}, videoFn, owner) != 0) return LIVE_ERR_IO;
    // The request advertises p and p + 1 with p even: an odd port the
    // system picked moves up by one.
    if (v->ClientPort % 2 != 0) {
        // For example, a system-picked 50001 is rebound as 50002, and audio then takes 50004.
        const uint32_t even = uint32_t(v->ClientPort) + 1;
        RtpReceiver_Free(v);
        v = nullptr;
        // The pair is refused when its audio port would not fit in 16 bits.
        if (even + 2 > 0xFFFF ||
            RtpReceiver_CreateUdp(&v, 0, {local, uint16_t(even)}, videoFn, owner)) {
            return LIVE_ERR_IO;
        }
    }
    const uint32_t audioPort = uint32_t(v->ClientPort) + 2;
    RtpReceiver* a = nullptr;
    if (audioPort > 0xFFFF ||
        RtpReceiver_CreateUdp(&a, 1, {local, uint16_t(audioPort)}, audioFn, owner)) {
        // Video is released here so that a failed pair keeps nothing bound.
        RtpReceiver_Free(v);
        return LIVE_ERR_IO;
    }
    *video = v;
    *audio = a;
    return 0;
}

}  // namespace

int BindUdpReceivers(uint32_t local, LiveClientFrameFn videoFn, LiveClientFrameFn audioFn,
                     void* owner, RtpReceiver** video, RtpReceiver** audio) {
    uint16_t base = gPortBase.load();
    // The remembered base may already be taken; failure there falls through to system-picked
    // ports.
    if (base != 0 && BindPair(local, base, videoFn, audioFn, owner, video, audio) == 0) return 0;
    for (int i = 0; i < kPairAttempts; ++i) {
        if (BindPair(local, 0, videoFn, audioFn, owner, video, audio) == 0) return 0;
    }
    return LIVE_ERR_IO;
}

uint16_t UdpClientPortBase() {
    return gPortBase.load();
}

void AdvanceUdpClientPortBase(uint16_t videoPort) {
    uint32_t next = uint32_t(videoPort) + 4;
    // Video 65530 gives next 65534, whose audio would be 65536, so the base drops to 0 and the
    // next stream lets the system pick.
    gPortBase = next + 2 <= 0xFFFF ? uint16_t(next) : 0;
}

}  // namespace strevo
