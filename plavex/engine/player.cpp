// Life cycle of the player object and its listener operations.
#include "player.h"

#include <new>

#include "platform/fault_guard.h"
#include "state_table.h"

namespace plavex {
namespace {

// The starting level of all four volumes, as set by SetDefaults.
constexpr int32_t kFullVolume = 65535;
// Fixed capability records that SetDefaults copies and GetMediaCaps reports. The same audio record
// serves both decode and talk.
constexpr QX_PLAYER_AudioCaps kAudioCaps = {{1, 1, 0, 1, 1, 0, 0, 1, 0}};
constexpr QX_PLAYER_VideoCaps kVideoCaps = {{0, 0, 0, 0, 1, 0}};
// Starting attribute records. The audio record seeds both audio_ and talkAudio_.
constexpr QX_PLAYER_VideoAttr kDefaultVideo = {QX_PLAYER_VIDEO_H264, 288, 352, 2000000, 25};
constexpr QX_PLAYER_AudioAttr kDefaultAudio = {QX_PLAYER_AUDIO_G726, 8000, 16, 16000, 2, 1, 0, 20};

}  // namespace

// Builds the player in a fixed order: defaults, parts, file engine wiring, then live engine
// wiring. Each step runs only if the previous one returned 0. *out is cleared first and set only
// on full success.
int32_t CPlayer::Create(PlayerPartFactory& factory, CPlayer** out) {
    if (out == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    *out = nullptr;
    // The nothrow form turns a failed allocation into an error code instead of an exception.
    CPlayer* player = new (std::nothrow) CPlayer;
    if (player == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    player->SetDefaults();
    int32_t result = player->CreateParts(factory);
    if (result == 0) result = player->WireFileEngine(factory);
    if (result == 0) result = player->WireLiveEngine();
    // Parts made before the failing step are torn down here, including those left behind when
    // CreateParts returns early.
    if (result != 0) {
        player->DestroyParts();
        delete player;
        return result;
    }
    player->state_.store(QX_PLAYER_STATE_IDLE);
    *out = player;
    return 0;
}

// Stops live mode first. Then it stops and releases the live engine while holding the handle
// guard, so any reports made during that work are deferred. After that it stops states numbered
// above LIVE, releases the file engine, and returns the result of DestroyParts.
int32_t CPlayer::Destroy(CPlayer* player) {
    if (player == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    if (player->State() == QX_PLAYER_STATE_LIVE) player->StopLive();
    {
        HandleGuard::Scope hold(player->guard_);
        if (player->live_) player->live_->StopAndRelease();
    }
    if (player->State() > QX_PLAYER_STATE_LIVE) player->Stop();
    if (player->file_) player->file_->Release();
    const int32_t result = player->DestroyParts();
    player->state_.store(QX_PLAYER_STATE_IDLE);
    delete player;
    return result;
}

CPlayer::~CPlayer() = default;

// Must run before CreateParts, which hands playMute_ to the sound output and the addresses of
// video_ and audio_ to the recorder.
void CPlayer::SetDefaults() {
    videoCaps_ = kVideoCaps;
    decodeCaps_ = kAudioCaps;
    talkCaps_ = kAudioCaps;
    video_ = kDefaultVideo;
    audio_ = kDefaultAudio;
    talkAudio_ = kDefaultAudio;
    displayAttr_ = QX_PLAYER_DisplayAttr{};
    fileAttr_ = QX_PLAYER_FileAttr{};
    talkMute_ = playMute_ = 0;
    talkLeft_ = talkRight_ = playLeft_ = playRight_ = kFullVolume;
}

// An allocation failure anywhere becomes QX_PLAYER_ERR_NULL_PTR. A failed display Init returns at
// once and leaves the later parts unmade. The sound ring reaches the audio decoder only when both
// parts exist.
int32_t CPlayer::CreateParts(PlayerPartFactory& factory) {
    factory_ = &factory;
    try {
        videoDecode_ = factory.MakeVideoDecodeManager(this);
        display_ = factory.MakeDisplay();
        if (display_) {
            const int32_t result = display_->Init();
            if (result != 0) return result;
        }
        audioDecode_ = factory.MakeAudioDecodeManager();
        sound_ = factory.MakeSoundOutput();
        if (audioDecode_ && sound_) audioDecode_->SetRing(sound_->Ring());
        if (sound_) sound_->SetMute(playMute_);
        snapshot_ = factory.MakeSnapshot(display_.get());
        watermark_ = factory.MakeWatermarkCtl(display_.get(), videoDecode_.get());
        recorder_ = factory.MakeRecorder(&video_, &audio_, this);
        live_.reset(new CLivePlayer);
        // WireFileEngine asks the factory again only when this left file_ empty.
        file_ = factory.MakeFileEngine();
        talk_ = factory.MakeTalk(this);
    } catch (const std::bad_alloc&) {
        return QX_PLAYER_ERR_NULL_PTR;
    }
    return 0;
}

int32_t CPlayer::WireFileEngine(PlayerPartFactory& factory) {
    if (!file_) {
        try {
            file_ = factory.MakeFileEngine();
        } catch (const std::bad_alloc&) {
            return QX_PLAYER_ERR_NULL_PTR;
        }
    }
    // Without a file engine the file functions answer as for a missing part.
    if (!file_) return 0;
    // The engine receives the addresses of the player's records and borrowed part pointers. It
    // sees later changes to those records but does not own the parts.
    return file_->Wire({&fileAttr_, &video_, &audio_, audioDecode_.get(), sound_.get(),
                        videoDecode_.get(), display_.get(), this});
}

int32_t CPlayer::WireLiveEngine() {
    if (!live_) {
        live_.reset(new (std::nothrow) CLivePlayer);
        // Returns -3 when the live engine cannot be allocated.
        if (!live_) return -3;
    }
    // The live engine receives raw pointers and never owns these parts.
    live_->SetAudioDecodeManager(audioDecode_.get());
    live_->SetSoundOutput(sound_.get());
    live_->SetVideoDecodeManager(videoDecode_.get());
    live_->SetDisplay(display_.get());
    live_->SetRecorder(recorder_.get());
    return 0;
}

// Resets the parts that hold borrowed pointers first: talk, file, live, snapshot and watermark.
// Then it resets the parts they point at. Each Close, Release, DestroyDecoder or Reset overwrites
// result, so the return value is that of the last of these calls that ran.
int32_t CPlayer::DestroyParts() {
    int32_t result = 0;
    talk_.reset();
    file_.reset();
    live_.reset();
    snapshot_.reset();
    watermark_.reset();
    sound_.reset();
    if (videoDecode_) result = videoDecode_->Close();
    videoDecode_.reset();
    if (display_) result = display_->Release();
    display_.reset();
    if (audioDecode_) result = audioDecode_->DestroyDecoder();
    audioDecode_.reset();
    if (recorder_) result = recorder_->Reset();
    recorder_.reset();
    return result;
}

// On success, LookUpState writes the next state to *next.
int32_t CPlayer::Check(int32_t op, int32_t* next) const {
    return LookUpState(state_.load(), op, next);
}

// An unchanged state makes no report. Any other state is stored and reported through ReportState.
void CPlayer::SetPlayerState(int32_t state) {
    if (state == state_.load()) return;
    ReportState(QX_PLAYER_STATE_TYPE_PLAYER, state);
}

namespace {

// Every user callback runs through here: a fault or exception inside it
// ends the callback with STATE and the player carries on.
template <class Fn>
int32_t CallUser(Fn&& fn) {
    return plat::CallReportingFaults(QX_PLAYER_ERR_STATE, fn);
}

}  // namespace

// Returns 0 when no callback is set. The function and user pointer are loaded separately.
int32_t CPlayer::CallStateCallBack(int32_t type, int32_t value) {
    QX_PLAYER_StateCallBackFn fn = stateFn_.load();
    if (fn == nullptr) return 0;
    // Runs the caller's state callback; no lock of ours is held.
    return CallUser([&] { return fn(Handle(), type, value, stateUser_.load()); });
}

// The guard's listener hook for deferred reports. The callback's result is discarded.
void CPlayer::Deliver(int32_t type, int32_t value) {
    CallStateCallBack(type, value);
}

// Stores the value for the three known types. Unknown types are only forwarded to the callback.
int32_t CPlayer::ReportState(int32_t type, int32_t value) {
    switch (type) {
        case QX_PLAYER_STATE_TYPE_PLAYER:
            if (state_.load() != value) state_.store(value);
            break;
        case QX_PLAYER_STATE_TYPE_RECORD:
            recordState_.store(value);
            break;
        case QX_PLAYER_STATE_TYPE_TALK:
            talkState_.store(value);
            break;
        default:
            break;
    }
    // A report made under the handle guard (a part reporting from inside a
    // guarded call) reaches the user once the guard is released: no user
    // callback runs under the guard, so the callback's result is not known
    // yet and the report answers 0 (no part acts on the answer).
    if (guard_.HeldHere()) {
        // When no state callback is set, the report is dropped rather than queued.
        if (stateFn_.load() != nullptr) guard_.Defer(type, value);
        return 0;
    }
    return CallStateCallBack(type, value);
}

// Splits the 64-bit timestamp into two 32-bit halves. For example, 0x100000002 is passed as low 2
// and high 1.
int32_t CPlayer::DeliverTalk(const CMediaBuffer* buffer) {
    if (buffer == nullptr || talkFn_ == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    const uint64_t ts = buffer->frame.timeStamp;
    // Runs the caller's talk callback; no lock of ours is held.
    return CallUser([&] {
        return talkFn_(Handle(), buffer->frame.data, static_cast<int>(buffer->frame.length),
                       static_cast<uint32_t>(ts), static_cast<uint32_t>(ts >> 32), talkUser_);
    });
}

// Returns 0 when no decoded-frame callback is set, so frames go nowhere without error.
int32_t CPlayer::DeliverFrame(QX_PLAYER_FrameInfo* frame, int32_t extra) {
    QX_PLAYER_DecCallBackFn fn = decFn_.load();
    if (fn == nullptr) return 0;
    // Runs the caller's decoded-frame callback; no lock of ours is held.
    return CallUser([&] { return fn(Handle(), frame, decUser_.load(), extra); });
}

// The state table is consulted before the display part is checked.
int32_t CPlayer::SetDrawWnd(HWND window) {
    const int32_t result = Check(kOpSetDrawWnd);
    if (result != 0) return result;
    if (!display_) return QX_PLAYER_ERR_NULL_PTR;
    return display_->SetWindow(window);
}

// A null callback is refused, so this call cannot clear the callback. The user pointer is stored
// before the function, so a reader that loads the new function and then the user pointer sees the
// new user.
int32_t CPlayer::SetStateCallBack(QX_PLAYER_StateCallBackFn fn, void* user) {
    if (fn == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    stateUser_.store(user);
    stateFn_.store(fn);
    return 0;
}

// Unlike the state callback, null is accepted here and disables frame delivery.
int32_t CPlayer::SetDecCallBack(QX_PLAYER_DecCallBackFn fn, void* user) {
    decUser_.store(user);
    decFn_.store(fn);
    return 0;
}

// The checks run in order: display present, renderer present, then the callback itself.
int32_t CPlayer::SetPostDrawCallBack(QX_PLAYER_PostDrawCallBackFn fn, void* user) {
    if (!display_) return QX_PLAYER_ERR_NULL_PTR;
    if (!display_->HasRenderer()) return QX_PLAYER_ERR_NO_RENDERER;
    if (fn == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    return display_->SetPostDraw(Handle(), fn, user);
}

}  // namespace plavex
