// URL, connection and disconnection of the live session.
#include "session/live_session.h"

#include <cstring>

#include "platform/clock.h"

namespace strevo {

namespace {

// A second disconnect waits this long (10 ms steps) for the first.
constexpr int kBusyWaitSteps = 5000;
constexpr uint32_t kBusyWaitStepMs = 10;

}  // namespace

LiveSession::LiveSession(StreamSdkContext* owner) : owner_(owner) {}

LiveSession::~LiveSession() {
    // No link-lost event may reach the session from here on, and one that
    // is being handled ends first.
    if (StreamSource* adapter = Adapter()) adapter->QuietEvents();
    JoinConnectThread();
    const int32_t state = state_.load();
    if (state >= 0 && state < QX_STRKIT_SESSION_DISCONNECTED) DisConnect();
    dataOn_ = 0;
}

StreamSource* LiveSession::Adapter() {
    return owner_->Part<StreamSource>(kPartAdapter);
}

QX_PLAYER_Handle LiveSession::Player() {
    QX_PLAYER_Handle player = nullptr;
    owner_->LookupPlayer(&player);
    return player;
}

int32_t LiveSession::Raise(int32_t event) {
    return owner_->RaiseEvent(event, address_.Host, 0);
}

void LiveSession::JoinConnectThread() {
    if (!connectThread_.IsCurrent()) connectThread_.Join();
}

int32_t LiveSession::ReadUrlLocked(const char* url, CameraAddress* address) const {
    if (owner_ == nullptr) return QX_STRKIT_ERR_PART;
    if (url == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    if (connecting_) return QX_STRKIT_ERR_BUSY;
    // An empty URL names no camera: the address a new session holds.
    if (*url == '\0') {
        *address = CameraAddress{};
        return 0;
    }
    return ParseSessionUrl(url, address, lookup_);
}

int32_t LiveSession::CheckUrl(const char* url) {
    std::lock_guard<std::mutex> hold(lock_);
    CameraAddress scratch = address_;
    return ReadUrlLocked(url, &scratch);
}

int32_t LiveSession::SetUrl(const char* url) {
    std::lock_guard<std::mutex> hold(lock_);
    // Nothing is stored from a URL that is refused.
    if (int32_t r = ReadUrlLocked(url, &address_)) return r;
    memset(url_, 0, sizeof url_);
    memcpy(url_, url, strlen(url));
    // After an empty URL the session has none, as a new one: Connect answers
    // QX_STRKIT_ERR_NO_URL.
    urlSet_ = url[0] != '\0';
    if (StreamSource* adapter = Adapter()) adapter->SetEventCallback(OnStatus, nullptr);
    // The camera clients talk to the same camera.
    if (auto* cgi = owner_->Part<CgiPart>(kPartCgi)) cgi->SetAddress(address_);
    if (auto* ptz = owner_->Part<PtzPart>(kPartPtz)) ptz->SetAddress(address_);
    return 0;
}

int32_t LiveSession::Connect() {
    if (owner_ == nullptr) return QX_STRKIT_ERR_PART;
    {
        // Claimed here, not on the thread: a second Connect, or one from an
        // event callback of the connect thread, finds it taken.
        std::lock_guard<std::mutex> hold(lock_);
        if (!urlSet_) return QX_STRKIT_ERR_NO_URL;
        // Without a socket layer no camera can be reached: said at once, with
        // the code a camera command gives for a socket it cannot make, not as
        // a connect that failed on its thread.
        if (!owner_->SocketsReady()) return QX_STRKIT_ERR_CGI_SOCKET;
        if (connecting_) return QX_STRKIT_ERR_BUSY;
        connecting_ = true;
    }
    JoinConnectThread();
    int32_t state = state_.load();
    if (state == QX_STRKIT_SESSION_STOPPED || state == QX_STRKIT_SESSION_PLAYING) DisConnect();
    state = state_.load();
    if (state != QX_STRKIT_SESSION_DISCONNECTED) {
        connecting_ = false;
        return QX_STRKIT_ERR_STATE;
    }
    // A stream that ended by itself left the adapter running.
    StreamSource* adapter = Adapter();
    if (adapter != nullptr && !adapter->Stopped()) adapter->Stop();
    linkLostInStart_ = false;
    if (!connectThread_.Start([this] { RunConnect(); })) {
        connecting_ = false;
        return QX_STRKIT_ERR_THREAD;
    }
    return 0;
}

// The disconnect that ended the last stream counts the session disconnected
// even when the player's stop timed out (its engine thread was still inside
// a step); the player then stays live and would refuse the new stream's
// media description, so every later connect would fail. The stop is finished
// here first: by now that thread has normally left its step.
bool LiveSession::PlayerStopped() {
    QX_PLAYER_Handle player = Player();
    int state = QX_PLAYER_STATE_IDLE;
    if (player == nullptr || QX_PLAYER_GetState(player, QX_PLAYER_STATE_TYPE_PLAYER, &state) != 0)
        return true;
    return state != QX_PLAYER_STATE_LIVE || QX_PLAYER_Stop(player) == 0;
}

void LiveSession::RunConnect() {
    StreamSource* adapter = Adapter();
    int32_t result = QX_STRKIT_ERR_PART;
    if (!PlayerStopped()) {
        result = QX_STRKIT_ERR_STOP;
    } else if (adapter != nullptr) {
        StreamCallbacks callbacks;
        callbacks.video = OnVideo;
        callbacks.audio = OnAudio;
        callbacks.data = OnData;
        callbacks.mediaInfo = OnMediaInfo;
        result = adapter->Start(url_, &callbacks, this, owner_);
    }
    if (result == 0) {
        state_ = QX_STRKIT_SESSION_PLAYING;
        dataOn_ = 1;
        if (linkLostInStart_) {
            // The link was lost while the start ran: no "connected" on a
            // dead stream.
            DisConnect();
            Raise(QX_STRKIT_EVENT_LINK_LOST);
        } else {
            Raise(QX_STRKIT_EVENT_PLAYING);
        }
    } else {
        Raise(result == QX_STRKIT_ERR_AUTH ? QX_STRKIT_EVENT_AUTH_FAILED
                                           : QX_STRKIT_EVENT_CONNECT_FAILED);
    }
    connecting_ = false;
}

bool LiveSession::ClaimBusy() {
    for (int step = 0; step <= kBusyWaitSteps; ++step) {
        bool idle = false;
        if (busy_.compare_exchange_strong(idle, true)) return true;
        if (step < kBusyWaitSteps) plat::SleepMs(kBusyWaitStepMs);
    }
    return false;
}

// A disconnect that cannot have the session to itself within the wait
// reports busy instead of running beside the other one.
int32_t LiveSession::DisConnect() {
    if (!ClaimBusy()) return QX_STRKIT_ERR_BUSY;
    bool stopped = false;
    const int32_t result = DisConnectClaimed(&stopped);
    busy_ = false;
    if (stopped) JoinConnectThread();
    return result;
}

int32_t LiveSession::DisConnectClaimed(bool* stopped) {
    if (owner_ == nullptr) return QX_STRKIT_ERR_PART;
    if (state_.load() >= QX_STRKIT_SESSION_DISCONNECTED) return QX_STRKIT_ERR_STOPPED;
    StreamSource* adapter = Adapter();
    if (adapter == nullptr) return QX_STRKIT_ERR_PART;
    if (int32_t r = adapter->Stop()) return r;
    *stopped = true;
    // The stream is gone: whatever fails below, the session is disconnected
    // (and can connect again); the first failure is still reported.
    int32_t result = 0;
    if (auto* talk = owner_->Part<TalkSessionPart>(kPartTalk)) {
        if (talk->State() == 0) talk->StopTalk();
    }
    if (notRecording_.load() == 0) {
        result = StopRecord();
        notRecording_ = 1;
    }
    if (QX_PLAYER_Stop(Player()) != 0 && result == 0) result = QX_STRKIT_ERR_STOP;
    state_ = QX_STRKIT_SESSION_DISCONNECTED;
    dataOn_ = 0;
    Raise(QX_STRKIT_EVENT_DISCONNECTED);
    return result;
}

// Link lost comes from the adapter's own thread: disconnect, then report.
// While the connect thread is still starting, the loss is kept for it.
int QX_STDCALL LiveSession::OnStatus(void* user, int32_t event) {
    auto* context = static_cast<StreamSdkContext*>(user);
    if (context == nullptr) return QX_STRKIT_ERR_INVALID_ARG;
    auto* self = context->Part<LiveSession>(kPartSession);
    if (self == nullptr) return QX_STRKIT_ERR_PART;
    switch (event) {
        case QX_STRKIT_EVENT_LINK_LOST:
            if (self->connecting_ && self->state_ == QX_STRKIT_SESSION_DISCONNECTED) {
                self->linkLostInStart_ = true;
                return 0;
            }
            // A loss the session already answered (both UDP receivers can
            // time out) is reported once.
            if (self->DisConnect() == QX_STRKIT_ERR_STOPPED) return 0;
            return self->Raise(event);
        case QX_STRKIT_EVENT_STREAM_ENDED:
            self->state_ = QX_STRKIT_SESSION_DISCONNECTED;
            return self->Raise(event);
        case QX_STRKIT_EVENT_STREAM_CONNECTING:
        case QX_STRKIT_EVENT_STREAM_STARTED:
        case QX_STRKIT_EVENT_CONNECT_FAILED:
        case QX_STRKIT_EVENT_AUTH_FAILED:
            return self->Raise(event);
        default:
            return QX_STRKIT_ERR_INVALID_ARG;
    }
}

}  // namespace strevo
