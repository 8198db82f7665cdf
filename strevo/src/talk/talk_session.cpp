/*
 * Runs a streaming handle's talk. StartTalk claims the idle state, needs a set URL and an owner
 * session state of 1 to 3, then opens the talk on the adapter, gives its attributes to the player,
 * and starts the player's capture and a send thread. The player's capture callback copies each
 * encoded frame into a free buffer of the queue. The send thread takes the oldest filled buffer
 * and sends it through the adapter while the state is running. StopTalk and a sender that meets a
 * failed send both go through Claim, so only one of them tears the talk down.
 */
#include "talk/talk_session.h"

#include <cstring>
#include <new>

#include "adapter/stream_source.h"
#include "context/stream_context.h"
#include "session/session_url.h"

namespace strevo {

namespace {

// Passed to TakeFilled as the wait of one send pass, so the send loop checks the running state
// again between waits even when no frame arrives.
constexpr uint32_t kFrameWaitMs = 5;

// An empty queue or an empty frame is a pass with nothing to send, not a broken connection; any
// other nonzero result ends the talk.
bool SendFailed(int32_t result) {
    return result != 0 && result != QX_STRKIT_ERR_TALK_NO_FRAME &&
           result != QX_STRKIT_ERR_TALK_FRAME_SIZE;
}

}  // namespace

TalkSession::TalkSession(StreamSdkContext* owner)
    : owner_(owner), queue_(new (std::nothrow) TalkBufferQueue) {}

TalkSession::~TalkSession() {
    if (state_.load() == kTalkRunning && StopTalk() != 0) {
        // The handle is going: the talk ends even where the player would
        // not stop its capture (a player already replaced or released), or
        // the send thread would wait for a stop that never comes.
        state_ = kTalkIdle;
        if (StreamSource* adapter = Adapter()) {
            adapter->TalkInterrupt();
            // The interrupt comes first, so a send blocked in TalkSend wakes and the join does not
            // wait on a stalled camera; TalkStop follows only after the thread has ended.
            sendThread_.Join();
            adapter->TalkStop();
        }
    }
    // Reached in every case, so a send thread that ended a broken talk by itself is joined before
    // its member is destroyed.
    sendThread_.Join();
}

// Asks the owner for its current player on each call; the result is null without an owner or when
// the lookup leaves it unset.
QX_PLAYER_Handle TalkSession::Player() {
    QX_PLAYER_Handle player = nullptr;
    if (owner_ != nullptr) owner_->LookupPlayer(&player);
    return player;
}

StreamSource* TalkSession::Adapter() {
    return owner_ != nullptr ? owner_->Part<StreamSource>(kPartAdapter) : nullptr;
}

int32_t TalkSession::SetUrl(const char* url) {
    if (url == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    // strnlen reads at most one byte past the limit, which is enough to tell an over-long URL
    // (length QX_STRKIT_URL_MAX + 1) from one that fits.
    size_t length = strnlen(url, QX_STRKIT_URL_MAX + 1);
    if (length > QX_STRKIT_URL_MAX) return QX_STRKIT_ERR_INVALID_ARG;  // would lose its terminator
    std::lock_guard<std::mutex> hold(lock_);
    // Clearing the whole buffer keeps url_ terminated when a longer URL is replaced by a shorter
    // one.
    memset(url_, 0, sizeof url_);
    memcpy(url_, url, length);
    // An empty URL leaves the talk without a camera, as a new handle's.
    urlSet_ = length > 0;
    return 0;
}

// Succeeds only when no start or stop holds the claim and the state is the wanted one. For
// example, StopTalk during a StartTalk that is still opening sees claimed_ set and returns
// ERR_STOPPED. The claim is held without the lock across the slow player and adapter calls.
bool TalkSession::Claim(int32_t wantedState) {
    std::lock_guard<std::mutex> hold(lock_);
    if (claimed_ || state_.load() != wantedState) return false;
    claimed_ = true;
    return true;
}

void TalkSession::Unclaim() {
    std::lock_guard<std::mutex> hold(lock_);
    claimed_ = false;
}

int32_t TalkSession::StartTalk() {
    if (owner_ == nullptr) return QX_STRKIT_ERR_PART;
    if (!Claim(kTalkIdle)) return QX_STRKIT_ERR_STATE;
    int32_t r = 0;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!urlSet_) r = QX_STRKIT_ERR_NO_URL;
    }
    if (r == 0) {
        // A send thread that ended a broken talk by itself is done by now.
        sendThread_.Join();
        StreamSource* adapter = Adapter();
        r = adapter == nullptr ? QX_STRKIT_ERR_PART : OpenTalk(Player(), adapter);
    }
    Unclaim();
    // The started event is raised after the claim is dropped, so a handler may call StopTalk at
    // once.
    if (r == 0) owner_->RaiseEvent(QX_STRKIT_EVENT_TALK_STARTED, nullptr, 0);
    return r;
}

int32_t TalkSession::OpenTalk(QX_PLAYER_Handle player, StreamSource* adapter) {
    // Only session states 1 through 3 count as connected; the value read stays in sessionState_.
    if (owner_->ReadSessionState(&sessionState_) != 0 || sessionState_ < 1 || sessionState_ > 3)
        return QX_STRKIT_ERR_NOT_CONNECTED;
    QX_PLAYER_AudioCaps caps{};
    if (QX_PLAYER_GetMediaCaps(player, nullptr, nullptr, &caps) != 0) return QX_STRKIT_ERR_CAPS;
    // The adapter fills nine attribute words that go unchanged to the player; attr[0] becomes the
    // audio type of every send. Each failure after TalkStart undoes it with TalkStop, so a failed
    // open leaves the talk idle.
    int32_t attr[9] = {};
    if (int32_t r = adapter->TalkStart(url_, caps.Supported, nullptr, attr, nullptr)) return r;
    if (QX_PLAYER_SetMediaAttr(player, QX_PLAYER_ATTR_TALK_AUDIO, attr) != 0) {
        adapter->TalkStop();
        return QX_STRKIT_ERR_TALK_ATTR;
    }
    talkType_ = attr[0];
    if (QX_PLAYER_StartTalk(player, OnCapture, this) != 0) {
        adapter->TalkStop();
        return QX_STRKIT_ERR_START;
    }
    // Set before the thread starts, or SendLoop would see idle and return at once.
    state_ = kTalkRunning;
    if (!sendThread_.Start([this, adapter] { SendLoop(adapter); })) {
        state_ = kTalkIdle;
        adapter->TalkStop();
        QX_PLAYER_StopTalk(player);
        return QX_STRKIT_ERR_TALK;
    }
    return 0;
}

int32_t TalkSession::StopTalk() {
    if (owner_ == nullptr) return QX_STRKIT_ERR_PART;
    StreamSource* adapter = Adapter();
    if (adapter == nullptr) return QX_STRKIT_ERR_PART;
    if (!Claim(kTalkRunning)) return QX_STRKIT_ERR_STOPPED;
    // If the player refuses to stop, the claim is released and the state stays running.
    if (QX_PLAYER_StopTalk(Player()) != 0) {
        Unclaim();
        return QX_STRKIT_ERR_STOP;  // the talk keeps running
    }
    // Set to idle before the interrupt so the woken SendLoop leaves its loop instead of sending
    // again.
    state_ = kTalkIdle;
    // A send stalled on a camera that stopped reading wakes at once.
    adapter->TalkInterrupt();
    // The join is skipped on the send thread itself, which cannot wait for itself.
    if (!sendThread_.IsCurrent()) sendThread_.Join();
    int32_t r = adapter->TalkStop();
    // Without a queue, the result is the adapter's error if it has one, else ERR_PART. A present
    // queue is emptied so the next talk starts without old frames.
    if (queue_ == nullptr) r = r ? r : QX_STRKIT_ERR_PART;
    if (queue_ != nullptr) queue_->Drain();
    Unclaim();
    owner_->RaiseEvent(QX_STRKIT_EVENT_TALK_STOPPED, nullptr, 0);
    return r;
}

// Same teardown as StopTalk, but the player's stop result is ignored and there is no join, because
// this runs on the send thread. SendLoop returns right after, and a later StartTalk or the
// destructor joins the thread.
void TalkSession::EndFromSender(StreamSource* adapter) {
    // Whoever claims first stops the talk; a caller's stop already running
    // needs nothing from here.
    if (!Claim(kTalkRunning)) return;
    QX_PLAYER_StopTalk(Player());
    state_ = kTalkIdle;
    adapter->TalkStop();
    if (queue_ != nullptr) queue_->Drain();
    Unclaim();
    owner_->RaiseEvent(QX_STRKIT_EVENT_TALK_STOPPED, nullptr, 0);
}

void TalkSession::SendLoop(StreamSource* adapter) {
    while (state_.load() == kTalkRunning) {
        if (SendFailed(SendPass(adapter))) {
            // A connection that no longer takes audio ends the talk.
            EndFromSender(adapter);
            return;
        }
    }
}

int32_t TalkSession::SendPass(StreamSource* adapter) {
    if (queue_ == nullptr || adapter == nullptr) return QX_STRKIT_ERR_PART;
    // At 21 or more filled frames the whole backlog is dropped rather than sent late. For example,
    // with 25 waiting, all are discarded and this pass waits for a fresh frame.
    if (queue_->FilledCount() >= kBacklogLimit) queue_->Drain();
    AlignedFrameBuffer* buffer = queue_->TakeFilled(kFrameWaitMs);
    if (buffer == nullptr) return QX_STRKIT_ERR_TALK_NO_FRAME;
    // Capture set these words: the cursor to the data, the length, and the two time words.
    const auto length = int32_t(buffer->Word(TalkBufferQueue::kLengthWord));
    if (buffer->Cursor() == nullptr || length == 0) {
        queue_->Release(buffer);
        return QX_STRKIT_ERR_TALK_FRAME_SIZE;
    }
    int32_t r = adapter->TalkSend(talkType_.load(), buffer->Cursor(), length,
                                  uint32_t(buffer->Word(TalkBufferQueue::kTimeLowWord)),
                                  uint32_t(buffer->Word(TalkBufferQueue::kTimeHighWord)));
    // The buffer goes back to the queue whatever TalkSend returned; r then goes to SendFailed.
    queue_->Release(buffer);
    return r;
}

// Runs on the player's capture thread. A frame larger than a buffer's capacity is refused, not
// cut.
int32_t TalkSession::Capture(const uint8_t* data, int32_t length, uint32_t timeStampLow) {
    if (data == nullptr || length <= 0) return -1;
    if (queue_ == nullptr) return QX_STRKIT_ERR_PART;
    AlignedFrameBuffer* buffer = queue_->TakeFree();
    // With every buffer in use, the frame is lost.
    if (buffer == nullptr) return QX_STRKIT_ERR_TALK_NO_BUFFER;
    if (uint32_t(length) > buffer->Capacity()) {
        queue_->Release(buffer);
        return QX_STRKIT_ERR_TALK_FRAME_SIZE;
    }
    memcpy(buffer->Data(), data, size_t(length));
    buffer->SetWord(AlignedFrameBuffer::kCursorWord, reinterpret_cast<uintptr_t>(buffer->Data()));
    buffer->SetWord(TalkBufferQueue::kLengthWord, uintptr_t(length));
    buffer->SetWord(TalkBufferQueue::kTimeLowWord, timeStampLow);
    // The callback does not pass on the player's high timestamp, so this word is always 0.
    buffer->SetWord(TalkBufferQueue::kTimeHighWord, 0);
    queue_->PutFilled(buffer);
    return 0;
}

int QX_STDCALL TalkSession::OnCapture(QX_PLAYER_Handle player, const uint8_t* data, int length,
                                      uint32_t timeStampLow, uint32_t, void* user) {
    if (player == nullptr || user == nullptr) return -1;
    try {
        return static_cast<TalkSession*>(user)->Capture(data, length, timeStampLow);
    } catch (...) {
        return QX_STRKIT_ERR_TALK_QUEUE;  // nothing leaves into the player's thread
    }
}

int32_t TalkSession::SetTalkVolume(int32_t volume) {
    // One value from 0 to 65535, applied to both channels of the talk sound.
    if (volume < 0 || volume > 65535) return QX_STRKIT_ERR_INVALID_ARG;
    if (owner_ == nullptr) return QX_STRKIT_ERR_PART;
    return QX_PLAYER_SetVolume(Player(), QX_PLAYER_SOUND_TALK, volume, volume) != 0
               ? QX_STRKIT_ERR_VOLUME
               : 0;
}

int32_t TalkSession::SetTalkMute(int32_t soundOn) {
    if (owner_ == nullptr) return QX_STRKIT_ERR_PART;
    if (soundOn != 0 && soundOn != 1) return QX_STRKIT_ERR_INVALID_ARG;
    // The player takes a mute flag, the inverse of soundOn: 1 unmutes and 0 mutes.
    return QX_PLAYER_SetMute(Player(), QX_PLAYER_SOUND_TALK, soundOn == 1 ? 0 : 1) != 0
               ? QX_STRKIT_ERR_MUTE
               : 0;
}

}  // namespace strevo
