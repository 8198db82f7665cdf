// Sound, talk, recording and snapshots.
#include "front/front.h"
#include "front/front_support.h"

namespace strevo::front {

namespace {

// These are the only two sound kinds the mute and volume calls accept.
bool SoundKindValid(int32_t kind) {
    return kind == QX_PLAYER_SOUND_PLAYBACK || kind == QX_PLAYER_SOUND_TALK;
}

// Playback sound belongs to the live session, talk sound to the talk session.
template <class SessionCall, class TalkCall>
int32_t ForSoundKind(StreamSdkContext& context, int32_t kind, SessionCall onSession,
                     TalkCall onTalk) {
    // Only playback sound goes to the live session; the other validated kind falls through to the
    // talk part.
    if (kind == QX_PLAYER_SOUND_PLAYBACK) {
        auto* session = context.Part<LiveSessionPart>(kPartSession);
        return session ? onSession(session) : QX_STRKIT_ERR_PART;
    }
    auto* talk = context.Part<TalkSessionPart>(kPartTalk);
    return talk ? onTalk(talk) : QX_STRKIT_ERR_PART;
}

}  // namespace

int32_t Talk(StreamSdkContext& context, int32_t reserved) {
    auto* talk = context.Part<TalkSessionPart>(kPartTalk);
    if (talk == nullptr) return QX_STRKIT_ERR_PART;
    // -1 matches neither state, so a failed read never triggers the resume.
    int32_t state = -1;
    if (context.ReadSessionState(&state) == 0 &&
        (state == QX_STRKIT_SESSION_STOPPED || state == QX_STRKIT_SESSION_AUDIO_PAUSED)) {
        // Audio is resumed through this file's Resume, and its result is ignored; the talk starts
        // regardless.
        Resume(context, QX_STRKIT_MEDIA_AUDIO);
    }
    return talk->StartTalk();
}

int32_t CloseTalk(StreamSdkContext& context) {
    auto* talk = context.Part<TalkSessionPart>(kPartTalk);
    return talk ? talk->StopTalk() : QX_STRKIT_ERR_PART;
}

int32_t SetMute(StreamSdkContext& context, int32_t kind, int32_t soundOn) {
    // Anything other than 0 or 1 for soundOn is rejected before a part is looked up.
    if (!SoundKindValid(kind) || (soundOn != 0 && soundOn != 1)) {
        return QX_STRKIT_ERR_INVALID_ARG;
    }
    return ForSoundKind(
        context, kind, [=](LiveSessionPart* s) { return s->SetMute(soundOn); },
        [=](TalkSessionPart* t) { return t->SetTalkMute(soundOn); });
}

int32_t GetMute(StreamSdkContext& context, int32_t kind, int32_t* soundOn) {
    if (soundOn == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    if (!SoundKindValid(kind)) return QX_STRKIT_ERR_INVALID_ARG;
    int mute = 0;
    // The mute flag comes from the player, not from a part, and is inverted: player mute 0 reports
    // soundOn 1.
    if (QX_PLAYER_GetMute(PlayerOf(context), kind, &mute) != 0) {
        return QX_STRKIT_ERR_PLAYER;
    }
    *soundOn = mute ? 0 : 1;
    return 0;
}

int32_t SetVolume(StreamSdkContext& context, int32_t kind, int32_t volume) {
    // Volumes from 0 to 65535 inclusive pass; anything outside returns INVALID_ARG.
    if (!SoundKindValid(kind) || volume < 0 || volume > 65535) return QX_STRKIT_ERR_INVALID_ARG;
    return ForSoundKind(
        context, kind, [=](LiveSessionPart* s) { return s->SetVolume(volume); },
        [=](TalkSessionPart* t) { return t->SetTalkVolume(volume); });
}

int32_t GetVolume(StreamSdkContext& context, int32_t kind, int32_t* volume) {
    if (volume == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    if (!SoundKindValid(kind)) return QX_STRKIT_ERR_INVALID_ARG;
    int left = 0;
    // Only the left channel is read, with null for the right, and it is reported as the volume.
    if (QX_PLAYER_GetVolume(PlayerOf(context), kind, &left, nullptr) != 0) {
        return QX_STRKIT_ERR_PLAYER;
    }
    *volume = left;
    return 0;
}

int32_t Rec(StreamSdkContext& context, const char* path, int32_t format, int32_t mode) {
    auto* session = context.Part<LiveSessionPart>(kPartSession);
    // A missing session part is reported as INVALID_ARG here but as PART by StopRec.
    return session ? session->Record(path, format, mode) : QX_STRKIT_ERR_INVALID_ARG;
}

int32_t StopRec(StreamSdkContext& context) {
    auto* session = context.Part<LiveSessionPart>(kPartSession);
    return session ? session->StopRecord() : QX_STRKIT_ERR_PART;
}

int32_t Snap(StreamSdkContext& context, int32_t format, uint8_t* buffer, int32_t* size,
             int32_t quality) {
    if (buffer == nullptr || size == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    QX_PLAYER_Handle player = PlayerOf(context);
    // The buffer's capacity goes in through length, and *size is only overwritten with the written
    // length on success.
    int length = *size;
    // Format 1 is BMP; any other format is taken as JPEG with the given quality.
    int result = format == 1 ? QX_PLAYER_SnapBMP(player, buffer, &length)
                             : QX_PLAYER_SnapJPEG(player, buffer, &length, quality);
    if (result != 0) return QX_STRKIT_ERR_PLAYER;
    *size = length;
    return 0;
}

}  // namespace strevo::front
