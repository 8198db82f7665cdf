// A camera's live view through the interface functions: the simulated
// camera on loopback, the live session and stream adapter of the library,
// and the recording stand-in of the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "../panoctl/watchdog.h"
#include "adapter/stream_adapter.h"
#include "context/stream_context.h"
#include "live_fixture.h"
#include "platform/file.h"
#include "platform/socket.h"
#include "player_standin.h"
#include "qx_strkit.h"
#include "test_support.h"

namespace {

using strevotest::kEventWaitMs;

struct Events {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int> codes;
    std::map<int, std::vector<uint8_t>> firstData;  // of the alarm events
    std::map<int, int32_t> firstLength;
};
Events gEvents;

// The bytes an alarm event carries: its records, or its payload block.
size_t AlarmBytes(int32_t event, int32_t length) {
    if (event == QX_STRKIT_EVENT_MD_ALARM || event == QX_STRKIT_EVENT_OD_ALARM) {
        return size_t(length) * sizeof(QX_STRKIT_DetectAttr);
    }
    return event >= QX_STRKIT_EVENT_PEA_ALARM && event <= QX_STRKIT_EVENT_AVD_ALARM ? 64 : 0;
}

int QX_STDCALL OnEvent(int32_t, int32_t event, void* data, int32_t length, void*) {
    std::lock_guard<std::mutex> guard(gEvents.lock);
    gEvents.codes.push_back(event);
    const size_t bytes = AlarmBytes(event, length);
    if (bytes != 0 && data != nullptr && gEvents.firstData.count(event) == 0) {
        const auto* p = static_cast<const uint8_t*>(data);
        gEvents.firstData[event].assign(p, p + bytes);
        gEvents.firstLength[event] = length;
    }
    gEvents.changed.notify_all();
    return 0;
}

std::vector<int> EventCodes() {
    std::lock_guard<std::mutex> guard(gEvents.lock);
    return gEvents.codes;
}

bool WaitForEvent(int code, size_t count = 1) {
    std::unique_lock<std::mutex> guard(gEvents.lock);
    return gEvents.changed.wait_for(guard, std::chrono::milliseconds(kEventWaitMs), [&] {
        size_t n = 0;
        for (int c : gEvents.codes) n += c == code;
        return n >= count;
    });
}

class LiveSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        standin::Reset();
        {
            std::lock_guard<std::mutex> guard(gEvents.lock);
            gEvents.codes.clear();
            gEvents.firstData.clear();
            gEvents.firstLength.clear();
        }
        ASSERT_EQ(QX_STRKIT_Initialize(&handle), 0);
        ASSERT_EQ(QX_STRKIT_SetEventCallBack(handle, 3, OnEvent, nullptr), 0);
    }
    void TearDown() override {
        if (handle != nullptr) {
            EXPECT_EQ(QX_STRKIT_Uninitialize(handle), 0);
        }
    }
    bool StartCamera(camsim::Options options = strevotest::CameraOptions()) {
        camera = std::make_unique<camsim::CameraSim>(options);
        return camera->Start();
    }
    strevo::StreamAdapter* Adapter() {
        auto* context = reinterpret_cast<strevo::StreamSdkContext*>(handle);
        return context->Part<strevo::StreamAdapter>(strevo::kPartAdapter);
    }
    // A connect thread ends just after its last event; until then a second
    // connect is refused as busy.
    int32_t ConnectWhenIdle() {
        int32_t r = QX_STRKIT_ERR_BUSY;
        for (int i = 0; i < 500 && r == QX_STRKIT_ERR_BUSY; ++i) {
            r = QX_STRKIT_Connect(handle);
            if (r == QX_STRKIT_ERR_BUSY) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return r;
    }
    // The drive recordings go to: natively T:, a folder of this test's own.
    static std::string RecordDrive() {
#ifndef _WIN32
        setenv("QX_DRIVE_T", qxtest::ScratchDir().c_str(), 1);
        return "T:";
#else
        return qxtest::ScratchDir();
#endif
    }
    int32_t State() {
        int32_t state = -1;
        QX_STRKIT_GetState(handle, 0, &state);
        return state;
    }
    QX_STRKIT_Handle handle = nullptr;
    std::unique_ptr<camsim::CameraSim> camera;
};

TEST_F(LiveSessionTest, ConnectPlaysTheStreamIntoThePlayerAndDisconnects) {
    ASSERT_TRUE(StartCamera());
    const std::string url = strevotest::StreamUrl(*camera, "tcp");
    ASSERT_EQ(QX_STRKIT_SetUrl(handle, url.c_str()), 0);
    ASSERT_EQ(QX_STRKIT_Connect(handle), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_PLAYING));
    EXPECT_EQ(EventCodes(), (std::vector<int>{21, 22, 2}));
    EXPECT_EQ(State(), QX_STRKIT_SESSION_PLAYING);
    ASSERT_TRUE(camera->WaitForSent(0, 1, kEventWaitMs));
    // The stream's very first packet (its parameter sets) reaches the player.
    for (int i = 0; i < 500 && standin::FirstVideoInput().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(standin::FirstVideoInput(), camera->Sent(0).front().payload);

    EXPECT_EQ(QX_STRKIT_Pause(handle, 1), 0);
    EXPECT_EQ(State(), QX_STRKIT_SESSION_VIDEO_PAUSED);
    EXPECT_EQ(QX_STRKIT_Pause(handle, 2), 0);
    EXPECT_EQ(State(), QX_STRKIT_SESSION_STOPPED);
    EXPECT_EQ(QX_STRKIT_Resume(handle, 1), 0);
    EXPECT_EQ(State(), QX_STRKIT_SESSION_AUDIO_PAUSED);
    EXPECT_EQ(QX_STRKIT_Resume(handle, 2), 0);
    EXPECT_EQ(State(), QX_STRKIT_SESSION_PLAYING);
    EXPECT_EQ(ConnectWhenIdle(), 0);  // from playing: disconnect, then again
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_PLAYING, 3));

    EXPECT_EQ(QX_STRKIT_DisConnect(handle), 0);
    EXPECT_EQ(State(), QX_STRKIT_SESSION_DISCONNECTED);
    const std::vector<int> codes = EventCodes();
    EXPECT_EQ(codes.back(), QX_STRKIT_EVENT_DISCONNECTED);
    EXPECT_EQ(codes[codes.size() - 2], QX_STRKIT_EVENT_STREAM_ENDED);
    EXPECT_EQ(QX_STRKIT_DisConnect(handle), QX_STRKIT_ERR_STOPPED);
}

TEST_F(LiveSessionTest, SilenceIsALostLinkAndAReconnectGetsASecondStream) {
    ASSERT_TRUE(StartCamera(strevotest::SilentCameraOptions(20)));
    const std::string url = strevotest::StreamUrl(*camera, "tcp");
    ASSERT_EQ(QX_STRKIT_SetUrl(handle, url.c_str()), 0);
    ASSERT_EQ(Adapter()->SetSilenceTimeout(strevotest::kShortSilenceMs), 0);
    ASSERT_EQ(QX_STRKIT_Connect(handle), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_LINK_LOST));
    std::vector<int> codes = EventCodes();
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[codes.size() - 2], QX_STRKIT_EVENT_DISCONNECTED);
    EXPECT_EQ(State(), QX_STRKIT_SESSION_DISCONNECTED);
    ASSERT_EQ(ConnectWhenIdle(), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_PLAYING, 2));
    EXPECT_EQ(camera->StreamsStarted(), 2);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_LINK_LOST, 2));
}

TEST_F(LiveSessionTest, ConcurrentDisconnectsAndReleaseDuringLinkLossAreClean) {
    camsim::Options options = strevotest::SilentCameraOptions(30);
    options.transport = camsim::Transport::kAsRequested;
    ASSERT_TRUE(StartCamera(options));
    const std::string url = strevotest::StreamUrl(*camera, "udp");
    ASSERT_EQ(QX_STRKIT_SetUrl(handle, url.c_str()), 0);
    ASSERT_EQ(QX_STRKIT_Connect(handle), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_PLAYING));
    int32_t results[2] = {1, 1};
    std::thread a([&] { results[0] = QX_STRKIT_DisConnect(handle); });
    std::thread b([&] { results[1] = QX_STRKIT_DisConnect(handle); });
    a.join();
    b.join();
    EXPECT_EQ(results[0] + results[1], QX_STRKIT_ERR_STOPPED);  // one 0, one STOPPED
    // Over UDP both receivers end, so the disconnect follows two ends.
    std::vector<int> codes = EventCodes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), int(QX_STRKIT_EVENT_STREAM_ENDED)), 2);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), int(QX_STRKIT_EVENT_DISCONNECTED)), 1);

    ASSERT_EQ(Adapter()->SetSilenceTimeout(strevotest::kShortSilenceMs), 0);
    ASSERT_EQ(ConnectWhenIdle(), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_PLAYING, 2));
    // Released while the link is being lost: nothing runs on afterwards.
    std::this_thread::sleep_for(std::chrono::milliseconds(strevotest::kShortSilenceMs));
    EXPECT_EQ(QX_STRKIT_Uninitialize(handle), 0);
    handle = nullptr;
}

TEST_F(LiveSessionTest, RefusedPlayerAttributesFailTheConnect) {
    ASSERT_TRUE(StartCamera());
    const std::string url = strevotest::StreamUrl(*camera, "tcp");
    ASSERT_EQ(QX_STRKIT_SetUrl(handle, url.c_str()), 0);
    standin::SetResult("Play", QX_PLAYER_ERR_STATE);
    ASSERT_EQ(QX_STRKIT_Connect(handle), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_CONNECT_FAILED));
    EXPECT_EQ(State(), QX_STRKIT_SESSION_DISCONNECTED);
    standin::SetResult("Play", 0);
    ASSERT_EQ(ConnectWhenIdle(), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_PLAYING));
    // A player stop that fails still leaves the session disconnected.
    standin::SetResult("Stop", QX_PLAYER_ERR_STATE);
    EXPECT_EQ(QX_STRKIT_DisConnect(handle), QX_STRKIT_ERR_STOP);
    EXPECT_EQ(State(), QX_STRKIT_SESSION_DISCONNECTED);
    standin::SetResult("Stop", 0);
    ASSERT_EQ(ConnectWhenIdle(), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_PLAYING, 2));
}

// A player stop that timed out (its engine thread still inside a step)
// leaves the player live while the session counts disconnected: the next
// connect finishes that stop before the new stream, and while the stop
// still fails it fails rather than hand the live player a second stream.
TEST_F(LiveSessionTest, ConnectFinishesAPlayerStopThatTimedOut) {
    ASSERT_TRUE(StartCamera());
    const std::string url = strevotest::StreamUrl(*camera, "tcp");
    ASSERT_EQ(QX_STRKIT_SetUrl(handle, url.c_str()), 0);
    ASSERT_EQ(QX_STRKIT_Connect(handle), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_PLAYING));
    standin::SetPlayerState(QX_PLAYER_STATE_LIVE);
    standin::SetResult("Stop", QX_PLAYER_ERR_STATE);
    EXPECT_EQ(QX_STRKIT_DisConnect(handle), QX_STRKIT_ERR_STOP);
    const int stops = standin::CountOf("Stop");
    const int streams = camera->StreamsStarted();

    ASSERT_EQ(ConnectWhenIdle(), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_CONNECT_FAILED));
    EXPECT_EQ(standin::CountOf("Stop"), stops + 1);
    EXPECT_EQ(camera->StreamsStarted(), streams);

    standin::SetResult("Stop", 0);
    ASSERT_EQ(ConnectWhenIdle(), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_PLAYING, 2));
    EXPECT_EQ(standin::CountOf("Stop"), stops + 2);
    standin::SetPlayerState(QX_PLAYER_STATE_IDLE);
}

TEST_F(LiveSessionTest, UrlRecordAndSoundExports) {
    EXPECT_EQ(QX_STRKIT_Connect(handle), QX_STRKIT_ERR_NO_URL);
    EXPECT_EQ(QX_STRKIT_SetUrl(handle, ("http://127.0.0.1/" + std::string(120, '1')).c_str()),
              QX_STRKIT_ERR_INVALID_ARG);
    EXPECT_EQ(QX_STRKIT_Connect(handle), QX_STRKIT_ERR_NO_URL);
    ASSERT_TRUE(StartCamera());
    const std::string url = strevotest::StreamUrl(*camera, "tcp");
    ASSERT_EQ(QX_STRKIT_SetUrl(handle, url.c_str()), 0);
    EXPECT_EQ(QX_STRKIT_Rec(handle, "T:\\v\\RecordAt_10_12_09_08_00_00.avi", 4, 0),
              QX_STRKIT_ERR_NOT_CONNECTED);
    ASSERT_EQ(QX_STRKIT_Connect(handle), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_PLAYING));
    const std::string drive = RecordDrive();
    const std::string name = "RecordAt_10_12_09_08_00_00.avi";
    EXPECT_EQ(QX_STRKIT_Rec(handle, (drive + "\\v\\" + name).c_str(), 4, 0), 0);
    const std::string folder = drive + "\\v\\Record\\10_12_09\\127.0.0.1\\11";
    EXPECT_EQ(standin::LastRecordPath(), folder + "\\" + name);
    EXPECT_TRUE(std::filesystem::is_directory(plat::NativePath(folder))) << folder;
    int32_t flag = -1;
    EXPECT_EQ(QX_STRKIT_GetState(handle, 1, &flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(QX_STRKIT_SetMute(handle, 0, 1), 0);
    EXPECT_EQ(QX_STRKIT_SetVolume(handle, 0, 100), 0);
    EXPECT_EQ(QX_STRKIT_StopRec(handle), 0);
    EXPECT_EQ(QX_STRKIT_StopRec(handle), QX_STRKIT_ERR_NOT_RECORDING);
    EXPECT_EQ(QX_STRKIT_DisConnect(handle), 0);
}

// Another loopback host sends RTP to the ports of a live UDP view that is
// being recorded: none of it reaches the player (so nothing of it is
// decoded, shown or recorded), every datagram is counted, and the camera's
// stream goes on into the player.
TEST_F(LiveSessionTest, AnotherHostsDatagramsReachNeitherViewNorRecording) {
    ASSERT_TRUE(StartCamera());
    const std::string url = strevotest::StreamUrl(*camera, "udp");
    ASSERT_EQ(QX_STRKIT_SetUrl(handle, url.c_str()), 0);
    ASSERT_EQ(QX_STRKIT_Connect(handle), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_PLAYING));
    const std::string drive = RecordDrive();
    ASSERT_EQ(QX_STRKIT_Rec(handle, (drive + "\\v\\RecordAt_10_12_09_08_00_00.avi").c_str(), 4, 0),
              0);
    // The ports the play request advertised: video p, audio p + 2.
    ASSERT_TRUE(camera->WaitForRequests(1, kEventWaitMs));
    const std::string request = camera->Requests().back();
    const size_t at = request.find("client_port=");
    ASSERT_NE(at, std::string::npos);
    const uint16_t video = uint16_t(std::stoi(request.substr(at + 12)));

    // The camera's first datagrams have arrived on both ports: a receiver
    // knows its camera's port from then on.
    for (int i = 0; i < 1000 && (standin::CountOf("InputVideoData") == 0 ||
                                 standin::CountOf("InputAudioData") == 0);
         ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::vector<uint8_t> payload = {'F', 'O', 'R', 'E', 'I', 'G', 'N'};
    standin::WatchInput(payload);
    plat::UdpSocket otherHost;
    ASSERT_TRUE(otherHost.Open() && otherHost.Bind({plat::Ipv4(127, 0, 0, 2), 0}));
    constexpr uint32_t kSent = 40;
    for (uint32_t i = 0; i < kSent; ++i) {
        const bool audio = i % 2 != 0;
        std::vector<uint8_t> packet = {
            0x80, uint8_t(audio ? 97 : 96), 0, uint8_t(i), 0, 0, 0, 9, 1, 2, 3, 4};
        packet.insert(packet.end(), payload.begin(), payload.end());
        const plat::Endpoint to{plat::kLoopback, uint16_t(video + (audio ? 2 : 0))};
        ASSERT_EQ(otherHost.SendTo(packet.data(), packet.size(), to), int(packet.size()));
    }
    for (int i = 0; i < 1000 && Adapter()->ForeignDatagrams() < kSent; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(Adapter()->ForeignDatagrams(), kSent);
    const int inputs = standin::CountOf("InputVideoData");
    for (int i = 0; i < 1000 && standin::CountOf("InputVideoData") < inputs + 20; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GE(standin::CountOf("InputVideoData"), inputs + 20);
    EXPECT_EQ(standin::WatchedInputs(), 0);
    EXPECT_EQ(QX_STRKIT_StopRec(handle), 0);
    EXPECT_EQ(QX_STRKIT_DisConnect(handle), 0);
}

// Detection texts and binary records of the data channel become alarm
// events with their records and payload blocks.
TEST_F(LiveSessionTest, DataChannelMessagesBecomeAlarmEvents) {
    camsim::Options options = strevotest::CameraOptions();
    options.dataMessages = true;
    std::vector<uint8_t> record(32 + 40, 0);
    record[4] = 0x01;
    record[5] = 0x20;  // type 0x2001
    for (size_t i = 32; i < record.size(); ++i) record[i] = uint8_t(i);
    const std::string text = "zone m1-10-20-30-40|";
    options.dataPayloads = {std::vector<uint8_t>(text.begin(), text.end()), record};
    ASSERT_TRUE(StartCamera(options));
    ASSERT_EQ(QX_STRKIT_SetUrl(handle, strevotest::StreamUrl(*camera, "tcp").c_str()), 0);
    ASSERT_EQ(QX_STRKIT_Connect(handle), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_MD_ALARM));
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_PEA_ALARM));
    EXPECT_EQ(QX_STRKIT_DisConnect(handle), 0);
    std::lock_guard<std::mutex> guard(gEvents.lock);
    ASSERT_EQ(gEvents.firstLength[QX_STRKIT_EVENT_MD_ALARM], 1);
    QX_STRKIT_DetectAttr r;
    memcpy(&r, gEvents.firstData[QX_STRKIT_EVENT_MD_ALARM].data(), sizeof r);
    EXPECT_STREQ(r.Name, "zone m1");
    EXPECT_EQ(r.Left, 10);
    EXPECT_EQ(r.Top, 20);
    EXPECT_EQ(r.Right, 40);
    EXPECT_EQ(r.Bottom, 60);
    EXPECT_EQ(r.Enable, 1);
    EXPECT_EQ(gEvents.firstLength[QX_STRKIT_EVENT_PEA_ALARM], 1);
    std::vector<uint8_t> block(record.begin() + 32, record.end());
    block.resize(64, 0);
    EXPECT_EQ(gEvents.firstData[QX_STRKIT_EVENT_PEA_ALARM], block);
}

}  // namespace

// Faults the camera takes on request while it streams, as the library sees
// them: a restarted camera is a lost link, refuses while away and plays
// again on its return, on the same port.
TEST_F(LiveSessionTest, RestartedCameraLosesTheLinkRefusesWhileAwayAndPlaysOnReturn) {
    ASSERT_TRUE(StartCamera());
    const uint16_t port = camera->Port();
    ASSERT_EQ(QX_STRKIT_SetUrl(handle, strevotest::StreamUrl(*camera, "tcp").c_str()), 0);
    ASSERT_EQ(QX_STRKIT_Connect(handle), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_PLAYING));
    ASSERT_TRUE(camera->Restart(60000));  // away until told
    EXPECT_FALSE(camera->Listening());
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_LINK_LOST));
    EXPECT_EQ(State(), QX_STRKIT_SESSION_DISCONNECTED);
    ASSERT_EQ(ConnectWhenIdle(), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_CONNECT_FAILED));
    ASSERT_TRUE(camera->Restart(0));  // back at once
    ASSERT_TRUE(camera->WaitForListening(kEventWaitMs));
    EXPECT_EQ(camera->Port(), port);
    ASSERT_EQ(ConnectWhenIdle(), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_PLAYING, 2));
    EXPECT_EQ(camera->StreamsStarted(), 2);
    EXPECT_TRUE(camera->WaitForSent(0, camera->Sent(0).size() + 10, kEventWaitMs));
}

struct OnRequestCase {
    const char* name;
    void (*apply)(camsim::CameraSim&);
    bool firstReconnectFails;
};

// A dropped stream, a silence (past the silence limit) and an unreadable
// reply to the next play request: each a lost link, then a reconnect plays.
TEST_F(LiveSessionTest, FaultsOnRequestLoseTheLinkAndAReconnectPlays) {
    const OnRequestCase cases[] = {
        {"drop", [](camsim::CameraSim& c) { c.DropStreams(); }, false},
        {"silence", [](camsim::CameraSim& c) { c.SetSilent(true); }, false},
        {"bad_reply",
         [](camsim::CameraSim& c) {
             c.SetMalformedReplies(1);
             c.DropStreams();
         },
         true},
    };
    for (const OnRequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_TRUE(StartCamera());
        ASSERT_EQ(QX_STRKIT_SetUrl(handle, strevotest::StreamUrl(*camera, "tcp").c_str()), 0);
        ASSERT_EQ(Adapter()->SetSilenceTimeout(strevotest::kShortSilenceMs), 0);
        ASSERT_EQ(QX_STRKIT_Connect(handle), 0);
        ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_PLAYING));
        ASSERT_TRUE(camera->WaitForSent(0, 5, kEventWaitMs));
        c.apply(*camera);
        ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_LINK_LOST));
        camera->SetSilent(false);
        if (c.firstReconnectFails) {
            ASSERT_EQ(ConnectWhenIdle(), 0);
            ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_CONNECT_FAILED));
        }
        ASSERT_EQ(ConnectWhenIdle(), 0);
        ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_PLAYING, 2));
        const size_t sent = camera->Sent(0).size();
        EXPECT_TRUE(camera->WaitForSent(0, sent + 10, kEventWaitMs));
        EXPECT_EQ(QX_STRKIT_DisConnect(handle), 0);
    }
}

// A malformed packet in a running stream is passed over: the link holds
// and the media go on.
TEST_F(LiveSessionTest, MalformedPacketOnRequestKeepsTheLink) {
    ASSERT_TRUE(StartCamera());
    ASSERT_EQ(QX_STRKIT_SetUrl(handle, strevotest::StreamUrl(*camera, "tcp").c_str()), 0);
    ASSERT_EQ(QX_STRKIT_Connect(handle), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_PLAYING));
    ASSERT_TRUE(camera->WaitForSent(0, 5, kEventWaitMs));
    camera->InjectBadPacket();
    const int before = standin::CountOf("InputVideoData");
    ASSERT_TRUE(camera->WaitForSent(0, camera->Sent(0).size() + 50, kEventWaitMs));
    for (int i = 0; i < 500 && standin::CountOf("InputVideoData") < before + 40; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GE(standin::CountOf("InputVideoData"), before + 40);
    const std::vector<int> codes = EventCodes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), int(QX_STRKIT_EVENT_LINK_LOST)), 0);
    EXPECT_EQ(State(), QX_STRKIT_SESSION_PLAYING);
}

namespace {

// What SetUrl answered from inside each stream-state event.
struct UrlFromEvents {
    QX_STRKIT_Handle handle = nullptr;
    std::string url;
    std::mutex lock;
    std::map<int, int32_t> results;
};
UrlFromEvents gUrlFromEvents;

int QX_STDCALL SetUrlOnStreamState(int32_t channel, int32_t event, void* data, int32_t length,
                                   void* user) {
    if (event == QX_STRKIT_EVENT_PLAYING || event == QX_STRKIT_EVENT_DISCONNECTED ||
        event == QX_STRKIT_EVENT_STREAM_ENDED) {
        const int32_t result = QX_STRKIT_SetUrl(gUrlFromEvents.handle, gUrlFromEvents.url.c_str());
        std::lock_guard<std::mutex> hold(gUrlFromEvents.lock);
        gUrlFromEvents.results[event] = result;
    }
    return OnEvent(channel, event, data, length, user);
}

}  // namespace

// A stream-state event may set the handle's URL: the call returns from
// every thread that raises one (on the connect thread a connect is still
// under way, so it is refused there), and the URL set serves the next
// connect.
TEST_F(LiveSessionTest, StreamStateEventsMaySetTheUrl) {
    const panoctl::standin::Watchdog watchdog(60);
    ASSERT_TRUE(StartCamera());
    gUrlFromEvents.handle = handle;
    gUrlFromEvents.url = strevotest::StreamUrl(*camera, "tcp");
    ASSERT_EQ(QX_STRKIT_SetEventCallBack(handle, 3, SetUrlOnStreamState, nullptr), 0);
    ASSERT_EQ(QX_STRKIT_SetUrl(handle, gUrlFromEvents.url.c_str()), 0);
    ASSERT_EQ(QX_STRKIT_Connect(handle), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_PLAYING));
    EXPECT_EQ(QX_STRKIT_DisConnect(handle), 0);
    {
        std::lock_guard<std::mutex> hold(gUrlFromEvents.lock);
        EXPECT_EQ(gUrlFromEvents.results[QX_STRKIT_EVENT_PLAYING], QX_STRKIT_ERR_BUSY);
        EXPECT_EQ(gUrlFromEvents.results[QX_STRKIT_EVENT_DISCONNECTED], 0);
        EXPECT_EQ(gUrlFromEvents.results.count(QX_STRKIT_EVENT_STREAM_ENDED), 1u);
    }
    ASSERT_EQ(ConnectWhenIdle(), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_PLAYING, 2));
    EXPECT_EQ(QX_STRKIT_DisConnect(handle), 0);
}
