// Sound, talk, recording and snapshots.
#include "exports/export_support.h"

using namespace strevo;

namespace {

// Only the two player sound kinds pass; any other value makes the mute and volume calls return
// INVALID_ARG before any part is looked up.
bool SoundKindValid(int32_t kind) {
    return kind == QX_PLAYER_SOUND_PLAYBACK || kind == QX_PLAYER_SOUND_TALK;
}

// Playback sound belongs to the live session, talk sound to the talk session.
template <class SessionCall, class TalkCall>
int32_t ForSoundKind(QX_STRKIT_Handle handle, int32_t kind, SessionCall onSession,
                     TalkCall onTalk) {
    // This helper does not check the handle itself; each caller rejects a null handle before
    // calling it.
    StreamSdkContext* context = ContextOf(handle);
    if (kind == QX_PLAYER_SOUND_PLAYBACK) {
        auto* session = context->Part<LiveSessionPart>(kPartSession);
        return session ? onSession(session) : QX_STRKIT_ERR_PART;
    }
    // Every kind other than playback lands here, so callers must have validated the kind with
    // SoundKindValid first.
    auto* talk = context->Part<TalkSessionPart>(kPartTalk);
    return talk ? onTalk(talk) : QX_STRKIT_ERR_PART;
}

}  // namespace

extern "C" {

int32_t QX_STDCALL QX_STRKIT_Talk(QX_STRKIT_Handle handle, int32_t reserved) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    StreamSdkContext* context = ContextOf(handle);
    auto* talk = context->Part<TalkSessionPart>(kPartTalk);
    if (talk == nullptr) return QX_STRKIT_ERR_PART;
    // Starting at -1 means a failed state read matches neither stopped nor paused, so no resume is
    // attempted.
    int32_t state = -1;
    // When the live session is stopped or its audio paused, audio is resumed before talking; the
    // resume's result is ignored and the talk starts regardless.
    if (context->ReadSessionState(&state) == 0 &&
        (state == QX_STRKIT_SESSION_STOPPED || state == QX_STRKIT_SESSION_AUDIO_PAUSED)) {
        QX_STRKIT_Resume(handle, QX_STRKIT_MEDIA_AUDIO);
    }
    return talk->StartTalk();
}

int32_t QX_STDCALL QX_STRKIT_CloseTalk(QX_STRKIT_Handle handle) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    auto* talk = ContextOf(handle)->Part<TalkSessionPart>(kPartTalk);
    return talk ? talk->StopTalk() : QX_STRKIT_ERR_PART;
}

int32_t QX_STDCALL QX_STRKIT_SetMute(QX_STRKIT_Handle handle, int32_t kind, int32_t soundOn) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    // soundOn must be exactly 0 or 1; a value such as 2 is refused rather than treated as on.
    if (!SoundKindValid(kind) || (soundOn != 0 && soundOn != 1)) {
        return QX_STRKIT_ERR_INVALID_ARG;
    }
    return ForSoundKind(
        handle, kind, [=](LiveSessionPart* s) { return s->SetMute(soundOn); },
        [=](TalkSessionPart* t) { return t->SetTalkMute(soundOn); });
}

int32_t QX_STDCALL QX_STRKIT_GetMute(QX_STRKIT_Handle handle, int32_t kind, int32_t* soundOn) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    if (soundOn == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    if (!SoundKindValid(kind)) return QX_STRKIT_ERR_INVALID_ARG;
    int mute = 0;
    // The flag is read from the player, not from the session parts, so a missing part gives no
    // PART error here; the player's mute flag is inverted, e.g. mute 1 becomes soundOn 0.
    if (QX_PLAYER_GetMute(PlayerOf(ContextOf(handle)), kind, &mute) != 0) {
        return QX_STRKIT_ERR_PLAYER;
    }
    *soundOn = mute ? 0 : 1;
    return 0;
}

int32_t QX_STDCALL QX_STRKIT_SetVolume(QX_STRKIT_Handle handle, int32_t kind, int32_t volume) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    // The range is inclusive: 0 and 65535 pass, while -1 or 65536 return INVALID_ARG.
    if (!SoundKindValid(kind) || volume < 0 || volume > 65535) return QX_STRKIT_ERR_INVALID_ARG;
    return ForSoundKind(
        handle, kind, [=](LiveSessionPart* s) { return s->SetVolume(volume); },
        [=](TalkSessionPart* t) { return t->SetTalkVolume(volume); });
}

int32_t QX_STDCALL QX_STRKIT_GetVolume(QX_STRKIT_Handle handle, int32_t kind, int32_t* volume) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    if (volume == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    if (!SoundKindValid(kind)) return QX_STRKIT_ERR_INVALID_ARG;
    int left = 0;
    // Only the left channel is asked for (right is passed as null), and that value alone is
    // reported as the volume.
    if (QX_PLAYER_GetVolume(PlayerOf(ContextOf(handle)), kind, &left, nullptr) != 0) {
        return QX_STRKIT_ERR_PLAYER;
    }
    *volume = left;
    return 0;
}

int32_t QX_STDCALL QX_STRKIT_Rec(QX_STRKIT_Handle handle, const char* path, int32_t format,
                                 int32_t mode) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    auto* session = ContextOf(handle)->Part<LiveSessionPart>(kPartSession);
    // A missing live session part is reported here as INVALID_ARG, while StopRec reports it as
    // PART.
    return session ? session->Record(path, format, mode) : QX_STRKIT_ERR_INVALID_ARG;
}

int32_t QX_STDCALL QX_STRKIT_StopRec(QX_STRKIT_Handle handle) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    auto* session = ContextOf(handle)->Part<LiveSessionPart>(kPartSession);
    return session ? session->StopRecord() : QX_STRKIT_ERR_PART;
}

int32_t QX_STDCALL QX_STRKIT_Snap(QX_STRKIT_Handle handle, int32_t format, uint8_t* buffer,
                                  int32_t* size, int32_t quality) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    if (buffer == nullptr || size == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    QX_PLAYER_Handle player = PlayerOf(ContextOf(handle));
    // *size goes in as the buffer's capacity and comes back as the length written, and it is only
    // updated when the snapshot succeeds.
    int length = *size;
    // Format 1 selects BMP; every other format value takes the JPEG path, which alone uses
    // quality.
    int result = format == 1 ? QX_PLAYER_SnapBMP(player, buffer, &length)
                             : QX_PLAYER_SnapJPEG(player, buffer, &length, quality);
    if (result != 0) return QX_STRKIT_ERR_PLAYER;
    *size = length;
    return 0;
}

}  // extern "C"
