// The UDP client ports of live streams. A stream's video receiver binds port
// p and its audio receiver p + 2 before the request is sent, and the request
// advertises exactly that p; the next stream tries p + 4.
#pragma once

#include <cstdint>

#include "live/live_types.h"

namespace strevo {

struct RtpReceiver;

// Binds both receivers to the local address local (the one the camera's
// connection runs on, so that no other interface reaches them; 0: any):
// 0, or LIVE_ERR_IO when no pair could be bound (nothing is kept then).
int BindUdpReceivers(uint32_t local, LiveClientFrameFn videoFn, LiveClientFrameFn audioFn,
                     void* owner, RtpReceiver** video, RtpReceiver** audio);
// The base the next stream tries first (0 before the first UDP stream).
uint16_t UdpClientPortBase();
// Called after every started UDP stream whose video port was p.
void AdvanceUdpClientPortBase(uint16_t videoPort);

}  // namespace strevo
