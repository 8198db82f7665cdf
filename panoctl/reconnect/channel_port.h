// What the connection supervisor needs of the streaming side: the channel
// manager's connect, disconnect and state calls and the panel's recording
// restart. The panel hands an adapter over its channel manager; tests hand a
// stand-in with its own lock.
#pragma once

#include <cstdint>

namespace panoctl {

class ChannelPort {
public:
    virtual ~ChannelPort() = default;
    // 0 when the streaming library started its connect thread.
    virtual int32_t Connect(int32_t slot) = 0;
    virtual int32_t DisConnect(int32_t slot) = 0;
    // The stream session state (0..3 connected, 4 disconnected); non-zero
    // result when it cannot be read.
    virtual int32_t GetState(int32_t slot, int32_t* state) = 0;
    // Starts recording again under a new time-stamped name in the folder of
    // the recording that the link loss cut.
    virtual void ResumeRecording(int32_t slot) = 0;
};

}  // namespace panoctl
