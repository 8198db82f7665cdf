// What the file engine needs from the sound output beyond ISoundOutput: the
// decoded-audio queue that paces file video and decides when the end of a
// file has been heard. A sound output that offers it implements this
// interface next to ISoundOutput; without one (no sound device, or a sound
// output without it) the engine uses the silent output below.
#pragma once

#include <cstdint>

#include "player_parts.h"

namespace plavex {

class IFileSoundQueue {
public:
    virtual ~IFileSoundQueue() = default;
    // Decoded-audio records waiting to be played.
    virtual uint32_t QueuedRecords() = 0;
    // True while the device is playing, i.e. while queued records drain.
    virtual bool IsPlaying() = 0;
    // Records at or below `silence` play silence; at or above `drop` all
    // but the newest four are dropped.
    virtual int32_t SetThresholds(int32_t silence, int32_t drop) = 0;
    // Time stamp (100 ns) of the block played last.
    virtual int32_t GetPlayedTime(uint64_t* out) = 0;
};

// The sound output of a player without a sound device: never plays, holds
// nothing, and so never makes the file engine wait for audio.
class SilentFileSound : public ISoundOutput, public IFileSoundQueue {
public:
    int32_t SetFormat(const QX_PLAYER_AudioAttr*) override { return 0; }
    int32_t Start(int32_t) override { return 0; }
    int32_t Stop() override { return 0; }
    int32_t SetMute(int32_t) override { return 0; }
    int32_t Flush() override { return 0; }
    uint32_t QueuedRecords() override { return 0; }
    bool IsPlaying() override { return false; }
    int32_t SetThresholds(int32_t, int32_t) override { return 0; }
    int32_t GetPlayedTime(uint64_t* out) override {
        if (out == nullptr) return QX_PLAYER_ERR_NULL_PTR;
        *out = 0;
        return 0;
    }
};

}  // namespace plavex
