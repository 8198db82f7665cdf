// Connecting a slot: one request, and on the supervisor thread the waiting
// rounds that repeat the request until the stream plays.
#include "qx_strkit.h"
#include "reconnect/reconnect_supervisor.h"

namespace panoctl {

bool ReconnectSupervisor::ConnectedNow(int32_t slot) {
    if (slots_[slot].connected.load() == 1) return true;
    int32_t state = QX_STRKIT_SESSION_DISCONNECTED;
    if (port_->GetState(slot, &state) != 0) return false;
    return state >= QX_STRKIT_SESSION_STOPPED && state <= QX_STRKIT_SESSION_AUDIO_PAUSED;
}

// A "busy" answer means the library's connect thread still runs: the slot
// is connecting, and the coming event says how it ends.
int32_t ReconnectSupervisor::RequestConnect(int32_t slot) {
    const int32_t result = port_->Connect(slot);
    const bool underWay = result == 0 || result == QX_STRKIT_ERR_BUSY;
    slots_[slot].connecting = underWay ? 1 : 0;
    return result == QX_STRKIT_ERR_BUSY ? 0 : result;
}

int32_t ReconnectSupervisor::Connect(int32_t slot) {
    if (!ValidSlot(slot)) return -1;
    slots_[slot].resume = kResumeNone;
    return ConnectSlot(slot, false);
}

int32_t ReconnectSupervisor::ConnectSlot(int32_t slot, bool waiting) {
    if (closing_.load()) return -1;
    if (ConnectedNow(slot)) return 0;
    Post(NoticeKind::kStatus, slot, int32_t(StatusText::kConnecting));
    int32_t result = RequestConnect(slot);
    if (waiting) {
        result = WaitRounds(slot, result);
        slots_[slot].waitForConnect = 0;
        if (result == -1 && closing_.load()) return -1;
    }
    if (result == 0) {
        Post(NoticeKind::kPaneDrawBegin, slot);
        return 0;
    }
    Post(NoticeKind::kStatus, slot, int32_t(StatusText::kDisconnect));
    return result;
}

// Every round looks at the slot's state, whatever the last request
// answered, and a new request goes out only while the slot is neither
// connected nor connecting: a repeated connect would tear down a stream that
// has just come up.
int32_t ReconnectSupervisor::WaitRounds(int32_t slot, int32_t result) {
    Slot& s = slots_[slot];
    for (int32_t round = 1; round <= timing_.rounds; ++round) {
        if (s.stop.Wait(0)) return closing_.load() ? -1 : result;
        if (WaitForConnection(slot)) {
            Post(NoticeKind::kStatus, slot, int32_t(StatusText::kConnected));
            return 0;
        }
        if (round % timing_.retryEvery == 0 && s.connecting.load() == 0 && !ConnectedNow(slot))
            result = RequestConnect(slot);
        s.stop.Wait(timing_.roundMs);
    }
    return result;
}

// One round's checks: several while a request is under way, else one.
bool ReconnectSupervisor::WaitForConnection(int32_t slot) {
    Slot& s = slots_[slot];
    const int32_t checks = s.connecting.load() != 0 ? timing_.checks : 1;
    for (int32_t check = 1; check <= checks; ++check) {
        if (s.stop.Wait(0)) return false;
        if (ConnectedNow(slot)) return true;
        if (check < checks) s.stop.Wait(timing_.checkMs);
    }
    return false;
}

}  // namespace panoctl
