/*
 * Adapts the MP4 file-format library to the player's frame source. Open checks the name, opens the
 * file for reading, records both tracks' timescales and reads one frame of each track ahead into
 * its Slot. GetFrame hands out whichever slot holds the earlier time stamp, then reads that
 * track's next frame into the same slot. Between calls each slot therefore holds the next frame,
 * or is marked ended or waiting. Seek moves the library's position and refills both slots, and the
 * extern "C" functions at the end check their handle and pass each call to an Mp4FileSource.
 */
#include "mp4_source.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/text.h"

namespace plavex::media {
namespace {

// Converts track units into 100 ns units: time 45,000 at timescale 90,000 gives 5,000,000, half a
// second. A 32-bit time times 10,000,000 stays below 2^64, so the product cannot wrap; a timescale
// of 0 gives 0.
uint64_t To100ns(uint32_t time, uint32_t timescale) {
    return timescale == 0 ? 0 : uint64_t(time) * 10000000u / timescale;
}

// Joins the two 32-bit halves that ReadAhead wrote into one value for comparing.
uint64_t StampOf(const MediaFrame& f) {
    return uint64_t(f.timeStampHigh) << 32 | f.timeStampLow;
}

// Gives the player's video codec number for a library sample type; 9 marks a type that
// GetMediaInfo refuses.
uint32_t VideoCodec(uint32_t type) {
    switch (type) {
        case mp4::kMp4TypeH264:
            return 0;
        case mp4::kMp4TypeMjpegA:
        case mp4::kMp4TypeMjpegB:
            return 1;
        case mp4::kMp4TypeMpeg4Visual:
            return 2;
        default:
            return 9;
    }
}

// 0 for an audio type the player cannot decode.
uint32_t AudioCodec(uint32_t type) {
    switch (type) {
        case mp4::kMp4TypeAmrNb:
            return 8;
        case mp4::kMp4TypeAac:
        case mp4::kMp4TypeHeAac:
            return 3;
        case mp4::kMp4TypeAlaw:
            return 4;
        case mp4::kMp4TypeUlaw:
            return 5;
        case mp4::kMp4TypeAdpcm:
            return 7;
        case mp4::kMp4TypePcmBig:
        case mp4::kMp4TypePcmLittle:
            return 6;
        default:
            return 0;
    }
}

}  // namespace

bool Mp4FileSource::AcceptsName(const char* path) {
    // A name without a "." has no extension, so it names no MP4 file.
    if (std::strchr(path, '.') == nullptr) return false;
    // The extension is lower-cased first, so the match below ignores case.
    const std::string extension = plat::LowerText(plat::FileExtension(path));
    // The usual 3GPP names (".3gp", ".3g2") are taken as well.
    static const char* const kNames[] = {"mp4", "3gpp", "3gpp2", "mov", "3gp", "3g2"};
    for (const char* name : kNames) {
        if (extension == name) return true;
    }
    return false;
}

// Returns an owned source, or nullptr with a source code in *result: kSourceBadArgument for a
// refused name, kSourceNoMemory, or kSourceOpenFailed for any library open failure.
Mp4FileSource* Mp4FileSource::Open(const char* path, int32_t* result) {
    if (!AcceptsName(path)) {
        *result = kSourceBadArgument;
        return nullptr;
    }
    // Until release, the unique_ptr deletes the object on every early return; when the open
    // failed, file_ is still nullptr, so the destructor closes nothing.
    std::unique_ptr<Mp4FileSource> s(new (std::nothrow) Mp4FileSource());
    if (!s) {
        *result = kSourceNoMemory;
        return nullptr;
    }
    // Mode 0 is neither of the write modes 1 and 2, so the handle reads; kind_ receives the file
    // kind that later picks the format name.
    const int32_t r = mp4::Mp4ff_Open(path, 0, &s->kind_, &s->file_);
    if (r != mp4::kMp4Ok) {
        *result = kSourceOpenFailed;
        return nullptr;
    }
    // path_ is zero-filled and at most 63 bytes are copied, so the kept path always ends in a
    // terminator; longer paths are cut.
    std::strncpy(s->path_, path, sizeof(s->path_) - 1);
    // A file the library sees as still being written then waits for its
    // data instead of ending where the data written so far ends.
    mp4::Mp4ff_SetProgressive(s->file_, kProgressiveBytes);
    // The timescales must be known before FillAll, whose first reads turn track times into 100 ns
    // stamps; a missing track leaves its timescale, and so its stamps, at 0.
    mp4::Mp4VideoInfo video{};
    mp4::Mp4AudioInfo audio{};
    if (mp4::Mp4ff_GetVideoInfo(s->file_, &video) == mp4::kMp4Ok)
        s->videoTimescale_ = video.timescale;
    if (mp4::Mp4ff_GetAudioInfo(s->file_, &audio) == mp4::kMp4Ok)
        s->audioTimescale_ = audio.timescale;
    s->FillAll();
    *result = 0;
    return s.release();
}

// Closes only when Close has not already done so, since Close sets file_ to nullptr.
Mp4FileSource::~Mp4FileSource() {
    if (file_ != nullptr) mp4::Mp4ff_Close(file_);
}

bool Mp4FileSource::Close() {
    const int32_t r = mp4::Mp4ff_Close(file_);
    file_ = nullptr;
    return r == mp4::kMp4Ok;
}

// Empties both slots and reads the first frame of each; an end or wait answer marks the slot so
// that GetFrame and Waiting see it.
void Mp4FileSource::FillAll() {
    for (bool video : {true, false}) {
        Slot& slot = video ? video_ : audio_;
        slot = Slot();
        const int32_t r = ReadAhead(video);
        if (r == mp4::kMp4End || r == mp4::kMp4Waiting) Settle(&slot, r);
    }
}

// What a failed read ahead leaves the slot: waiting for the file to grow,
// or ended.
void Mp4FileSource::Settle(Slot* slot, int32_t result) {
    // Any answer other than kMp4Ok that is not kMp4Waiting counts as ended; kMp4Ok clears both
    // marks.
    slot->waiting = result == mp4::kMp4Waiting;
    slot->ended = result != mp4::kMp4Ok && !slot->waiting;
}

// One frame into the track's slot. The block is sized by the library's
// buffer-too-small answer, never above kMaxFrame.
int32_t Mp4FileSource::ReadAhead(bool video) {
    Slot& slot = video ? video_ : audio_;
    uint8_t probe = 0, key = 0;
    uint32_t size = 0, time = 0;
    auto read = [&](uint8_t* buffer) {
        return video ? mp4::Mp4ff_ReadVideoSample(file_, buffer, &size, &key, &time)
                     : mp4::Mp4ff_ReadAudioSample(file_, buffer, &size, &time);
    };
    // The probe is expected to come back kMp4BufferSmall with size set to the sample's length; any
    // other answer is returned as it is.
    int32_t r = read(&probe);
    if (r != mp4::kMp4BufferSmall) return r;
    // A length over kMaxFrame (16 MiB) is refused as a read failure, which Refill retries and then
    // settles as ended.
    if (size > kMaxFrame) return mp4::kMp4ReadFailed;
    try {
        // A failed allocation becomes kSourceNoMemory instead of an exception escaping toward the
        // C interface.
        slot.block.assign(size, 0);
    } catch (const std::bad_alloc&) {
        return kSourceNoMemory;
    }
    // On failure the block is cleared so no partial sample stays behind, and slot.full stays
    // false.
    if ((r = read(slot.block.data())) != mp4::kMp4Ok) {
        slot.block.clear();
        return r;
    }
    const uint64_t stamp = To100ns(time, video ? videoTimescale_ : audioTimescale_);
    slot.frame = MediaFrame{};
    // Both stamp pairs carry the same time; stream numbers 2 for video and 1 for audio match what
    // GetMediaInfo reports.
    slot.frame.timeStampLow = slot.frame.timeStamp2Low = uint32_t(stamp);
    slot.frame.timeStampHigh = slot.frame.timeStamp2High = uint32_t(stamp >> 32);
    slot.frame.length = size;
    slot.frame.streamNumber = video ? 2 : 1;
    // Audio frames never carry the key flag.
    slot.frame.keyFlag = video ? key : 0;
    slot.full = true;
    return mp4::kMp4Ok;
}

// Clears full first, so a track whose read fails is never handed out again. Errors other than end
// and waiting get two more tries, three reads in all, before Settle marks the track ended.
void Mp4FileSource::Refill(bool video) {
    Slot& slot = video ? video_ : audio_;
    slot.full = false;
    int32_t r = ReadAhead(video);
    for (int attempt = 0;
         attempt < 2 && r != mp4::kMp4Ok && r != mp4::kMp4End && r != mp4::kMp4Waiting; ++attempt) {
        r = ReadAhead(video);
    }
    Settle(&slot, r);
}

// Runs at the start of every GetFrame, so a waiting track is re-read before anything is handed
// out; a successful read fills the slot and clears waiting.
bool Mp4FileSource::Waiting() {
    for (bool video : {true, false}) {
        if ((video ? video_ : audio_).waiting) Refill(video);
    }
    return video_.waiting || audio_.waiting;
}

// Swapping gives the frame's bytes to handedOut_, so frame->data stays valid until the next frame
// is handed out or the source is deleted. The slot takes the older block, which ReadAhead
// overwrites when Refill reads that track's next frame.
void Mp4FileSource::HandOut(Slot* slot, MediaFrame* frame) {
    handedOut_.swap(slot->block);
    *frame = slot->frame;
    frame->data = handedOut_.data();
    Refill(slot == &video_);
}

int32_t Mp4FileSource::GetFrame(MediaFrame* frame) {
    // What is pending follows the slots themselves: an empty slot is never
    // handed out, and while one track waits for the file to grow the other
    // waits with it, so that frames stay in time order.
    if (Waiting()) return kSourceWaiting;
    // With both slots full the earlier stamp goes first, audio on a tie: audio at 400,000 and
    // video at 400,000 hands out audio now and leaves video for a later call.
    const bool v = video_.full, a = audio_.full;
    // kSourceEnded comes only once neither slot is full or waiting.
    if (!v && !a) return kSourceEnded;
    if (v && a) {
        HandOut(StampOf(audio_.frame) <= StampOf(video_.frame) ? &audio_ : &video_, frame);
    } else {
        HandOut(v ? &video_ : &audio_, frame);
    }
    return 0;
}

int32_t Mp4FileSource::Seek(uint32_t milliseconds) {
    // A failed library seek returns before FillAll, so both slots are left as they were.
    if (mp4::Mp4ff_Seek(file_, &milliseconds, 3) != mp4::kMp4Ok) return kSourceSeekFailed;
    // Frames read before the seek and the ended marks belong to the old
    // position: both slots start over.
    FillAll();
    return 0;
}

int32_t Mp4FileSource::GetMediaInfo(Mp4MediaInfo* info) {
    // Zeroed first, so every field of a track the file lacks stays 0; an early kSourceNoStream
    // return leaves the fields filled so far.
    std::memset(info, 0, sizeof(*info));
    MediaInfoHead& head = info->head;
    mp4::Mp4VideoInfo video{};
    int32_t r = mp4::Mp4ff_GetVideoInfo(file_, &video);
    // A missing video track is allowed; any other failure, or a type that VideoCodec maps to 9,
    // refuses the whole file.
    if (r != mp4::kMp4Ok && r != mp4::kMp4NoVideo) return kSourceNoStream;
    if (r == mp4::kMp4Ok) {
        head.videoCodec = VideoCodec(video.type);
        if (head.videoCodec == 9) return kSourceNoStream;
        videoTimescale_ = video.timescale;
        ++head.streamCount;
        head.videoStream = 2;
        head.width = video.width;
        head.height = video.height;
        head.videoExtra = video.depth;
        head.videoBitRate = video.avgBitRate;
        // frameRate is in hundredths, so 2997 gives 29 after integer division.
        head.frameRate = video.frameRate / 100u;
    }
    mp4::Mp4AudioInfo audio{};
    r = mp4::Mp4ff_GetAudioInfo(file_, &audio);
    if (r != mp4::kMp4Ok && r != mp4::kMp4NoAudio) return kSourceNoStream;
    if (r == mp4::kMp4Ok) {
        info->channels = audio.channels;
        info->sampleRate = audio.sampleRate;
        // avgBitRate is divided by 8, so 128,000 becomes 16,000.
        info->bitRate = audio.avgBitRate / 8;
        info->audioCodec = AudioCodec(audio.type);
        if (info->audioCodec == 0) return kSourceNoStream;
        audioTimescale_ = audio.timescale;
        ++head.streamCount;
        head.audioStream = 1;
        info->blockAlign = audio.type == mp4::kMp4TypeAac || audio.type == mp4::kMp4TypeHeAac ||
                                   audio.type == mp4::kMp4TypeAmrNb
                               ? 1024
                               : 1;
    }
    mp4::Mp4MovieInfo movie{};
    mp4::Mp4ff_GetMovieInfo(file_, &movie);
    // A zero duration or timescale leaves the duration fields at 0. Otherwise whole seconds are
    // split up: 5,430,000 at timescale 1000 gives 5,430 s, which is 1 h 30 min 30 s.
    if (movie.duration != 0 && movie.timescale != 0) {
        const uint64_t seconds = movie.duration / movie.timescale;
        head.durationHours = uint32_t(seconds / 3600);
        head.durationMinutes = uint32_t(seconds / 60 % 60);
        head.durationSeconds = uint32_t(seconds % 60);
    }
    static const char* const kFormats[] = {"mp4", "3gpp", "3gpp2"};
    // A kind_ of 3 or more falls back to "mp4".
    std::strncpy(head.formatName, kFormats[kind_ < 3 ? kind_ : 0], sizeof(head.formatName) - 1);
    std::memcpy(head.path, path_, sizeof(head.path));
    return 0;
}

}  // namespace plavex::media

using plavex::media::kSourceBadArgument;
using plavex::media::kSourceOk;
using plavex::media::Mp4FileSource;

extern "C" {

// *handle receives nullptr on every failure, with the reason in the returned code.
int32_t Mp4Source_Open(MediaSourceHandle* handle, const char* path) {
    if (handle == nullptr || path == nullptr) return kSourceBadArgument;
    int32_t result = 0;
    *handle = Mp4FileSource::Open(path, &result);
    return result;
}

// The source is deleted even when the library's close fails, so the handle must not be used after
// this call either way.
int32_t Mp4Source_Close(MediaSourceHandle handle) {
    if (handle == nullptr) return kSourceBadArgument;
    auto* source = static_cast<Mp4FileSource*>(handle);
    const bool ok = source->Close();
    delete source;
    return ok ? kSourceOk : kSourceBadArgument;
}

int32_t Mp4Source_GetMediaInfo(MediaSourceHandle handle, Mp4MediaInfo* info) {
    if (handle == nullptr || info == nullptr) return kSourceBadArgument;
    return static_cast<Mp4FileSource*>(handle)->GetMediaInfo(info);
}

int32_t Mp4Source_GetFrame(MediaSourceHandle handle, MediaFrame* frame) {
    if (handle == nullptr || frame == nullptr) return kSourceBadArgument;
    return static_cast<Mp4FileSource*>(handle)->GetFrame(frame);
}

// Returns 1 while a track still waits for the file to grow and 0 otherwise; each call retries the
// waiting tracks.
int32_t Mp4Source_Waiting(MediaSourceHandle handle) {
    if (handle == nullptr) return kSourceBadArgument;
    return static_cast<Mp4FileSource*>(handle)->Waiting() ? 1 : 0;
}

// A position whose high 32 bits are set is clamped to 0xFFFFFFFF ms, the largest the source takes;
// mode and zero do not change the result.
int32_t Mp4Source_Seek(MediaSourceHandle handle, int32_t mode, uint32_t positionMsLow,
                       uint32_t positionMsHigh, int32_t zero) {
    if (handle == nullptr) return kSourceBadArgument;
    return static_cast<Mp4FileSource*>(handle)->Seek(positionMsHigh != 0 ? 0xFFFFFFFFu
                                                                         : positionMsLow);
}

}  // extern "C"
