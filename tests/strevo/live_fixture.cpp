/*
 * Gives the live client tests a simulated camera's options and stream URL, and a Recorder that
 * owns one live client session and collects what its callbacks deliver. The static callbacks get
 * the Recorder back from the owner pointer handed to the client at creation, append under a single
 * mutex to the per-kind packet lists or the status list, and wake one condition variable. The Wait
 * methods block on that variable with a deadline, so a test sees a callback made on the client's
 * own thread. The socket layer is started before the session is created and stopped only after it
 * is destroyed. ExpectDeliveredInOrder then matches the recorded packets against what the camera
 * reports as sent.
 */
#include "live_fixture.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/socket.h"
#include "test_support.h"

namespace strevotest {

std::string StreamFile() {
    return qxtest::BinaryPath("tests/strevo/camsim_stream.264");
}

camsim::Options CameraOptions() {
    camsim::Options options;
    options.streamFile = StreamFile();
    options.packetIntervalMs = 1;
    return options;
}

camsim::Options SilentCameraOptions(int packets) {
    camsim::Options options = CameraOptions();
    options.fault = camsim::Fault::kSilence;
    // The silence fault sets in once the camera has sent this many packets.
    options.faultAfter = packets;
    return options;
}

std::string StreamUrl(const camsim::CameraSim& camera, const char* transport, int channel) {
    return "http://127.0.0.1:" + std::to_string(camera.Port()) + "/" + std::to_string(channel) +
           "?trans=" + transport + "&username=admin&password=secret";
}

Recorder::Recorder() {
    // The socket layer must be up before the client is created; the destructor undoes both steps
    // in reverse order.
    plat::SocketLayerStart();
    // this is the owner pointer that every static callback below casts back to a Recorder.
    strevo::LiveClient_Create(this, &session);
    strevo::LiveClient_SetStatusCallback(session, OnStatus);
    strevo::LiveClient_SetSilenceTimeout(session, kShortSilenceMs);
}

Recorder::~Recorder() {
    strevo::LiveClient_Destroy(session);
    plat::SocketLayerStop();
}

int Recorder::Start(const std::string& url, int32_t mask) {
    // The description filled into out is dropped; tests read the one that OnMediaInfo stored.
    strevo::LiveMediaInfo out;
    return strevo::LiveClient_Start(session, url.c_str(), mask, OnVideo, OnAudio, OnData,
                                    OnMediaInfo, &out);
}

// kind indexes packets_: 0 video, 1 audio, 2 data, the only values the callbacks pass. The bytes
// are copied, so p need not outlive the callback.
void Recorder::Add(int kind, const uint8_t* p, int32_t n, uint32_t ts) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        packets_[kind].push_back({kind, ts, std::vector<uint8_t>(p, p + n)});
    }
    // Waiters are woken after the guard is released, so they can take the mutex at once.
    changed_.notify_all();
}

int Recorder::OnVideo(const uint8_t* p, int32_t n, uint32_t ts, void* owner) {
    static_cast<Recorder*>(owner)->Add(0, p, n, ts);
    return 0;
}
int Recorder::OnAudio(const uint8_t* p, int32_t n, uint32_t ts, void* owner) {
    static_cast<Recorder*>(owner)->Add(1, p, n, ts);
    return 0;
}
int Recorder::OnData(const uint8_t* p, int32_t n, uint32_t ts, void* owner) {
    static_cast<Recorder*>(owner)->Add(2, p, n, ts);
    return 0;
}

int Recorder::OnStatus(void* owner, int32_t status) {
    auto* self = static_cast<Recorder*>(owner);
    {
        std::lock_guard<std::mutex> guard(self->lock_);
        self->statuses_.push_back(status);
    }
    self->changed_.notify_all();
    return 0;
}

// Unlike the other callbacks this one wakes no waiter, so media info is read only after Start has
// returned.
int Recorder::OnMediaInfo(strevo::LiveMediaInfo info, void* owner) {
    auto* self = static_cast<Recorder*>(owner);
    std::lock_guard<std::mutex> guard(self->lock_);
    self->info_ = info;
    ++self->mediaInfoCalls_;
    return 0;
}

// The copy lets a test inspect packets while callbacks keep appending.
std::vector<Packet> Recorder::Packets(int kind) {
    std::lock_guard<std::mutex> guard(lock_);
    return packets_[kind];
}

std::vector<int32_t> Recorder::Statuses() {
    std::lock_guard<std::mutex> guard(lock_);
    return statuses_;
}

strevo::LiveMediaInfo Recorder::MediaInfo() {
    std::lock_guard<std::mutex> guard(lock_);
    return info_;
}

int Recorder::MediaInfoCalls() {
    std::lock_guard<std::mutex> guard(lock_);
    return mediaInfoCalls_;
}

// The predicate is checked before any waiting, so packets already recorded count; false means
// fewer than count had arrived by the deadline.
bool Recorder::WaitForPackets(int kind, size_t count, uint32_t timeoutMs) {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                             [&] { return packets_[kind].size() >= count; });
}

// statuses_ is never cleared, so this counts over the whole history: count 2 waits for the second
// time status occurs.
bool Recorder::WaitForStatus(int32_t status, uint32_t timeoutMs, size_t count) {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] {
        size_t seen = 0;
        for (int32_t s : statuses_) {
            if (s == status) ++seen;
        }
        return seen >= count;
    });
}

// Walks both lists with one cursor into sent. Trace with sent A B C and received A C: without
// loss, C is compared with B and the check fails; with loss, the cursor skips B and matches C. An
// empty received list passes. A received list longer than sent fails the bound check. The ASSERTs
// leave only this function.
void ExpectDeliveredInOrder(const std::vector<Packet>& received,
                            const std::vector<camsim::SentPacket>& sent, bool allowLoss) {
    auto same = [](const Packet& r, const camsim::SentPacket& s) {
        return r.payload == s.payload && r.timeStamp == s.timeStamp;
    };
    size_t at = 0;
    for (size_t i = 0; i < received.size(); ++i) {
        while (allowLoss && at < sent.size() && !same(received[i], sent[at])) ++at;
        ASSERT_LT(at, sent.size()) << "packet " << i << " was never sent (or out of order)";
        ASSERT_TRUE(same(received[i], sent[at])) << "packet " << i;
        ++at;
    }
}

}  // namespace strevotest
