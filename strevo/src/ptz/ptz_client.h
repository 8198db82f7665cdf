// The PTZ and preset client of a streaming handle: steps, scans, stop,
// home, presets, each one CGI request on the caller's thread, and the
// preset list, read on the client's worker thread and handed over with the
// preset-list event.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "camera/camera_request.h"
#include "camera/request_worker.h"
#include "context/stream_parts.h"

namespace strevo {

class PtzCgiClient : public PtzPart {
public:
    explicit PtzCgiClient(StreamSdkContext* owner) : owner_(owner) {}
    ~PtzCgiClient() override;

    int32_t SetAddress(const CameraAddress& address) override;
    int32_t ReadPresetList() override;
    int32_t GotoPreset(int32_t number) override;
    int32_t SetPreset(const QX_STRKIT_PresetPoint* preset) override;
    int32_t Cruise(int32_t mode) override;
    int32_t Step(int32_t direction) override;
    int32_t StopMove() override;
    int32_t Home() override;
    void SetTimeouts(const CameraTimeouts& timeouts);

private:
    struct Target {
        std::string host;
        uint16_t port = 80;
        bool set = false;
        CameraTimeouts timeouts;
    };
    Target Snapshot();
    int32_t Command(const std::string& path);
    void RunListRead();

    StreamSdkContext* owner_;
    std::mutex lock_;
    Target target_;
    RequestWorker worker_;
};

}  // namespace strevo
