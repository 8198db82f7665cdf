/*
 * Adapts the recorder interface to the media layer's AVI writer. Open only remembers the path and
 * the create flag. SetVideo and SetAudio turn the player's stream attributes into container
 * descriptions and hand back fixed stream numbers. Start opens the underlying writer with
 * whichever streams were set, WriteFrame wraps each buffer in a WriterFrame and passes it on, and
 * Close finishes the file and drops the handle. Calls that touch the writer handle take lock_, so
 * frames from one thread and Start or Close from another do not interleave; SetVideo and SetAudio
 * do not lock and take effect only at the next Start.
 */
#include "avi_record_writer.h"

namespace plavex {
namespace {

// Maps the player's video type to the container's codec family number; every type not listed here
// falls to 3.
uint32_t VideoFamily(int32_t type) {
    switch (type) {
        case QX_PLAYER_VIDEO_H264:
            return 0;
        case QX_PLAYER_VIDEO_MPEG4:
            return 1;
        case QX_PLAYER_VIDEO_MJPEG:
            return 2;
        default:
            return 3;
    }
}

// Maps the player's audio type to the container's codec number; the numbers skip 8, and every
// other type gives 10.
uint32_t AudioCodec(int32_t type) {
    switch (type) {
        case QX_PLAYER_AUDIO_AMR:
            return 4;
        case QX_PLAYER_AUDIO_G711A:
            return 5;
        case QX_PLAYER_AUDIO_G711U:
            return 6;
        case QX_PLAYER_AUDIO_G726:
            return 7;
        case QX_PLAYER_AUDIO_ADPCM:
            return 9;
        default:
            return 10;
    }
}

}  // namespace

// Finishing on destruction means a recording left open still gets its file completed.
CAviRecordWriter::~CAviRecordWriter() {
    Close();
}

// Nothing is created here: the file is opened only in Start, so a bad path shows up as a failed
// Start. A NULL path leaves the earlier path in place.
int32_t CAviRecordWriter::Open(const char* path, bool createNew) {
    if (path == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    path_ = path;
    createNew_ = createNew;
    return 0;
}

int32_t CAviRecordWriter::Close() {
    std::lock_guard<std::mutex> hold(lock_);
    // Closing twice, or before Start, does nothing and returns 0.
    if (writer_ == nullptr) return 0;
    const int32_t result = AviWriter_Finish(writer_);
    // Cleared even when finishing failed, so the same handle is never finished twice.
    writer_ = nullptr;
    // Any non-zero result from the writer is reported as QX_PLAYER_ERR_NULL_PTR.
    return result == 0 ? 0 : QX_PLAYER_ERR_NULL_PTR;
}

int32_t CAviRecordWriter::SetVideo(const QX_PLAYER_VideoAttr* video, uint32_t* stream) {
    if (video == nullptr || stream == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    // Each attribute is cast to unsigned, so a negative value arrives as a large one.
    video_ = ContainerVideoInfo{VideoFamily(video->Type), uint32_t(video->Height),
                                uint32_t(video->Width), uint32_t(video->BitRate),
                                uint32_t(video->FrameRate)};
    hasVideo_ = true;
    *stream = kVideoStream;
    return 0;
}

int32_t CAviRecordWriter::SetAudio(const QX_PLAYER_AudioAttr* audio, uint32_t* stream) {
    if (audio == nullptr || stream == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    audio_ = ContainerAudioInfo{};
    audio_.codec = AudioCodec(audio->Type);
    audio_.sampleRate = uint32_t(audio->SampleRate);
    audio_.bitsPerSample = uint32_t(audio->BitsPerSample);
    audio_.bitRate = uint32_t(audio->BitRate);
    audio_.blockAlign = uint32_t(audio->BlockAlign);
    audio_.channels = uint32_t(audio->Channels);
    audio_.extra[0] = uint32_t(audio->Reserved1);
    audio_.extra[1] = uint32_t(audio->Reserved2);
    hasAudio_ = true;
    *stream = kAudioStream;
    return 0;
}

int32_t CAviRecordWriter::Start() {
    std::lock_guard<std::mutex> hold(lock_);
    // A second Start without Close is refused. After Close, Start reopens the same path with the
    // attributes current at that time.
    if (writer_ != nullptr) return QX_PLAYER_ERR_STATE;
    // A stream that was never set is passed as NULL, so the file holds only the streams configured
    // before this call.
    writer_ =
        AviWriter_OpenEx(path_.c_str(), hasVideo_ ? &video_ : nullptr,
                         hasAudio_ ? &audio_ : nullptr, createNew_ ? AVI_WRITER_CREATE_NEW : 0u);
    return writer_ != nullptr ? 0 : QX_PLAYER_ERR_NULL_PTR;
}

int32_t CAviRecordWriter::WriteFrame(uint32_t stream, uint32_t timeStampLow, uint32_t timeStampHigh,
                                     const uint8_t* data, uint32_t length, int32_t frameType) {
    std::lock_guard<std::mutex> hold(lock_);
    // Frames before Start or after Close are refused with the null-pointer code.
    if (data == nullptr || writer_ == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    WriterFrame frame{};
    frame.timeStampLow = timeStampLow;
    frame.timeStampHigh = timeStampHigh;
    frame.data = data;
    frame.size = length;
    // The stream number handed out by SetVideo or SetAudio goes in as the frame's kind unchecked.
    frame.kind = stream;
    frame.frameType = uint32_t(frameType);
    return AviWriter_WriteFrame(writer_, &frame) == 0 ? 0 : QX_PLAYER_ERR_NULL_PTR;
}

uint64_t CAviRecordWriter::FileBytes() const {
    std::lock_guard<std::mutex> hold(lock_);
    // Read under the lock, so Close cannot finish the handle during the call.
    return AviWriter_FileBytes(writer_);
}

}  // namespace plavex
