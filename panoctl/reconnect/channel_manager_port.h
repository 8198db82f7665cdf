// The supervisor's way to the streaming side in the control: the channel
// manager's calls, and the panel's own recording restart.
#pragma once

#include <functional>

#include "channels/channel_manager.h"
#include "reconnect/channel_port.h"

namespace panoctl {

class ChannelManagerPort : public ChannelPort {
public:
    using ResumeFn = std::function<void(int32_t slot)>;
    ChannelManagerPort(ChannelManager* manager, ResumeFn resume)
        : manager_(manager), resume_(std::move(resume)) {}

    int32_t Connect(int32_t slot) override { return manager_->Connect(slot); }
    int32_t DisConnect(int32_t slot) override { return manager_->DisConnect(slot); }
    int32_t GetState(int32_t slot, int32_t* state) override {
        return manager_->GetState(slot, 0, state);
    }
    void ResumeRecording(int32_t slot) override {
        if (resume_) resume_(slot);
    }

private:
    ChannelManager* manager_;
    ResumeFn resume_;
};

}  // namespace panoctl
