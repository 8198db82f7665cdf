/*
 * Adapts AsfParser to the AsfSource_* C calls. Open has the parser read the header and fills an
 * AsfMediaInfo from the duration and the chosen streams. It selects in the parser only the audio
 * and video streams whose codec maps to a nonzero code. ReadSample then pulls whole objects from
 * the parser and turns them into MediaFrame records, and Seek moves the parser and makes
 * ReadSample drop video until a key frame. The reader behind each handle keeps the last sample,
 * and each handed-out frame points into its bytes.
 */
#include "asf/asf_source.h"

#include <cstring>
#include <new>

namespace plavex::media {
namespace {

// Packs four characters with the first in the lowest byte, the order in which a little-endian
// 32-bit read of the file's code yields them.
constexpr uint32_t Fcc(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

// The codec table: one value column for video FourCCs and audio tags alike.
uint32_t CodecCode(uint32_t value) {
    // The result is the 1-based position of the first match: Fcc("MJPG") gives 3, and a value not
    // in the table gives 0, which the callers treat as an unknown codec.
    static const uint32_t kTable[13] = {
        Fcc("H264"), Fcc("MPG4"), Fcc("MJPG"), Fcc("WMV9"), Fcc("WMV8"), Fcc("WMV7"), 69,
        6,           7,           1,           169,         Fcc("MP4A"), 353};
    for (uint32_t i = 0; i < 13; ++i) {
        if (kTable[i] == value) return i + 1;
    }
    return 0;
}

}  // namespace

int32_t AsfFileReader::Open(const char* path) {
    if (path == nullptr) return kSourceBadArgument;
    if (!parser_.Open(path)) return kSourceOpenFailed;
    // Cleared first so the strncpy calls below, which copy at most one byte less than the field,
    // leave a terminated string even for a long path.
    std::memset(&info_, 0, sizeof(info_));
    std::strncpy(info_.head.path, path, sizeof(info_.head.path) - 1);
    std::strncpy(info_.head.formatName, "ASF File Format", sizeof(info_.head.formatName) - 1);
    // Duration is in 100 ns units and only whole seconds are kept: 957,000,000 units (95.7 s)
    // gives 95 s, stored as 0 h, 1 min, 35 s.
    const uint64_t seconds = parser_.Duration() / 10000000u;
    info_.head.durationHours = uint32_t(seconds / 3600);
    info_.head.durationMinutes = uint32_t(seconds % 3600 / 60);
    info_.head.durationSeconds = uint32_t(seconds % 60);
    info_.head.streamCount = uint32_t(parser_.Streams().size());
    selection_ = SelectStreams();
    // Unknown codecs still leave a usable reader, so only other failures return before hasInfo_ is
    // set; GetInfo and Seek refuse a reader without it.
    if (selection_ != 0 && selection_ != kSourceAudioUnknown && selection_ != kSourceVideoUnknown) {
        return selection_;
    }
    hasInfo_ = true;
    return selection_;
}

int32_t AsfFileReader::SelectStreams() {
    const asf::AsfStream* video = nullptr;
    const asf::AsfStream* audio = nullptr;
    for (const auto& s : parser_.Streams()) {  // the last of a type wins
        if (s.video) video = &s;
        if (s.audio) audio = &s;
    }
    MediaInfoHead& head = info_.head;
    bool audioOn = false, videoOn = false;
    if (audio != nullptr) {
        audioStream_ = audio->number;
        head.audioStream = audio->number;
        info_.sampleRate = audio->sampleRate;
        info_.bitsPerSample = audio->bitsPerSample;
        info_.avgBytesPerSecond = audio->avgBytesPerSecond;
        info_.channels = audio->channels;
        info_.blockAlign = audio->blockAlign;
        info_.audioCodec = CodecCode(audio->formatTag);
        // A stream whose codec has no code stays deselected in the parser, so Next never returns
        // its objects.
        audioOn = info_.audioCodec != 0;
        parser_.Select(audio->number, audioOn);
    }
    if (video != nullptr) {
        videoStream_ = video->number;
        head.videoStream = video->number;
        // avgTimePerFrame is in 100 ns per frame: 333,667 gives 29 by integer division; a stream
        // without it is taken as 25.
        head.frameRate =
            video->avgTimePerFrame > 0 ? uint32_t(10000000u / video->avgTimePerFrame) : 25;
        head.width = video->width;
        head.height = video->height;
        head.videoBitRate = video->bitRate;
        head.videoExtra = video->bitCount;
        head.videoCodec = CodecCode(video->compression);
        videoOn = head.videoCodec != 0;
        parser_.Select(video->number, videoOn);
    }
    // The order decides the code when several apply: no playable stream at all comes before an
    // unknown video codec, which comes before an unknown audio codec.
    if (!audioOn && !videoOn) return kSourceNoStream;
    if (video != nullptr && !videoOn) return kSourceVideoUnknown;
    if (audio != nullptr && !audioOn) return kSourceAudioUnknown;
    return 0;
}

int32_t AsfFileReader::ReadSample(MediaFrame* frame) {
    for (;;) {
        if (!parser_.Next(&current_)) return kSourceEnded;
        const bool video = current_.stream == videoStream_;
        // After a seek, video objects are dropped until the first key frame; audio passes through
        // meanwhile.
        if (video && waitForKey_ && !current_.key) continue;
        if (video) waitForKey_ = false;
        break;
    }
    const bool video = current_.stream == videoStream_;
    *frame = MediaFrame{};
    uint64_t time = current_.time;
    // Both time-stamp pairs carry the same 64-bit time split into halves.
    frame->timeStampLow = frame->timeStamp2Low = uint32_t(time);
    frame->timeStampHigh = frame->timeStamp2High = uint32_t(time >> 32);
    frame->streamNumber = current_.stream;
    frame->keyFlag = current_.key ? 1 : 0;
    // data points into current_, so its bytes are replaced by the next ReadSample.
    frame->data = current_.data.data();
    frame->length = uint32_t(current_.data.size());
    frame->duration = current_.duration;
    if (video) {
        const uint32_t rate = info_.head.frameRate;
        // Video duration is the gap since the previous video sample; a sample at time 0 takes one
        // frame at the header rate instead, e.g. 25 fps gives 400,000.
        frame->duration = time != 0 ? uint32_t(time - lastVideoTime_)
                                    : (rate != 0 ? 10000000u / rate : current_.duration);
        lastVideoTime_ = time;
    }
    return 0;
}

int32_t AsfFileReader::Seek(uint32_t milliseconds) {
    if (!hasInfo_) return kSourceNoReader;
    const MediaInfoHead& h = info_.head;
    const uint64_t duration =
        ((uint64_t(h.durationHours) * 60 + h.durationMinutes) * 60 + h.durationSeconds) * 1000;
    if (duration == 0) return kSourceNoRange;
    if (milliseconds > duration) return kSourceBeyondDuration;
    // Milliseconds times 10,000 is the parser's 100 ns unit; the video stream number picks whose
    // key frame to land on, and is 0 when no video was found.
    if (!parser_.Seek(uint64_t(milliseconds) * 10000, videoStream_)) return kSourceNoRange;
    // Waiting for a key frame applies only when a video stream was chosen; lastVideoTime_ goes
    // back to 0 as after Open.
    waitForKey_ = videoStream_ != 0;
    lastVideoTime_ = 0;
    return 0;
}

int32_t AsfFileReader::GetInfo(AsfMediaInfo* info) const {
    if (!hasInfo_) return kSourceNoStream;
    *info = info_;
    // Returns the same code as Open, so an unknown-codec result is reported again with the info.
    return selection_;
}

}  // namespace plavex::media

using plavex::media::AsfFileReader;
using plavex::media::kSourceAudioUnknown;
using plavex::media::kSourceBadArgument;
using plavex::media::kSourceNoMemory;
using plavex::media::kSourceVideoUnknown;

extern "C" {

int32_t AsfSource_Open(MediaSourceHandle* handle, const char* path) {
    if (handle == nullptr || path == nullptr) return kSourceBadArgument;
    *handle = nullptr;
    auto* reader = new (std::nothrow) AsfFileReader();
    if (reader == nullptr) return kSourceNoMemory;
    const int32_t r = reader->Open(path);
    // The handle is set for these three results only; for any other the reader is deleted and the
    // handle stays null.
    if (r == 0 || r == kSourceAudioUnknown || r == kSourceVideoUnknown) {
        *handle = reader;
        return r;
    }
    delete reader;
    return r;
}

int32_t AsfSource_Close(MediaSourceHandle handle) {
    if (handle == nullptr) return kSourceBadArgument;
    delete static_cast<AsfFileReader*>(handle);
    return 0;
}

int32_t AsfSource_GetMediaInfo(MediaSourceHandle handle, AsfMediaInfo* info) {
    if (handle == nullptr || info == nullptr) return kSourceBadArgument;
    return static_cast<AsfFileReader*>(handle)->GetInfo(info);
}

int32_t AsfSource_GetFrame(MediaSourceHandle handle, MediaFrame* frame) {
    if (handle == nullptr || frame == nullptr) return kSourceBadArgument;
    return static_cast<AsfFileReader*>(handle)->ReadSample(frame);
}

int32_t AsfSource_Seek(MediaSourceHandle handle, int32_t mode, uint32_t positionMsLow,
                       uint32_t positionMsHigh, int32_t zero) {
    if (handle == nullptr) return kSourceBadArgument;
    // A position that needs the high word becomes the largest 32-bit value, which Seek then checks
    // against the duration.
    return static_cast<AsfFileReader*>(handle)->Seek(positionMsHigh != 0 ? 0xFFFFFFFFu
                                                                         : positionMsLow);
}

}  // extern "C"
