// Media attributes, capabilities, sound levels and picture options of the
// player object.
#include <cstring>

#include "attr_check.h"
#include "platform/fault_guard.h"
#include "player.h"
#include "state_table.h"

namespace plavex {
namespace {

// The upper bound SetVolume accepts for each channel.
constexpr int32_t kMaxVolume = 65535;

bool IsFlag(int32_t v) {
    return v == 0 || v == 1;
}

// The one read of a caller's attribute record, under the fault guard: a bad
// pointer is refused rather than fatal. Only the copy is guarded, because
// the setters then take the parts' locks, which a fault must never skip.
int32_t CopyCallerRecord(void* out, const void* attr, size_t size) {
    return plat::CallReportingFaults(QX_PLAYER_ERR_INVALID_ARG, [&] {
        std::memcpy(out, attr, size);
        return 0;
    });
}

}  // namespace

// Checks each field on its own, so valid changed fields are applied even when another field is
// invalid. Any invalid field makes the result QX_PLAYER_ERR_INVALID_ARG. For example, Freeze 2
// with a new VsyncWait 1 still applies vsync and returns INVALID_ARG.
int32_t CPlayer::SetDisplayAttr(const QX_PLAYER_DisplayAttr& a) {
    if (!display_) return QX_PLAYER_ERR_NULL_PTR;
    bool invalid = false;
    int32_t freeze = 0, vsync = 0, mirror = 0, surface = 0;
    if (!IsFlag(a.Freeze)) {
        invalid = true;
    } else if (a.Freeze != displayAttr_.Freeze) {
        // The stored flag is updated before the setter runs, whatever the setter returns.
        displayAttr_.Freeze = a.Freeze;
        freeze = display_->SetFreeze(a.Freeze);
    }
    if (!IsFlag(a.VsyncWait)) {
        invalid = true;
    } else if (a.VsyncWait != displayAttr_.VsyncWait) {
        displayAttr_.VsyncWait = a.VsyncWait;
        vsync = display_->SetVsyncWait(a.VsyncWait);
    }
    // The two mirror flags are validated and applied as a pair. A change to either one sends both.
    if (!IsFlag(a.MirrorLeftRight) || !IsFlag(a.MirrorUpDown)) {
        invalid = true;
    } else if (a.MirrorLeftRight != displayAttr_.MirrorLeftRight ||
               a.MirrorUpDown != displayAttr_.MirrorUpDown) {
        displayAttr_.MirrorLeftRight = a.MirrorLeftRight;
        displayAttr_.MirrorUpDown = a.MirrorUpDown;
        mirror = display_->SetMirror(a.MirrorLeftRight, a.MirrorUpDown);
    }
    // Accepts only surface modes 0 to 4.
    if (a.SurfaceMode < 0 || a.SurfaceMode > 4) {
        invalid = true;
    } else if (a.SurfaceMode != displayAttr_.SurfaceMode) {
        displayAttr_.SurfaceMode = a.SurfaceMode;
        surface = display_->SetSurfaceMode(a.SurfaceMode);
    }
    if (invalid) return QX_PLAYER_ERR_INVALID_ARG;
    // When all fields are valid, the first nonzero result wins, in the order surface, mirror,
    // vsync, freeze.
    for (int32_t r : {surface, mirror, vsync, freeze}) {
        if (r != 0) return r;
    }
    return 0;
}

// kind is already range-checked by SetMediaAttr, so the default case is the talk audio kind. Each
// record is copied into a local and validated before it replaces the stored one, so a refused
// record leaves the old one intact. Display changes skip the state table.
int32_t CPlayer::ApplyMediaAttr(int32_t kind, const void* attr) {
    int32_t result = 0;
    switch (kind) {
        case QX_PLAYER_ATTR_VIDEO: {
            if ((result = Check(kOpSetVideoAttr)) != 0) return result;
            QX_PLAYER_VideoAttr video;
            if ((result = CopyCallerRecord(&video, attr, sizeof(video))) != 0) return result;
            if ((result = CheckVideoAttr(video)) != 0) return result;
            video_ = video;
            return 0;
        }
        case QX_PLAYER_ATTR_DISPLAY: {
            QX_PLAYER_DisplayAttr display;
            if ((result = CopyCallerRecord(&display, attr, sizeof(display))) != 0) return result;
            return SetDisplayAttr(display);
        }
        case QX_PLAYER_ATTR_AUDIO: {
            if ((result = Check(kOpSetAudioAttr)) != 0) return result;
            QX_PLAYER_AudioAttr audio;
            if ((result = CopyCallerRecord(&audio, attr, sizeof(audio))) != 0) return result;
            if ((result = CheckAudioAttr(audio)) != 0) return result;
            audio_ = audio;
            return 0;
        }
        default: {
            if ((result = Check(kOpSetTalkAudioAttr)) != 0) return result;
            // Returns -3 when there is no talk part.
            if (!talk_) return -3;
            // Refused while talkState_ is 1.
            if (talkState_.load() == 1) return QX_PLAYER_ERR_STATE;
            QX_PLAYER_AudioAttr audio;
            if ((result = CopyCallerRecord(&audio, attr, sizeof(audio))) != 0) return result;
            if ((result = CheckAudioAttr(audio)) != 0) return result;
            talkAudio_ = audio;
            return 0;
        }
    }
}

// Any exception from the copy, the checks or the display setters becomes
// QX_PLAYER_ERR_INVALID_ARG.
int32_t CPlayer::SetMediaAttr(int32_t kind, const void* attr) {
    if (attr == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    if (kind < QX_PLAYER_ATTR_VIDEO || kind > QX_PLAYER_ATTR_TALK_AUDIO) {
        return QX_PLAYER_ERR_INVALID_ARG;
    }
    try {
        return ApplyMediaAttr(kind, attr);
    } catch (...) {
        return QX_PLAYER_ERR_INVALID_ARG;
    }
}

// Requires the live engine for every kind, not only video. The video record starts zeroed and is
// filled with live measurements only in states from LIVE to FILE_PLAYING. Its Type always comes
// from video_.
int32_t CPlayer::GetMediaAttr(int32_t kind, void* attr) {
    if (attr == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    if (kind < QX_PLAYER_ATTR_VIDEO || kind > QX_PLAYER_ATTR_TALK_AUDIO) {
        return QX_PLAYER_ERR_INVALID_ARG;
    }
    if (!live_) return QX_PLAYER_ERR_NULL_PTR;
    switch (kind) {
        case QX_PLAYER_ATTR_VIDEO: {
            QX_PLAYER_VideoAttr out{};
            const int32_t state = state_.load();
            if (state >= QX_PLAYER_STATE_LIVE && state <= QX_PLAYER_STATE_FILE_PLAYING) {
                live_->GetMeasurements(&out);
            }
            out.Type = video_.Type;
            std::memcpy(attr, &out, sizeof(out));
            return 0;
        }
        case QX_PLAYER_ATTR_DISPLAY:
            std::memcpy(attr, &displayAttr_, sizeof(displayAttr_));
            return 0;
        case QX_PLAYER_ATTR_AUDIO:
            std::memcpy(attr, &audio_, sizeof(audio_));
            return 0;
        default:
            std::memcpy(attr, &talkAudio_, sizeof(talkAudio_));
            return 0;
    }
}

// Any subset of the three pointers may be null. All three null is refused.
int32_t CPlayer::GetMediaCaps(QX_PLAYER_VideoCaps* video, QX_PLAYER_AudioCaps* audioDecode,
                              QX_PLAYER_AudioCaps* talkEncode) {
    if (video == nullptr && audioDecode == nullptr && talkEncode == nullptr) {
        return QX_PLAYER_ERR_NULL_PTR;
    }
    if (video != nullptr) *video = videoCaps_;
    if (audioDecode != nullptr) *audioDecode = decodeCaps_;
    if (talkEncode != nullptr) *talkEncode = talkCaps_;
    return 0;
}

// Recording and talking are asked of the parts, not read from recordState_ or talkState_. A
// missing part reads as 0.
int32_t CPlayer::GetState(int32_t type, int32_t* value) {
    if (value == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    switch (type) {
        case QX_PLAYER_STATE_TYPE_PLAYER:
            *value = state_.load();
            return 0;
        case QX_PLAYER_STATE_TYPE_RECORD:
            *value = recorder_ ? recorder_->IsRecording() : 0;
            return 0;
        case QX_PLAYER_STATE_TYPE_TALK:
            *value = talk_ ? talk_->IsTalking() : 0;
            return 0;
        default:
            return QX_PLAYER_ERR_INVALID_ARG;
    }
}

// The playback value is stored without a flag check. It reaches the sound output only when the
// audio decoder also exists. A talk value must be 0 or 1.
int32_t CPlayer::SetMute(int32_t kind, int32_t mute) {
    if (kind == QX_PLAYER_SOUND_PLAYBACK) {
        playMute_ = mute;
        if (sound_ && audioDecode_) return sound_->SetMute(mute);
        return 0;
    }
    if (kind == QX_PLAYER_SOUND_TALK) {
        if (!IsFlag(mute)) return QX_PLAYER_ERR_INVALID_ARG;
        talkMute_ = mute;
        return talk_ ? talk_->SetMute(mute) : 0;
    }
    return QX_PLAYER_ERR_INVALID_ARG;
}

int32_t CPlayer::GetMute(int32_t kind, int32_t* mute) {
    if (mute == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    if (kind == QX_PLAYER_SOUND_PLAYBACK) {
        *mute = playMute_;
    } else if (kind == QX_PLAYER_SOUND_TALK) {
        *mute = talkMute_;
    } else {
        return QX_PLAYER_ERR_INVALID_ARG;
    }
    return 0;
}

// Levels are checked before kind, so an unknown kind with valid levels still returns INVALID_ARG.
// The stored levels change even without a talk part. The talk part receives the playback levels as
// speaker volume and the talk levels as mic volume.
int32_t CPlayer::SetVolume(int32_t kind, int32_t left, int32_t right) {
    if (left < 0 || left > kMaxVolume || right < 0 || right > kMaxVolume) {
        return QX_PLAYER_ERR_INVALID_ARG;
    }
    if (kind == QX_PLAYER_SOUND_TALK) {
        talkLeft_ = left;
        talkRight_ = right;
        if (talk_) talk_->SetMicVolume(left, right);
    } else if (kind == QX_PLAYER_SOUND_PLAYBACK) {
        playLeft_ = left;
        playRight_ = right;
        if (talk_) talk_->SetSpeakerVolume(left, right);
    } else {
        return QX_PLAYER_ERR_INVALID_ARG;
    }
    return 0;
}

// Starts from the stored levels and lets the talk part overwrite them when it exists. Either
// output pointer may be null.
int32_t CPlayer::GetVolume(int32_t kind, int32_t* left, int32_t* right) {
    if (left == nullptr && right == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    if (kind != QX_PLAYER_SOUND_PLAYBACK && kind != QX_PLAYER_SOUND_TALK) {
        return QX_PLAYER_ERR_INVALID_ARG;
    }
    const bool talkKind = kind == QX_PLAYER_SOUND_TALK;
    int32_t l = talkKind ? talkLeft_ : playLeft_;
    int32_t r = talkKind ? talkRight_ : playRight_;
    if (talk_) {
        if (talkKind) {
            talk_->GetMicVolume(&l, &r);
        } else {
            talk_->GetSpeakerVolume(&l, &r);
        }
    }
    if (left != nullptr) *left = l;
    if (right != nullptr) *right = r;
    return 0;
}

// Returns 0 whenever the decode manager exists. The manager gives back no result.
int32_t CPlayer::EnhanceImage(int32_t enable, int32_t level) {
    if (!videoDecode_) return QX_PLAYER_ERR_NULL_PTR;
    videoDecode_->EnhanceImage(enable, level);
    return 0;
}

int32_t CPlayer::GetEnhanceState(int32_t* enable, int32_t* level) {
    if (!videoDecode_) return QX_PLAYER_ERR_NULL_PTR;
    videoDecode_->GetEnhanceState(enable, level);
    return 0;
}

// Forwards to the watermark part and returns its result.
int32_t CPlayer::SetWatermarkKey(int32_t enable, const char* key) {
    if (!watermark_) return QX_PLAYER_ERR_NULL_PTR;
    return watermark_->SetKey(enable, key);
}

int32_t CPlayer::EnableWatermarkOsd(int32_t enable) {
    if (!watermark_) return QX_PLAYER_ERR_NULL_PTR;
    return watermark_->EnableOsd(enable);
}

int32_t CPlayer::EnableWatermarkLog(int32_t enable, const char* path) {
    if (!watermark_) return QX_PLAYER_ERR_NULL_PTR;
    return watermark_->EnableLog(enable, path);
}

}  // namespace plavex
