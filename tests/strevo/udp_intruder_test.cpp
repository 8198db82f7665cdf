// A live UDP view over the real player library, decoding and recording a
// 640x360 camera, while other senders aim the RTP packets of a 320x240
// stream at its video port: another loopback host, and another port of the
// camera's own address once the camera's first datagrams have arrived.
// Nothing of theirs is decoded or recorded, every datagram of theirs is
// counted, and the camera's pictures go on.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "adapter/stream_adapter.h"
#include "annexb_source.h"
#include "camsim/camera_sim.h"
#include "context/stream_context.h"
#include "live_fixture.h"
#include "platform/socket.h"
#include "qx_player.h"
#include "qx_strkit.h"
#include "rtp_writer.h"
#include "test_support.h"
#ifndef _WIN32
#include "probe_packets.h"
#endif

namespace {

using strevotest::kEventWaitMs;
// Payload bytes per packet, the camera's own.
constexpr size_t kMaxPayload = 1400;
// Packets each intruder sends: more than the other stream's first pictures
// (parameter sets, a key picture and those after it).
constexpr uint32_t kPacketsPerIntruder = 120;
// Sent in bursts the receiver drains before the next, so that no datagram
// is lost in a full socket buffer and the count can be exact.
constexpr uint32_t kBurst = 8;

// What the player decoded: picture sizes, in order.
class Pictures {
public:
    static int QX_STDCALL OnPicture(QX_PLAYER_Handle, QX_PLAYER_FrameInfo* frame, void* user, int) {
        auto* self = static_cast<Pictures*>(user);
        {
            std::lock_guard<std::mutex> guard(self->lock_);
            self->sizes_.emplace_back(frame->Width, frame->Height);
        }
        self->changed_.notify_all();
        return 0;
    }
    bool WaitFor(size_t count) {
        std::unique_lock<std::mutex> guard(lock_);
        return changed_.wait_for(guard, std::chrono::milliseconds(kEventWaitMs),
                                 [&] { return sizes_.size() >= count; });
    }
    std::vector<std::pair<int32_t, int32_t>> Sizes() {
        std::lock_guard<std::mutex> guard(lock_);
        return sizes_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::pair<int32_t, int32_t>> sizes_;
};

struct Events {
    std::mutex lock;
    std::condition_variable changed;
    bool playing = false;
    static int QX_STDCALL OnEvent(int32_t, int32_t event, void*, int32_t, void* user) {
        auto* self = static_cast<Events*>(user);
        if (event != QX_STRKIT_EVENT_PLAYING) return 0;
        {
            std::lock_guard<std::mutex> guard(self->lock);
            self->playing = true;
        }
        self->changed.notify_all();
        return 0;
    }
    bool WaitPlaying() {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::milliseconds(kEventWaitMs),
                                [&] { return playing; });
    }
};

std::string StreamOf(const char* size) {
    return qxtest::BinaryPath(std::string("tests/strevo/stream_") + size + ".264");
}

// The recording's name as the library takes it: natively on drive T:,
// which names the folder given.
std::string RecordingName(const std::string& folder) {
#ifndef _WIN32
    setenv("QX_DRIVE_T", folder.c_str(), 1);
    return "T:\\intruded.avi";
#else
    return folder + "\\intruded.avi";
#endif
}

// Where a Windows run leaves the recording for the build machine's check.
std::string KeptRecording() {
    return qxtest::BinaryPath("tests/strevo/intruded/intruded.avi");
}

// Every frame ffprobe decodes from the recording is the camera's, and the
// camera's frames are there. Under Wine the recording is kept for the check
// on the build machine that follows the test program.
void ExpectOnlyTheCamerasFrames(const std::string& folder) {
    // The library files a recording under the camera's address and channel.
    std::string path;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().filename() == "intruded.avi") path = entry.path().string();
    }
    ASSERT_FALSE(path.empty()) << "no recording in " << folder;
#ifndef _WIN32
    std::istringstream lines(
        mp4test::Probe(QX_FFPROBE, "-select_streams v:0 -show_entries frame=width,height", path));
    size_t frames = 0, foreign = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("width=", 0) != 0) continue;
        ++frames;
        foreign += line != "width=640|height=360";
    }
    EXPECT_GE(frames, 25u);
    EXPECT_EQ(foreign, 0u) << "of " << frames << " recorded frames";
#else
    std::filesystem::create_directories(std::filesystem::path(KeptRecording()).parent_path());
    std::filesystem::copy_file(path, KeptRecording());
#endif
}

// The video port the play request advertised.
uint16_t VideoPort(const camsim::CameraSim& camera) {
    const std::vector<std::string> requests = camera.Requests();
    for (const std::string& request : requests) {
        const size_t at = request.find("client_port=");
        if (at != std::string::npos) return uint16_t(std::stoi(request.substr(at + 12)));
    }
    return 0;
}

// The other stream's packets as a camera would put them on the wire.
std::vector<std::vector<uint8_t>> IntruderPackets(uint32_t count) {
    camsim::AnnexBSource source;
    if (!source.Load(StreamOf("320x240"), kMaxPayload)) return {};
    std::vector<std::vector<uint8_t>> packets;
    camsim::RtpFields fields;
    fields.ssrc = 0x0BAD5EED;
    for (uint32_t i = 0; i < count; ++i) {
        const std::vector<uint8_t>& payload = source.Next(25, &fields.timeStamp);
        fields.sequence = uint16_t(i);
        packets.push_back(camsim::MakeRtpPacket(fields, payload.data(), payload.size()));
    }
    return packets;
}

class UdpIntruders : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SocketLayerStart();
        std::filesystem::remove(KeptRecording());  // none from an earlier run
        camsim::Options options = strevotest::CameraOptions();
        options.streamFile = StreamOf("640x360");
        options.width = 640;
        options.height = 360;
        camera = std::make_unique<camsim::CameraSim>(options);
        ASSERT_TRUE(camera->Start());
        ASSERT_EQ(QX_STRKIT_Initialize(&handle), 0);
        ASSERT_EQ(QX_STRKIT_SetEventCallBack(handle, 1, Events::OnEvent, &events), 0);
        QX_PLAYER_Handle player = nullptr;
        ASSERT_EQ(QX_STRKIT_GetPlayerHandle(handle, &player), 0);
        ASSERT_EQ(QX_PLAYER_SetDecCallBack(player, Pictures::OnPicture, &pictures), 0);
    }
    void TearDown() override {
        if (handle != nullptr) {
            EXPECT_EQ(QX_STRKIT_Uninitialize(handle), 0);
        }
        camera.reset();
        plat::SocketLayerStop();
    }
    uint32_t Foreign() {
        auto* context = reinterpret_cast<strevo::StreamSdkContext*>(handle);
        return context->Part<strevo::StreamAdapter>(strevo::kPartAdapter)->ForeignDatagrams();
    }
    // Sends every packet from each sender to the port, a burst at a time,
    // each burst counted before the next goes (all of it within one bounded
    // wait: a receiver that counts nothing does not multiply it).
    void Inject(const std::vector<plat::UdpSocket*>& senders, uint16_t port) {
        const std::vector<std::vector<uint8_t>> packets = IntruderPackets(kPacketsPerIntruder);
        ASSERT_EQ(packets.size(), kPacketsPerIntruder);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEventWaitMs);
        uint32_t sent = 0;
        for (size_t first = 0; first < packets.size(); first += kBurst) {
            for (size_t i = first; i < first + kBurst && i < packets.size(); ++i) {
                for (plat::UdpSocket* from : senders) {
                    const std::vector<uint8_t>& p = packets[i];
                    ASSERT_EQ(from->SendTo(p.data(), p.size(), {plat::kLoopback, port}),
                              int(p.size()));
                    ++sent;
                }
            }
            while (Foreign() < sent && std::chrono::steady_clock::now() < end) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
    }

    QX_STRKIT_Handle handle = nullptr;
    std::unique_ptr<camsim::CameraSim> camera;
    Events events;
    Pictures pictures;
};

TEST_F(UdpIntruders, NeitherDecodedNorRecordedAndCountedWhileTheCameraGoesOn) {
    ASSERT_EQ(QX_STRKIT_SetUrl(handle, strevotest::StreamUrl(*camera, "udp").c_str()), 0);
    ASSERT_EQ(QX_STRKIT_Connect(handle), 0);
    ASSERT_TRUE(events.WaitPlaying());
    const std::string folder = qxtest::ScratchDir();
    ASSERT_EQ(QX_STRKIT_Rec(handle, RecordingName(folder).c_str(), 4, 0), 0);
    // A decoded picture: the camera's first datagrams have arrived, and its
    // source port is known.
    ASSERT_TRUE(pictures.WaitFor(5));
    const uint16_t port = VideoPort(*camera);
    ASSERT_NE(port, 0);

    // (Under Wine a socket given 127.0.0.2 sends from 127.0.0.1: there its
    // port alone tells it from the camera.)
    plat::UdpSocket otherHost, otherPort;
    ASSERT_TRUE(otherHost.Open() && otherHost.Bind({plat::Ipv4(127, 0, 0, 2), 0}));
    ASSERT_TRUE(otherPort.Open() && otherPort.Bind({plat::kLoopback, 0}));
    Inject({&otherHost, &otherPort}, port);
    EXPECT_EQ(Foreign(), 2 * kPacketsPerIntruder);
    // The camera's pictures go on.
    const size_t seen = pictures.Sizes().size();
    EXPECT_TRUE(pictures.WaitFor(seen + 25));
    EXPECT_EQ(QX_STRKIT_StopRec(handle), 0);
    EXPECT_EQ(QX_STRKIT_DisConnect(handle), 0);

    const auto sizes = pictures.Sizes();
    size_t foreign = 0;
    for (const auto& [width, height] : sizes) foreign += width != 640 || height != 360;
    EXPECT_EQ(foreign, 0u) << "of " << sizes.size() << " decoded pictures";
    ExpectOnlyTheCamerasFrames(folder);
}

}  // namespace
