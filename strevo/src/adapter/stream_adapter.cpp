/*
 * Adapts the live client to the stream interface. The adapter passes itself to the live client as
 * the owner, and static trampolines turn each frame, media description and status back into calls
 * on the session's callbacks with the stored user value. The live client is made on first need and
 * destroyed only with the adapter. Start stores the receivers before the client starts, and Stop
 * clears them under a busy flag that a second stop waits for. Link loss is raised from a thread of
 * its own that QuietEvents joins, and the talk connection lives in an atomic socket handle apart
 * from the stream.
 */
#include "adapter/stream_adapter.h"

#include <cstring>
#include <utility>

#include "platform/clock.h"
#include "qx_strkit.h"
#include "talk/talk_client.h"

namespace strevo {

namespace {

// Start always asks the live client for every media kind; Pause and Resume narrow it per call
// through MediaMask.
constexpr int32_t kAllMedia = LIVE_MEDIA_VIDEO | LIVE_MEDIA_AUDIO | LIVE_MEDIA_DATA;
// What EventOf returns for any status without a session event.
constexpr int32_t kNoSessionEvent = 31;
// A second stop waits this long (10 ms steps) for the first.
constexpr int kStopWaitSteps = 5000;
// A second stop therefore gives up after about 5000 × 10 ms = 50 s, plus one last attempt.
constexpr uint32_t kStopWaitStepMs = 10;

}  // namespace

StreamAdapter::~StreamAdapter() {
    // Events are silenced and their thread joined first, so no link-lost thread runs on the
    // adapter while the live client is destroyed.
    QuietEvents();
    TalkStop();
    if (live_ != nullptr) LiveClient_Destroy(live_);
    live_ = nullptr;
}

int32_t StreamAdapter::MediaMask(int32_t media) {
    switch (media) {
        case 0:
            return LIVE_MEDIA_VIDEO | LIVE_MEDIA_AUDIO;
        case 1:
            return LIVE_MEDIA_VIDEO;
        case 2:
            return LIVE_MEDIA_AUDIO;
        case 3:
            return LIVE_MEDIA_DATA;
        default:
            return 0;
    }
}

// Link loss is listed too, though MapStatus sends it to RaiseLinkLost before EventOf is reached.
int32_t StreamAdapter::EventOf(int32_t status) {
    switch (status) {
        case LIVE_STATUS_STARTING:
            return QX_STRKIT_EVENT_STREAM_CONNECTING;
        case LIVE_STATUS_STARTED:
            return QX_STRKIT_EVENT_STREAM_STARTED;
        case LIVE_STATUS_LINK_LOST:
            return QX_STRKIT_EVENT_LINK_LOST;
        case LIVE_STATUS_STOPPED:
            return QX_STRKIT_EVENT_STREAM_ENDED;
        default:
            return kNoSessionEvent;
    }
}

int32_t StreamAdapter::MakeLive() {
    // Creation is tried once: liveMade_ is set before the attempt, so after a failed create every
    // later call returns -1 without trying again.
    if (!liveMade_) {
        liveMade_ = true;
        if (LiveClient_Create(this, &live_) != 0) live_ = nullptr;
    }
    return live_ != nullptr ? 0 : -1;
}

int32_t StreamAdapter::Start(const char* url, const StreamCallbacks* callbacks,
                             const void* reserved, void* user) {
    // The client is made before the arguments are checked, so even a rejected start leaves it
    // made.
    if (MakeLive() != 0) return -1;
    // reserved must be non-null although it is not read here.
    if (callbacks == nullptr || reserved == nullptr) return -1;
    videoFn_ = callbacks->video;
    audioFn_ = callbacks->audio;
    dataFn_ = callbacks->data;
    mediaInfoFn_ = callbacks->mediaInfo;
    user_ = user;
    // Set before the client starts so Hand delivers frames that arrive while the start is still
    // running; cleared again if the start fails.
    accepting_ = true;
    LiveMediaInfo info;
    int result = LiveClient_Start(live_, url, kAllMedia, HandVideo, HandAudio, HandData,
                                  HandMediaInfo, &info);
    if (result != 0) {
        accepting_ = false;
        // Only the auth error is turned into the session's code; any other client error is
        // returned as it is.
        return result == LIVE_ERR_AUTH ? QX_STRKIT_ERR_AUTH : result;
    }
    // Cleared only on success, so Stopped stays true after a failed start.
    stopped_ = false;
    return 0;
}

// Moves busy_ from false to true by compare-exchange: the first attempt is immediate, then up to
// kStopWaitSteps more 10 ms apart. False only when another stop held the flag throughout.
bool StreamAdapter::ClaimStop() {
    for (int step = 0; step <= kStopWaitSteps; ++step) {
        bool idle = false;
        if (busy_.compare_exchange_strong(idle, true)) return true;
        if (step < kStopWaitSteps) plat::SleepMs(kStopWaitStepMs);
    }
    return false;
}

int32_t StreamAdapter::Stop() {
    // A stop that cannot have the stream to itself reports busy rather than
    // freeing the receivers beside the other one.
    if (!ClaimStop()) return QX_STRKIT_ERR_BUSY;
    // Frames are refused and the receivers dropped before the client stops, so frames still
    // arriving during LiveClient_Stop reach no receiver.
    accepting_ = false;
    videoFn_ = nullptr;
    audioFn_ = nullptr;
    dataFn_ = nullptr;
    // Without a client the adapter is still marked stopped, and LIVE_ERR_NULL_ARG is reported.
    int32_t result = live_ != nullptr ? LiveClient_Stop(live_) : LIVE_ERR_NULL_ARG;
    stopped_ = true;
    // Released last, so a waiting second stop begins only after this one has finished.
    busy_ = false;
    return result;
}

int32_t StreamAdapter::Pause(int32_t media) {
    return LiveClient_Pause(live_, MediaMask(media));
}

int32_t StreamAdapter::Resume(int32_t media) {
    return LiveClient_Resume(live_, MediaMask(media));
}

int32_t StreamAdapter::SetEventCallback(StreamEventFn fn, void* reserved) {
    (void)reserved;
    // The status callback is installed on each call; with a null fn MapStatus stays registered and
    // simply drops statuses.
    if (int32_t r = MakeLive()) return r;
    eventFn_ = fn;
    return LiveClient_SetStatusCallback(live_, MapStatus);
}

int32_t StreamAdapter::SetSilenceTimeout(uint32_t milliseconds) {
    if (int32_t r = MakeLive()) return r;
    return LiveClient_SetSilenceTimeout(live_, milliseconds);
}

uint32_t StreamAdapter::ForeignDatagrams() const {
    // Reads the client's counter directly; 0 when the client was never made.
    return live_ != nullptr ? live_->ForeignDatagrams.load() : 0;
}

int32_t StreamAdapter::TalkOffer(const int32_t talkCaps[9], QX_NET_TalkAbility offer[4]) {
    // {player caps entry, offered type, bit rate offered}
    static const int32_t kOrder[4][3] = {
        {4, 5, 12200}, {3, 4, 32000}, {0, 1, 64000}, {1, 2, 64000}};
    // Walks kOrder in its fixed order and adds one offer per capability entry equal to exactly 1;
    // e.g. talkCaps[4] and talkCaps[0] both 1 give two offers, types 5 and 1, rates 12200 and
    // 64000. The count is 0 to 4.
    int32_t count = 0;
    for (const auto& entry : kOrder) {
        if (talkCaps[entry[0]] != 1) continue;
        offer[count++] = QX_NET_TalkAbility{entry[1], entry[2], 0, 1, 0};
    }
    return count;
}

int32_t StreamAdapter::TalkStart(const char* url, const int32_t* talkCaps, void*, int32_t* talkAttr,
                                 void*) {
    if (url == nullptr || talkCaps == nullptr || talkAttr == nullptr) return -1;
    // An open talk connection would be lost (and leak) under a new one.
    if (talkSocket_.load() != -1) return QX_STRKIT_ERR_STATE;
    QX_NET_TalkAbility offer[4];
    int32_t count = TalkOffer(talkCaps, offer);
    if (count == 0) return QX_STRKIT_ERR_CAPS;  // nothing to offer the camera
    int32_t socket = -1;
    int32_t result[5] = {};
    // On failure nothing is stored, so talkSocket_ stays -1 and a later TalkStart may try again.
    if (TalkClient_Start(&socket, url, offer, count, result) != 0) return -1;
    // Set only once the connection is open; TalkStart's guard, TalkSend and TalkInterrupt read it.
    talkSocket_ = socket;
    talkSequence_ = 0;
    const int32_t bitRate = result[1];
    // talkAttr is filled from the reply's first two entries with fixed values around them; e.g.
    // result[1] = 64000 gives 8000, 64000 / 8000 = 8 and 64000, while 12200 gives 12200 / 8000 =
    // 1.
    const int32_t attr[9] = {result[0], 8000, bitRate / 8000, bitRate, 1, 1, 0, 0, 0};
    memcpy(talkAttr, attr, sizeof attr);
    return 0;
}

int32_t StreamAdapter::TalkStop() {
    // exchange takes the socket and leaves -1 in one step, so of two concurrent stops only one
    // gets the open handle; the other passes -1.
    int32_t socket = talkSocket_.exchange(-1);
    int32_t r = TalkClient_Stop(&socket);
    if (r == 0) talkSequence_ = 0;
    return r;
}

int32_t StreamAdapter::TalkSend(int32_t audioType, const uint8_t* data, int32_t length,
                                uint32_t timeStampLow, uint32_t timeStampHigh) {
    int32_t socket = talkSocket_.load();
    int32_t r = TalkClient_SendData(&socket, audioType, data, length, timeStampLow, timeStampHigh,
                                    talkSequence_.load());
    // The sequence advances only after a successful send, so a failed send uses up no number.
    if (r == 0) ++talkSequence_;  // wraps at 65536
    return r;
}

void StreamAdapter::TalkInterrupt() {
    // Passes the current socket, -1 when none is open.
    TalkClient_Interrupt(talkSocket_.load());
}

int StreamAdapter::Hand(std::atomic<StreamFrameFn>& fn, const uint8_t* p, int32_t n, uint32_t ts) {
    // -1 only while frames are not accepted; a missing receiver for this kind still counts as
    // taken (0). The user value is loaded for each frame.
    if (!accepting_) return -1;
    StreamFrameFn call = fn.load();
    if (call == nullptr) return 0;
    call(p, n, ts, user_.load());
    return 0;
}

int StreamAdapter::HandVideo(const uint8_t* p, int32_t n, uint32_t ts, void* owner) {
    // The live client calls these with the owner given at creation; each picks its own receiver
    // field and shares Hand.
    auto* self = static_cast<StreamAdapter*>(owner);
    return self ? self->Hand(self->videoFn_, p, n, ts) : -1;
}

int StreamAdapter::HandAudio(const uint8_t* p, int32_t n, uint32_t ts, void* owner) {
    auto* self = static_cast<StreamAdapter*>(owner);
    return self ? self->Hand(self->audioFn_, p, n, ts) : -1;
}

int StreamAdapter::HandData(const uint8_t* p, int32_t n, uint32_t ts, void* owner) {
    auto* self = static_cast<StreamAdapter*>(owner);
    return self ? self->Hand(self->dataFn_, p, n, ts) : -1;
}

// The session's answer decides: a player that refuses the description
// makes the live client abort the start.
int StreamAdapter::HandMediaInfo(LiveMediaInfo info, void* owner) {
    auto* self = static_cast<StreamAdapter*>(owner);
    if (self == nullptr) return -1;
    // Without a media-info receiver the description is accepted (0).
    if (self->mediaInfoFn_ == nullptr) return 0;
    return self->mediaInfoFn_(info.VideoType, info.Width, info.Height, info.FrameRate, info.BitRate,
                              info.AudioType, info.SampleRateCode, info.SampleBitsCode,
                              info.ChannelsCode, self->user_.load());
}

int StreamAdapter::MapStatus(void* owner, int32_t status) {
    auto* self = static_cast<StreamAdapter*>(owner);
    if (self == nullptr) return -1;
    // Link loss never reaches the event function on this thread; every other status goes through
    // EventOf, and any exception from the session's function is swallowed so it never reaches the
    // client's thread.
    if (status == LIVE_STATUS_LINK_LOST) {
        self->RaiseLinkLost();
        return 0;
    }
    StreamEventFn fn = self->eventFn_.load();
    if (fn == nullptr) return 0;
    try {
        fn(self->user_.load(), EventOf(status));
    } catch (...) {
    }
    return 0;
}

// Status 3 comes from the receive thread, which the disconnect that answers
// it joins: the event goes out from a thread of its own, kept so that the
// adapter is never freed under it. While one runs, a second loss of the same
// link adds nothing (its disconnect is already on the way).
void StreamAdapter::RaiseLinkLost() {
    std::lock_guard<std::mutex> hold(linkLostLock_);
    // Checked under the lock, so of several losses reported together only the first starts a
    // thread.
    if (linkLostRunning_) return;
    // Joins the previous event thread, already past its body, before its object is reused.
    linkLost_.Join();
    linkLostRunning_ = true;
    bool started = linkLost_.Start([this] {
        StreamEventFn fn = eventFn_.load();
        if (fn != nullptr) {
            try {
                fn(user_.load(), QX_STRKIT_EVENT_LINK_LOST);
            } catch (...) {
            }
        }
        // Cleared by the thread itself at the end of its body, which lets the next loss start a
        // new one.
        linkLostRunning_ = false;
    });
    // A thread that could not start must not block later losses.
    if (!started) linkLostRunning_ = false;
}

// The join runs outside the lock: the thread may be stopping receivers,
// and a second receiver's loss report waits on that lock.
void StreamAdapter::QuietEvents() {
    // Cleared first, so a link-lost thread that has not yet loaded it calls nothing.
    eventFn_ = nullptr;
    plat::Thread running;
    {
        std::lock_guard<std::mutex> hold(linkLostLock_);
        // Called from the link-lost thread itself (inside the session's event function), it cannot
        // join itself, so it returns with only the function cleared.
        if (linkLost_.IsCurrent()) return;
        // Moved out so the join below works on a local object while other callers can take the
        // lock.
        running = std::move(linkLost_);
    }
    running.Join();
}

}  // namespace strevo
