// The stream's packets, data messages and media description, on their way
// to the player and the event callback.
#include <cstring>
#include <vector>

#include "session/data_message.h"
#include "session/detection_text.h"
#include "session/live_session.h"

namespace strevo {

namespace {

// Frames of one kind between FRAME_COUNT events. Each kind's counter goes back to 0 after a
// report, so an event fires at every 50000th accepted packet of that kind.
constexpr int32_t kFrameReport = 50000;

// The callback's user pointer is a StreamSdkContext, and the session is looked up as one of its
// parts. A null user gives null rather than a lookup.
LiveSession* SessionOf(void* user) {
    auto* context = static_cast<StreamSdkContext*>(user);
    return context ? context->Part<LiveSession>(kPartSession) : nullptr;
}

// 0 for a sample-rate code no stream description defines.
int32_t SampleRateOf(int32_t code) {
    // Codes 1 and 3, like any code not listed, fall to the default 0. ApplyMediaInfo then fails
    // the start with an audio-attribute error.
    switch (code) {
        case 0:
            return 8000;
        case 2:
            return 16000;
        case 4:
            return 24000;
        case 5:
            return 32000;
        case 6:
            return 44100;
        case 7:
            return 48000;
        default:
            return 0;
    }
}

// Type 1 gives 64000, type 4 gives 32000, and any other type 16000. ApplyMediaInfo divides this by
// the sample rate to get bits per sample.
int32_t AudioBitRateOf(int32_t type) {
    return type == 1 ? 64000 : type == 4 ? 32000 : 16000;
}

// Code 0 gives 1, code 2 gives 4, and anything else 2.
int32_t BlockAlignOf(int32_t code) {
    return code == 0 ? 1 : code == 2 ? 4 : 2;
}

}  // namespace

// Shared by OnVideo and OnAudio: it checks the session state, hands the packet to the player, then
// counts it. A player refusal returns before the counter moves, so only accepted packets are
// counted.
int32_t LiveSession::InputMedia(bool video, const uint8_t* data, int32_t length, uint32_t ts) {
    // Packets count from the moment the receivers run, the start included.
    if (state_.load() >= QX_STRKIT_SESSION_DISCONNECTED && !connecting_.load()) {
        // The same state check answers differently by kind: video gets NOT_CONNECTED, audio gets
        // STOPPED.
        return video ? QX_STRKIT_ERR_NOT_CONNECTED : QX_STRKIT_ERR_STOPPED;
    }
    QX_PLAYER_Handle player = Player();
    if (player == nullptr) return QX_STRKIT_ERR_PART;
    if (video) {
        if (QX_PLAYER_InputVideoData(player, data, length, ts, 0) != 0) return QX_STRKIT_ERR_INPUT;
    } else if (QX_PLAYER_InputAudioData(player, data, length, ts, 0) != 0) {
        return QX_STRKIT_ERR_AUDIO_INPUT;
    }
    // A reference to the per-kind member, so the increment and the reset below change the
    // session's own count.
    int32_t& counter = video ? videoFrames_ : audioFrames_;
    // Example: the 50000th accepted video packet makes videoFrames_ 50000, and 50000 % 50000 is 0.
    // A FRAME_COUNT event then carries "VRecv" and 50000, and the counter starts again from 0.
    if (++counter % kFrameReport == 0) {
        char text[32] = {};
        strcpy(text, video ? "VRecv" : "ARecv");
        owner_->RaiseEvent(QX_STRKIT_EVENT_FRAME_COUNT, text, counter);
        counter = 0;
    }
    return 0;
}

// Packets shorter than 2 bytes, null data or a null user are rejected before any session lookup;
// OnAudio applies the same checks.
int QX_STDCALL LiveSession::OnVideo(const uint8_t* data, int32_t length, uint32_t ts, void* user) {
    if (length < 2 || data == nullptr || user == nullptr) return QX_STRKIT_ERR_INVALID_ARG;
    LiveSession* self = SessionOf(user);
    return self ? self->InputMedia(true, data, length, ts) : QX_STRKIT_ERR_PART;
}

int QX_STDCALL LiveSession::OnAudio(const uint8_t* data, int32_t length, uint32_t ts, void* user) {
    if (length < 2 || data == nullptr || user == nullptr) return QX_STRKIT_ERR_INVALID_ARG;
    LiveSession* self = SessionOf(user);
    return self ? self->InputMedia(false, data, length, ts) : QX_STRKIT_ERR_PART;
}

// Routes a data message by the kind ClassifyDataMessage reports. A record goes out as one
// zero-padded block, kNone is dropped with success, and each text kind is parsed into detection
// records.
int32_t LiveSession::RaiseDataMessage(const uint8_t* data, int32_t length) {
    const DataMessage message = ClassifyDataMessage(data, size_t(length));
    if (message.kind == DataMessageKind::kRecord) {
        // The event always gets blockSize bytes: zeros with the payload copied at the start.
        // payloadLength must not exceed blockSize for this copy.
        std::vector<uint8_t> block(message.blockSize, 0);
        memcpy(block.data(), message.payload, message.payloadLength);
        owner_->RaiseEvent(message.event, block.data(), 1);
        return 0;
    }
    if (message.kind == DataMessageKind::kNone) return 0;
    auto* parser = owner_->Part<DetectionTextParser>(kPartTextParser);
    if (parser == nullptr) return QX_STRKIT_ERR_PART;
    // At most 4 detection records per message. Parse is given the same limit and writes the number
    // it filled into count.
    QX_STRKIT_DetectAttr records[4];
    int32_t count = 0;
    // Only the first textLength bytes of the raw data are parsed. A nonzero Parse result is
    // reported as a part error and raises no event.
    if (parser->Parse(reinterpret_cast<const char*>(data), message.textLength, 4, records,
                      &count)) {
        return QX_STRKIT_ERR_PART;
    }
    // Motion text raises the MD alarm and any other text kind the OD alarm, each with the parsed
    // records and their count.
    const int32_t event = message.kind == DataMessageKind::kMotionText ? QX_STRKIT_EVENT_MD_ALARM
                                                                       : QX_STRKIT_EVENT_OD_ALARM;
    owner_->RaiseEvent(event, records, count);
    return 0;
}

// Unlike the media callbacks, every state past the check answers NOT_CONNECTED here, and the
// timestamp is unused.
int QX_STDCALL LiveSession::OnData(const uint8_t* data, int32_t length, uint32_t ts, void* user) {
    (void)ts;
    if (length < 2 || data == nullptr || user == nullptr) return QX_STRKIT_ERR_INVALID_ARG;
    LiveSession* self = SessionOf(user);
    if (self == nullptr) return QX_STRKIT_ERR_PART;
    if (self->state_.load() >= QX_STRKIT_SESSION_DISCONNECTED && !self->connecting_.load()) {
        return QX_STRKIT_ERR_NOT_CONNECTED;
    }
    return self->RaiseDataMessage(data, length);
}

// The stream's description becomes the player's attributes and starts it;
// any refusal fails the start, so that "connected" means playing.
int32_t LiveSession::ApplyMediaInfo(const int32_t w[9]) {
    QX_PLAYER_Handle player = Player();
    if (player == nullptr) return QX_STRKIT_ERR_PART;
    QX_PLAYER_VideoAttr video{};
    video.Type = w[0];
    video.Width = w[1];
    video.Height = w[2];
    // A frame rate of 0, of 61 and up, or negative (through the unsigned cast) becomes 25. For
    // example, 30 passes and -1 becomes 25.
    video.FrameRate = (uint32_t(w[3]) >= 61 || w[3] == 0) ? 25 : w[3];
    // Bit rates of 20971520 and up, negatives included through the unsigned cast, become 2000000.
    video.BitRate = uint32_t(w[4]) >= 20971520u ? 2000000 : w[4];
    // Video type 7 skips the video attribute call entirely, while the audio attributes are still
    // applied.
    if (video.Type != 7 && QX_PLAYER_SetMediaAttr(player, QX_PLAYER_ATTR_VIDEO, &video) != 0) {
        return QX_STRKIT_ERR_VIDEO_ATTR;
    }
    QX_PLAYER_AudioAttr audio{};
    audio.Type = w[5];
    audio.BitRate = AudioBitRateOf(w[5]);
    audio.SampleRate = SampleRateOf(w[6]);
    // An unknown sample-rate code fails here, before the division below could divide by zero.
    if (audio.SampleRate == 0) return QX_STRKIT_ERR_AUDIO_ATTR;
    // Example: audio type 4 at code 2 gives 32000 / 16000 = 2, and type 1 at code 0 gives 64000 /
    // 8000 = 8.
    audio.BitsPerSample = audio.BitRate / audio.SampleRate;
    audio.BlockAlign = BlockAlignOf(w[7]);
    // Channel code 1 gives two channels; any other code gives one.
    audio.Channels = w[8] == 1 ? 2 : 1;
    if (QX_PLAYER_SetMediaAttr(player, QX_PLAYER_ATTR_AUDIO, &audio) != 0) {
        return QX_STRKIT_ERR_AUDIO_ATTR;
    }
    QX_PLAYER_DisplayAttr display{};
    // The display step never fails the start: a failed get skips it, and the result of the set is
    // ignored.
    if (QX_PLAYER_GetMediaAttr(player, QX_PLAYER_ATTR_DISPLAY, &display) == 0) {
        display.VsyncWait = 1;
        QX_PLAYER_SetMediaAttr(player, QX_PLAYER_ATTR_DISPLAY, &display);
    }
    return QX_PLAYER_Play(player);
}

int QX_STDCALL LiveSession::OnMediaInfo(int32_t videoType, int32_t width, int32_t height,
                                        int32_t frameRate, int32_t bitRate, int32_t audioType,
                                        int32_t sampleRateCode, int32_t sampleBitsCode,
                                        int32_t channelsCode, void* user) {
    if (user == nullptr) return QX_STRKIT_ERR_INVALID_ARG;
    LiveSession* self = SessionOf(user);
    if (self == nullptr) return QX_STRKIT_ERR_PART;
    // Packs the nine arguments in the order ApplyMediaInfo indexes them: w[0..4] describe video
    // and w[5..8] describe audio.
    const int32_t words[9] = {videoType, width,          height,         frameRate,   bitRate,
                              audioType, sampleRateCode, sampleBitsCode, channelsCode};
    return self->ApplyMediaInfo(words);
}

}  // namespace strevo
