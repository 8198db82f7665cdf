// The camera CGI client of a streaming handle: reads and writes detection
// regions, favoured-encoding and video-cut areas and the picture settings.
// Writes run on the caller's thread; reads run on the client's one worker
// thread and end with the CGI-done event.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "camera/camera_request.h"
#include "camera/request_worker.h"
#include "context/stream_parts.h"

namespace strevo {

class DetectCgiClient : public CgiPart {
public:
    explicit DetectCgiClient(StreamSdkContext* owner) : owner_(owner) {}
    ~DetectCgiClient() override;

    int32_t SetAddress(const CameraAddress& address) override;
    int32_t ReadDetectAttr(int32_t kind, QX_STRKIT_DetectAttr* records, int32_t* count) override;
    int32_t WriteDetectAttr(int32_t kind, const QX_STRKIT_DetectAttr* records,
                            int32_t count) override;
    int32_t WriteDisplayAttr(int32_t kind, const QX_STRKIT_DetectAttr* settings) override;
    void SetTimeouts(const CameraTimeouts& timeouts);

private:
    struct Target {
        std::string host;
        uint16_t port = 80;
        int32_t channel = 0;
        bool set = false;
        CameraTimeouts timeouts;
    };
    Target Snapshot();
    int32_t Exchange(const Target& target, const std::string& path, std::string* body);
    void RunRead(int32_t kind, QX_STRKIT_DetectAttr* records, int32_t* count);

    StreamSdkContext* owner_;
    std::mutex lock_;  // the address and the time-outs
    Target target_;
    RequestWorker worker_;
};

}  // namespace strevo
