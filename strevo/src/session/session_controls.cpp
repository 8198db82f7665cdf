// Pause and resume, the data channel, recording, sound, and the player's
// callbacks of the live session.
#include <string>

#include "platform/file.h"
#include "platform/file_stream.h"
#include "session/live_session.h"
#include "session/record_path.h"

namespace strevo {

namespace {

// The state a pause of media may start from.
bool PauseAllowed(int32_t media, int32_t state) {
    if (media == 0) return state == QX_STRKIT_SESSION_PLAYING;
    if (media == 1) return state == QX_STRKIT_SESSION_PLAYING || state == 3;
    return state == QX_STRKIT_SESSION_PLAYING || state == 2;
}

bool ResumeAllowed(int32_t media, int32_t state) {
    if (media == 0) return state == QX_STRKIT_SESSION_STOPPED;
    if (media == 1) return state != 3;
    return state != 2;
}

// Room on the disk a recording's file would go to, as the player measures
// it: the free space of the nearest of its folders that exists, above the
// player's floor. A disk that does not say has none.
bool RoomToRecord(const std::string& file) {
    uint64_t free = 0;
    return plat::QueryFreeDiskBytes(plat::NativePath(file), &free) &&
           free > QX_PLAYER_RECORD_FLOOR_BYTES;
}

}  // namespace

// With no medium left the recording and the player stop; a player that
// will not stop takes the pause back.
int32_t LiveSession::StopEverything(int32_t media, StreamSource* adapter) {
    if (notRecording_.load() == 0) {
        if (int32_t r = StopRecord()) return r;
        notRecording_ = 1;
    }
    if (QX_PLAYER_Stop(Player()) != 0) {
        adapter->Resume(media);
        return QX_STRKIT_ERR_PAUSE;
    }
    state_ = QX_STRKIT_SESSION_STOPPED;
    owner_->RaiseEvent(QX_STRKIT_EVENT_STOPPED, address_.Host, 0);
    return 0;
}

int32_t LiveSession::Pause(int32_t media) {
    if (owner_ == nullptr) return QX_STRKIT_ERR_PART;
    if (media >= 4 || media < 0) return QX_STRKIT_ERR_INVALID_ARG;
    const int32_t state = state_.load();
    if (state >= QX_STRKIT_SESSION_DISCONNECTED) return QX_STRKIT_ERR_NOT_CONNECTED;
    if (state == QX_STRKIT_SESSION_STOPPED || !PauseAllowed(media, state)) {
        return QX_STRKIT_ERR_NOT_ACTIVE;
    }
    StreamSource* adapter = Adapter();
    if (adapter == nullptr) return QX_STRKIT_ERR_PART;
    if (int32_t r = adapter->Pause(media)) return r;
    if (state == QX_STRKIT_SESSION_PLAYING && media == 1) {
        state_ = 2;
    } else if (state == QX_STRKIT_SESSION_PLAYING && media == 2) {
        state_ = 3;
    } else {
        return StopEverything(media, adapter);
    }
    return 0;
}

int32_t LiveSession::Resume(int32_t media) {
    if (owner_ == nullptr) return QX_STRKIT_ERR_PART;
    if (media >= 4 || media < 0) return QX_STRKIT_ERR_INVALID_ARG;
    const int32_t state = state_.load();
    if (state >= QX_STRKIT_SESSION_DISCONNECTED) return QX_STRKIT_ERR_NOT_CONNECTED;
    if (state == QX_STRKIT_SESSION_PLAYING || !ResumeAllowed(media, state)) {
        return QX_STRKIT_ERR_STATE;
    }
    StreamSource* adapter = Adapter();
    if (adapter == nullptr) return QX_STRKIT_ERR_PART;
    if (int32_t r = adapter->Resume(media)) return r;
    if (state == QX_STRKIT_SESSION_STOPPED) {
        if (QX_PLAYER_Play(Player()) != 0) {
            adapter->Pause(media);
            return QX_STRKIT_ERR_START;
        }
        owner_->RaiseEvent(QX_STRKIT_EVENT_PLAYING, nullptr, 0);
        state_ = media == 1 ? 3 : media == 2 ? 2 : QX_STRKIT_SESSION_PLAYING;
        return 0;
    }
    state_ = QX_STRKIT_SESSION_PLAYING;
    return 0;
}

int32_t LiveSession::SetDataChannel(int32_t on) {
    StreamSource* adapter = owner_ ? Adapter() : nullptr;
    if (adapter == nullptr) return QX_STRKIT_ERR_PART;
    if (on == 0) {
        if (dataOn_.load() != 1) return QX_STRKIT_ERR_NOT_ACTIVE;
        if (int32_t r = adapter->Pause(QX_STRKIT_MEDIA_DATA)) return r;
        dataOn_ = 0;
        return 0;
    }
    if (dataOn_.load() != 0) return QX_STRKIT_ERR_STATE;
    if (int32_t r = adapter->Resume(QX_STRKIT_MEDIA_DATA)) return r;
    dataOn_ = 1;
    return 0;
}

int32_t LiveSession::Record(const char* path, int32_t format, int32_t mode) {
    if (owner_ == nullptr) return QX_STRKIT_ERR_PART;
    if (path == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    if (state_.load() >= QX_STRKIT_SESSION_DISCONNECTED) return QX_STRKIT_ERR_NOT_CONNECTED;
    if (notRecording_.load() == 0) return QX_STRKIT_ERR_RECORDING;
    RecordPlan plan;
    if (!PlanRecordPath(path, address_.Host, address_.Channel, &plan)) {
        return QX_STRKIT_ERR_INVALID_ARG;
    }
    // The disk is asked before any folder is made: a start the player would
    // refuse for space leaves nothing behind, however often it is tried, and
    // is reported as the player's refusal is.
    if (!RoomToRecord(plan.file)) {
        owner_->RaiseEvent(QX_STRKIT_EVENT_RECORD_DISK_LOW, address_.Host, 0);
        return QX_STRKIT_ERR_PLAYER;
    }
    for (const std::string& folder : plan.folders) plat::MakeDirectories(plat::NativePath(folder));
    if (QX_PLAYER_StartRecord(Player(), plan.file.c_str(), format, mode) != 0) {
        return QX_STRKIT_ERR_PLAYER;
    }
    notRecording_ = 0;
    return 0;
}

int32_t LiveSession::StopRecord() {
    if (owner_ == nullptr) return QX_STRKIT_ERR_PART;
    if (notRecording_.load() == 1) return QX_STRKIT_ERR_NOT_RECORDING;
    if (QX_PLAYER_StopRecord(Player()) != 0) return QX_STRKIT_ERR_PLAYER;
    notRecording_ = 1;
    return 0;
}

int32_t LiveSession::SetVolume(int32_t volume) {
    if (volume < 0 || volume > 65535) return QX_STRKIT_ERR_INVALID_ARG;
    if (QX_PLAYER_SetVolume(Player(), 0, volume, volume) != 0) return QX_STRKIT_ERR_VOLUME;
    return 0;
}

int32_t LiveSession::SetMute(int32_t soundOn) {
    if (soundOn != 0 && soundOn != 1) return QX_STRKIT_ERR_INVALID_ARG;
    if (QX_PLAYER_SetMute(Player(), 0, soundOn == 0 ? 1 : 0) != 0) return QX_STRKIT_ERR_MUTE;
    return 0;
}

int32_t LiveSession::GetPicInfo(int32_t* height, int32_t* width) {
    if (height == nullptr || width == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    *height = picHeight_.load();
    *width = picWidth_.load();
    return 0;
}

// The picture size is kept before the overlay is asked, so that it is known
// even where no overlay draws.
int32_t LiveSession::OnPostDraw(HDC* dc, int pictureWidth, int pictureHeight, int windowWidth,
                                int windowHeight, uint32_t timeStampLow, uint32_t timeStampHigh) {
    if (dc == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    OverlayPart* overlay = owner_->Part<OverlayPart>(kPartOverlay);
    if (overlay == nullptr) return QX_STRKIT_ERR_PART;
    // A size the overlay refuses leaves it with the last good one.
    overlay->SetGeometry(windowWidth, windowHeight, pictureWidth, pictureHeight);
    picWidth_ = pictureWidth;
    picHeight_ = pictureHeight;
    return overlay->PostDraw(dc, uint64_t{timeStampHigh} << 32 | timeStampLow);
}

int32_t LiveSession::OnPlayerState(int type, int value) {
    if (type == 1 && value == 1) {
        notRecording_ = 0;
        return owner_->RaiseEvent(QX_STRKIT_EVENT_RECORD_STARTED, address_.Host, 0);
    }
    if (type == 1 && value == 0) {
        notRecording_ = 1;
        return owner_->RaiseEvent(QX_STRKIT_EVENT_RECORD_STOPPED, address_.Host, 0);
    }
    if (type == QX_PLAYER_STATE_TYPE_RECORD_DISK_LOW) {
        return owner_->RaiseEvent(QX_STRKIT_EVENT_RECORD_DISK_LOW, address_.Host, 0);
    }
    if (type == 0 && value == 4) {
        return owner_->RaiseEvent(QX_STRKIT_EVENT_PLAYBACK_STOPPED, address_.Host, 0);
    }
    return 0;
}

}  // namespace strevo
