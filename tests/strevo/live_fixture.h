// What the live client tests share: the camera's stream file, a recorder of
// the client's callbacks, and bounded waits.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "camsim/camera_sim.h"
#include "live/live_client.h"

namespace strevotest {

// Long enough for any event of a healthy loopback stream.
constexpr uint32_t kEventWaitMs = 10000;
// The silence limit the stream tests run with.
constexpr uint32_t kShortSilenceMs = 300;

std::string StreamFile();
camsim::Options CameraOptions();
// The same camera falling silent after its first packets (connections stay).
camsim::Options SilentCameraOptions(int packets);
std::string StreamUrl(const camsim::CameraSim& camera, const char* transport, int channel = 11);

struct Packet {
    int kind;
    uint32_t timeStamp;
    std::vector<uint8_t> payload;
};

// Owner of a live client session in tests: records packets and statuses.
class Recorder {
public:
    Recorder();
    ~Recorder();
    strevo::LiveClientSession* session = nullptr;

    int Start(const std::string& url, int32_t mask = 7);
    std::vector<Packet> Packets(int kind);
    std::vector<int32_t> Statuses();
    strevo::LiveMediaInfo MediaInfo();
    bool WaitForPackets(int kind, size_t count, uint32_t timeoutMs = kEventWaitMs);
    bool WaitForStatus(int32_t status, uint32_t timeoutMs = kEventWaitMs, size_t count = 1);
    int MediaInfoCalls();

private:
    static int OnVideo(const uint8_t* p, int32_t n, uint32_t ts, void* owner);
    static int OnAudio(const uint8_t* p, int32_t n, uint32_t ts, void* owner);
    static int OnData(const uint8_t* p, int32_t n, uint32_t ts, void* owner);
    static int OnStatus(void* owner, int32_t status);
    static int OnMediaInfo(strevo::LiveMediaInfo info, void* owner);
    void Add(int kind, const uint8_t* p, int32_t n, uint32_t ts);

    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Packet> packets_[3];
    std::vector<int32_t> statuses_;
    strevo::LiveMediaInfo info_;
    int mediaInfoCalls_ = 0;
};

// Every received packet is the next sent one, payload and time stamp.
// With allowLoss (UDP) sent packets may be missing in between, but what
// arrives keeps its order.
void ExpectDeliveredInOrder(const std::vector<Packet>& received,
                            const std::vector<camsim::SentPacket>& sent, bool allowLoss);

}  // namespace strevotest
