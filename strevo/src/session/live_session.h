// The live session of a streaming handle: the camera URL, the connection to
// the camera's live stream through the stream adapter, the session state,
// and the tie of the stream to the channel's player.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "adapter/stream_source.h"
#include "context/stream_context.h"
#include "platform/thread.h"
#include "session/session_url.h"

namespace strevo {

class LiveSession : public LiveSessionPart {
public:
    explicit LiveSession(StreamSdkContext* owner);
    ~LiveSession() override;
    LiveSession(const LiveSession&) = delete;
    LiveSession& operator=(const LiveSession&) = delete;

    int32_t CheckUrl(const char* url) override;
    int32_t SetUrl(const char* url) override;
    int32_t Connect() override;
    int32_t Pause(int32_t media) override;
    int32_t Resume(int32_t media) override;
    int32_t DisConnect() override;
    int32_t SetDataChannel(int32_t on) override;
    int32_t Record(const char* path, int32_t format, int32_t mode) override;
    int32_t StopRecord() override;
    int32_t SetVolume(int32_t volume) override;
    int32_t SetMute(int32_t soundOn) override;
    int32_t GetPicInfo(int32_t* height, int32_t* width) override;
    int32_t State() const override { return state_.load(); }
    int32_t NotRecording() const override { return notRecording_.load(); }
    int32_t OnPostDraw(HDC* dc, int pictureWidth, int pictureHeight, int windowWidth,
                       int windowHeight, uint32_t timeStampLow, uint32_t timeStampHigh) override;
    int32_t OnPlayerState(int type, int value) override;

    const CameraAddress& Address() const { return address_; }
    int32_t DataOn() const { return dataOn_.load(); }
    bool Connecting() const { return connecting_.load(); }
    // The name service of later URLs (tests give one of their own).
    void UseNameLookup(plat::NameLookupFn lookup) { lookup_ = lookup; }

    // The adapter's callbacks; the user value is the owning context.
    static int QX_STDCALL OnVideo(const uint8_t* data, int32_t length, uint32_t ts, void* user);
    static int QX_STDCALL OnAudio(const uint8_t* data, int32_t length, uint32_t ts, void* user);
    static int QX_STDCALL OnData(const uint8_t* data, int32_t length, uint32_t ts, void* user);
    static int QX_STDCALL OnMediaInfo(int32_t videoType, int32_t width, int32_t height,
                                      int32_t frameRate, int32_t bitRate, int32_t audioType,
                                      int32_t sampleRateCode, int32_t sampleBitsCode,
                                      int32_t channelsCode, void* user);
    static int QX_STDCALL OnStatus(void* user, int32_t event);

private:
    // Under the lock: the address url gives, or why the session refuses it.
    int32_t ReadUrlLocked(const char* url, CameraAddress* address) const;
    void RunConnect();
    bool PlayerStopped();
    void JoinConnectThread();
    int32_t Raise(int32_t event);
    bool ClaimBusy();
    int32_t DisConnectClaimed(bool* stopped);
    int32_t StopEverything(int32_t media, StreamSource* adapter);
    int32_t InputMedia(bool video, const uint8_t* data, int32_t length, uint32_t ts);
    int32_t RaiseDataMessage(const uint8_t* data, int32_t length);
    int32_t ApplyMediaInfo(const int32_t words[9]);
    StreamSource* Adapter();
    QX_PLAYER_Handle Player();

    std::atomic<int32_t> state_{QX_STRKIT_SESSION_DISCONNECTED};
    std::atomic<int32_t> notRecording_{1};
    std::atomic<int32_t> picWidth_{0};
    std::atomic<int32_t> picHeight_{0};
    CameraAddress address_;
    StreamSdkContext* owner_;
    std::atomic<bool> connecting_{false};
    char url_[QX_STRKIT_URL_MAX + 1] = {};
    bool urlSet_ = false;
    plat::Thread connectThread_;
    int32_t videoFrames_ = 0;
    int32_t audioFrames_ = 0;
    std::atomic<int32_t> dataOn_{0};
    std::atomic<bool> busy_{false};
    std::atomic<bool> linkLostInStart_{false};
    std::mutex lock_;
    plat::NameLookupFn lookup_ = plat::SystemNameLookup;
};

}  // namespace strevo
