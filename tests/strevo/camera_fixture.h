// What the camera-command and talk tests share: a streaming handle
// connected to the simulated camera, and a recorder of its events with a
// copy of the records they carry.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "camsim/camera_sim.h"
#include "context/stream_context.h"
#include "qx_strkit.h"

namespace strevotest {

struct SeenEvent {
    int32_t code = 0;
    int32_t length = 0;
    std::vector<uint8_t> data;  // the preset records of event 20
};

class CameraCommandTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the camera and connects the handle to it (stream URL channel).
    void Connect(camsim::Options options, int channel = 11);
    strevo::StreamSdkContext& Context() {
        return *reinterpret_cast<strevo::StreamSdkContext*>(handle);
    }
    // The request texts of the camera from index on.
    std::vector<std::string> RequestsFrom(size_t index) const;
    size_t RequestCount() const { return camera->Requests().size(); }
    bool WaitForEvent(int32_t code, size_t count = 1, uint32_t timeoutMs = 10000);
    std::vector<SeenEvent> Events(int32_t code);
    // The request the library sends for target (path and parameters).
    std::string Expected(const std::string& target) const;

    // Runs inside the event callback, once, for the next event of its code.
    void OnNextEvent(int32_t code, std::function<void()> action);

    QX_STRKIT_Handle handle = nullptr;
    std::unique_ptr<camsim::CameraSim> camera;

private:
    static int QX_STDCALL OnEvent(int32_t channel, int32_t event, void* data, int32_t length,
                                  void* user);
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<SeenEvent> events_;
    int32_t actionCode_ = -1;
    std::function<void()> action_;
};

}  // namespace strevotest
