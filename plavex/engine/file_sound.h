// The file engine paces video by the sound output's decoded-audio queue and
// hears the end of a file when it has drained. Without a sound output (no
// sound device) the engine uses the silent output below.
#pragma once

#include <cstdint>

#include "player_parts.h"

namespace plavex {

// The sound output of a player without a sound device: never plays, holds
// nothing, and so never makes the file engine wait for audio.
class SilentFileSound : public ISoundOutput {
public:
    int32_t SetFormat(const QX_PLAYER_AudioAttr*) override { return 0; }
    int32_t Start(int32_t) override { return 0; }
    int32_t Stop() override { return 0; }
    int32_t SetMute(int32_t) override { return 0; }
    int32_t Flush() override { return 0; }
    uint32_t QueuedRecords() const override { return 0; }
    bool IsPlaying() const override { return false; }
    int32_t SetThresholds(int32_t, int32_t) override { return 0; }
    int32_t GetPlayedTime(uint64_t* out) const override {
        if (out == nullptr) return QX_PLAYER_ERR_NULL_PTR;
        *out = 0;
        return 0;
    }
};

}  // namespace plavex
