// The stream adapter: the live client behind the stream interface. It hands
// the client's packets and media description to the session's callbacks
// with the session's user value, maps the client's statuses to event codes,
// and raises the link-lost event from a thread of its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "adapter/stream_source.h"
#include "live/live_client.h"
#include "platform/thread.h"

namespace strevo {

class StreamAdapter : public StreamSource {
public:
    StreamAdapter() = default;
    ~StreamAdapter() override;
    StreamAdapter(const StreamAdapter&) = delete;
    StreamAdapter& operator=(const StreamAdapter&) = delete;

    int32_t Start(const char* url, const StreamCallbacks* callbacks, const void* reserved,
                  void* user) override;
    int32_t Stop() override;
    int32_t Pause(int32_t media) override;
    int32_t Resume(int32_t media) override;
    int32_t SetEventCallback(StreamEventFn fn, void* reserved) override;
    // The talk connection: opened with the player's talk encoders offered,
    // fed from the talk send thread, closed on the caller's thread.
    int32_t TalkStart(const char* url, const int32_t talkCaps[9], void* reserved,
                      int32_t talkAttr[9], void* reserved2) override;
    int32_t TalkStop() override;
    int32_t TalkSend(int32_t audioType, const uint8_t* data, int32_t length, uint32_t timeStampLow,
                     uint32_t timeStampHigh) override;
    void TalkInterrupt() override;
    // The talk offer of the player's talk-encode record: at most four
    // entries, AMR-NB, G.726, G.711 A-law, G.711 u-law.
    static int32_t TalkOffer(const int32_t talkCaps[9], QX_NET_TalkAbility offer[4]);

    // Silence that counts as a lost link for the streams started from now.
    int32_t SetSilenceTimeout(uint32_t milliseconds);
    // Datagrams of other senders dropped on the ports of the stream started
    // last (0 before the first start).
    uint32_t ForeignDatagrams() const;
    void QuietEvents() override;
    bool Stopped() const override { return stopped_.load(); }

    // The live client's view of the media numbers.
    static int32_t MediaMask(int32_t media);
    // The live client's status to an event code (31: none the session uses).
    static int32_t EventOf(int32_t status);

private:
    int32_t MakeLive();
    bool ClaimStop();
    void RaiseLinkLost();
    static int HandVideo(const uint8_t* p, int32_t n, uint32_t ts, void* owner);
    static int HandAudio(const uint8_t* p, int32_t n, uint32_t ts, void* owner);
    static int HandData(const uint8_t* p, int32_t n, uint32_t ts, void* owner);
    static int HandMediaInfo(LiveMediaInfo info, void* owner);
    static int MapStatus(void* owner, int32_t status);
    int Hand(std::atomic<StreamFrameFn>& fn, const uint8_t* p, int32_t n, uint32_t ts);

    std::atomic<StreamFrameFn> videoFn_{nullptr};
    std::atomic<StreamFrameFn> audioFn_{nullptr};
    std::atomic<StreamFrameFn> dataFn_{nullptr};
    StreamMediaInfoFn mediaInfoFn_ = nullptr;
    std::atomic<StreamEventFn> eventFn_{nullptr};
    std::atomic<bool> stopped_{true};
    // Packets are taken from the moment the receivers may run, not only
    // after the start has returned: the stream opens with its parameter sets.
    std::atomic<bool> accepting_{false};
    std::atomic<void*> user_{nullptr};
    LiveClientSession* live_ = nullptr;
    bool liveMade_ = false;
    std::atomic<bool> busy_{false};
    std::mutex linkLostLock_;
    plat::Thread linkLost_;
    std::atomic<bool> linkLostRunning_{false};
    std::atomic<int32_t> talkSocket_{-1};
    std::atomic<uint16_t> talkSequence_{0};
};

}  // namespace strevo
