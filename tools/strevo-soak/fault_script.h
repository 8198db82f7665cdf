// The scripted faults of a soak run: in turn over the channels and over the
// kinds (a dropped connection, a camera restart, a silence, an unreadable
// play reply, a malformed packet), one at a time per channel, each followed
// until the channel has lost its link and plays again.
#pragma once

#include <cstdint>
#include <vector>

#include "camsim/camera_sim.h"
#include "soak_channel.h"

namespace soak {

enum class FaultKind { kDrop, kRestart, kSilence, kBadReply, kBadPacket };
const char* FaultName(FaultKind kind);

struct FaultRecord {
    int channel = 0;
    FaultKind kind = FaultKind::kDrop;
    uint64_t atMs = 0;
    bool expectLoss = true;
    int allowedRounds = 1;  // reconnect rounds the return may take
    uint64_t backAtMs = 0;  // when the camera could serve again
    bool detected = false;
    uint64_t detectMs = 0;  // from the fault to the link-loss event
    bool resumed = false;
    uint64_t resumeMs = 0;    // from the camera's return to playing again
    bool lostAnyway = false;  // a fault that should keep the link lost it
    bool done = false;
};

struct ScriptOptions {
    uint32_t everyMs = 4000;    // a new fault this often
    uint32_t restartMs = 5000;  // how long a restarted camera stays away
    uint32_t giveUpMs = 20000;  // a loss not seen by then is missed
    uint32_t resumeLimitMs = 60000;
};

class FaultScript {
public:
    FaultScript(std::vector<SoakChannel*> channels, std::vector<camsim::CameraSim*> cameras,
                ScriptOptions options);
    // Follows the running faults, and starts the next one when due unless
    // the run is winding down.
    void Tick(uint64_t nowMs, bool startNew = true);
    // Ends every silence still running and closes what is left open.
    void Finish();
    const std::vector<FaultRecord>& Records() const { return records_; }
    bool Busy() const;

private:
    void Start(uint64_t nowMs);
    void Follow(FaultRecord& record, uint64_t nowMs);
    void Close(FaultRecord& record);

    std::vector<SoakChannel*> channels_;
    std::vector<camsim::CameraSim*> cameras_;
    ScriptOptions options_;
    std::vector<FaultRecord> records_;
    std::vector<int> open_;  // per channel: index of its running record, or -1
    std::vector<int> lossesBefore_;
    std::vector<uint64_t> framesBefore_;
    uint64_t nextMs_ = 0;
    int started_ = 0;
};

}  // namespace soak
