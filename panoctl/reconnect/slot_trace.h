// What the connection supervisor can tell an onlooker about each slot as it
// happens: every connect request and its answer, every outcome the streaming
// library raised, every change of the connected word with the thread that
// made it, and the end of the slot's thread. Nothing is told unless a sink
// was handed over (tests do, to see the order of a reconnect), so the
// control itself pays nothing.
#pragma once

#include <cstdint>
#include <functional>

namespace panoctl {

enum class SlotStep {
    kRequest,        // value = the library's answer to a connect (busy included)
    kPlaying,        // the stream plays
    kConnectFailed,  // value = the event (connect or authentication failed)
    kDisconnected,   // value = the generation the notice carries
    kLinkLost,
    kRoundsBegin,
    kRoundsEnd,      // value = 0 connected, else the last answer
    kConnectedWord,  // value = the new word
    kStaleNotice,    // value = the generation of a disconnect notice a newer connect overtook
    kThreadLeft,     // the slot's thread has left its loop (closing) and runs nothing more
};

enum class SlotActor { kStream, kSupervisor, kConnectAll, kUser, kWindow };

using SlotTraceFn = std::function<void(int32_t slot, SlotStep step, int32_t value, SlotActor who)>;

}  // namespace panoctl
