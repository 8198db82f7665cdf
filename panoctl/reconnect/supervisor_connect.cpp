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

// The slot counts as connecting from before the call: the library's connect
// thread may raise its outcome (and clear the word) before the call
// returns, and a word set afterwards would then wait for an event that has
// already come. Any answer but 0 started nothing of this request, "busy"
// included (the library's own connect thread is ending or already raised its
// outcome), so the word is cleared again and a later round asks anew once
// the state shows the slot neither connected nor connecting.
int32_t ReconnectSupervisor::RequestConnect(int32_t slot, SlotActor who) {
    Slot& s = slots_[slot];
    int32_t generation = 0;
    {
        std::lock_guard<std::mutex> hold(s.lock);
        generation = ++s.generation;
        s.connecting = 1;
    }
    const int32_t result = port_->Connect(slot);
    Trace(slot, SlotStep::kRequest, result, who);
    if (result != 0) {
        std::lock_guard<std::mutex> hold(s.lock);
        if (s.generation.load() == generation) s.connecting = 0;
    }
    return result;
}

int32_t ReconnectSupervisor::Connect(int32_t slot) {
    if (!ValidSlot(slot)) return -1;
    slots_[slot].resume = kResumeNone;
    return ConnectSlot(slot, SlotActor::kUser);
}

// Only the supervisor's own connect (after a link loss) waits through the
// rounds; a user's or connect-all's request returns at once. "Busy" answers
// 0 to them: the library is connecting the slot already.
int32_t ReconnectSupervisor::ConnectSlot(int32_t slot, SlotActor who) {
    if (closing_.load()) return -1;
    if (ConnectedNow(slot)) return 0;
    Post(NoticeKind::kStatus, slot, int32_t(StatusText::kConnecting));
    int32_t result = RequestConnect(slot, who);
    if (result == QX_STRKIT_ERR_BUSY) result = 0;
    if (who == SlotActor::kSupervisor) {
        Trace(slot, SlotStep::kRoundsBegin, result, who);
        result = WaitRounds(slot, result);
        Trace(slot, SlotStep::kRoundsEnd, result, who);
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
            result = RequestConnect(slot, SlotActor::kSupervisor);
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
