// The three ways the parts of a player report back to the player object.
#pragma once

#include <cstdint>

#include "qx_player.h"

namespace plavex {

class CMediaBuffer;

class IPlayerTalkSink {
public:
    virtual ~IPlayerTalkSink() = default;
    // One encoded talk frame (data, length, 64-bit time stamp).
    virtual int32_t DeliverTalk(const CMediaBuffer* buffer) = 0;
};

class IPlayerStateSink {
public:
    virtual ~IPlayerStateSink() = default;
    // type: QX_PLAYER_StateType.
    virtual int32_t ReportState(int32_t type, int32_t value) = 0;
};

class IPlayerFrameSink {
public:
    virtual ~IPlayerFrameSink() = default;
    virtual int32_t DeliverFrame(QX_PLAYER_FrameInfo* frame, int32_t extra) = 0;
};

}  // namespace plavex
