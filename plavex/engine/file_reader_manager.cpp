/*
 * Implements the reader manager. Init stores the caller's three attribute records, and Open
 * refuses to run until it has them. Open tries each adapter kind in kReaderOrder, keeps the first
 * one that accepts the file, then fills those records from it. ReadFrame relabels each frame's
 * stream number as a FrameKind and hides frames that come before a pending time-seek target. The
 * seeks check the file's Seekable flag and set that target, which the following reads then test.
 */
#include "file_reader_manager.h"

#include <new>

namespace plavex {
namespace {

// Open results after which an adapter is kept: the file is its kind, even
// if one of its streams cannot be played.
bool KeptOpen(ReaderKind kind, int32_t r) {
    if (r == 0) return true;
    // An MP4 file is kept on QX_PLAYER_ERR_UNSUPPORTED, and ASF and raw files on a stream error.
    // The AVI and both recorded kinds are kept only on 0.
    switch (kind) {
        case ReaderKind::kMp4:
            return r == QX_PLAYER_ERR_UNSUPPORTED;
        case ReaderKind::kAsf:
        case ReaderKind::kRawH264:
            return r == QX_PLAYER_ERR_STREAM_AUDIO || r == QX_PLAYER_ERR_STREAM_VIDEO;
        default:
            return false;
    }
}

}  // namespace

int32_t CReaderManager::Init(QX_PLAYER_FileAttr* file, QX_PLAYER_VideoAttr* video,
                             QX_PLAYER_AudioAttr* audio) {
    if (file == nullptr || video == nullptr || audio == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    file_ = file;
    video_ = video;
    audio_ = audio;
    return 0;
}

int32_t CReaderManager::Open(const char* path) {
    if (file_ == nullptr || path == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    Close();
    // QX_PLAYER_ERR_OPEN_FILE ends the search at once, since no adapter can open the file. Any
    // other refused result moves on to the next kind, and a failed allocation answers
    // QX_PLAYER_ERR_NULL_PTR.
    for (ReaderKind kind : kReaderOrder) {
        std::unique_ptr<CFileReader> reader;
        try {
            reader = MakeFileReader(kind);
        } catch (const std::bad_alloc&) {
            return QX_PLAYER_ERR_NULL_PTR;
        }
        const int32_t r = reader->Open(path);
        if (r == QX_PLAYER_ERR_OPEN_FILE) return r;
        if (!KeptOpen(kind, r)) continue;
        reader_ = std::move(reader);
        byteAddressed_ = reader_->ByteAddressed();
        break;
    }
    if (!reader_) return QX_PLAYER_ERR_NO_READER;
    // These results are ignored; an adapter that fails leaves its record as it was. For raw H.264,
    // GetFileAttr also rewinds the file.
    reader_->GetFileAttr(file_);
    reader_->GetVideoAttr(video_);
    reader_->GetAudioAttr(audio_);
    // 44100 Hz audio, for example, is marked as no audio, so it is not played.
    if (audio_->SampleRate > kHighestAudioRate) audio_->Type = QX_PLAYER_AUDIO_NONE;
    return 0;
}

int32_t CReaderManager::Close() {
    if (reader_) reader_->Close();
    reader_.reset();
    seekPending_ = false;
    seekTarget_ = 0;
    byteAddressed_ = false;
    return 0;
}

int32_t CReaderManager::ReadFrame(CMediaBuffer* buffer) {
    if (buffer == nullptr || !reader_ || file_ == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    MediaFrameRecord& f = buffer->frame;
    const int32_t r = reader_->ReadFrame(&f);
    if (r != 0) return r;
    // The video stream is tested first, so a frame whose number matches both streams counts as
    // video.
    if (f.streamNumber == uint32_t(file_->VideoStream))
        f.streamNumber = kFrameVideo;
    else if (f.streamNumber == uint32_t(file_->AudioStream))
        f.streamNumber = kFrameAudio;
    else
        f.streamNumber = kFrameOther;
    // Whole tenths of a second compare; byte-addressed files have no time
    // target, every frame after their seek counts as reached.
    if (seekPending_ && !byteAddressed_) {
        // 1,000,000 units of 100 ns make 0.1 s. A target of 12.34 s (123400000) gives 123, and a
        // frame at 12.30 s (123000000) also gives 123, so that frame counts as reached.
        if (f.timeStamp / 1000000 >= seekTarget_ / 1000000) {
            seekPending_ = false;
            seekTarget_ = 0;
        } else {
            f.displayFlag = 0;
        }
    }
    return 0;
}

int32_t CReaderManager::SeekTime(int32_t mode, uint64_t ms) {
    if (!reader_ || file_ == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    if (file_->Seekable != 1) return QX_PLAYER_ERR_SEEK;
    const int32_t r = reader_->SeekTime(mode, ms);
    if (r != 0) return r;
    seekPending_ = true;
    // Milliseconds become 100 ns units, so 1500 ms gives 15,000,000.
    seekTarget_ = ms * 10000;
    return 0;
}

int32_t CReaderManager::SeekBytePos(uint64_t* position) {
    if (!reader_ || file_ == nullptr || position == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    if (file_->Seekable != 1) return QX_PLAYER_ERR_SEEK;
    const int32_t r = reader_->SeekBytePos(position);
    if (r == 0) seekPending_ = true;
    return r;
}

int32_t CReaderManager::Rewind() {
    // With no reader these three calls answer 0 and leave *out untouched.
    return reader_ ? reader_->Rewind() : 0;
}

int32_t CReaderManager::GetFileLength(uint64_t* out) {
    if (out == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    return reader_ ? reader_->GetFileLength(out) : 0;
}

int32_t CReaderManager::GetBytePos(uint64_t* out) {
    if (out == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    return reader_ ? reader_->GetBytePos(out) : 0;
}

}  // namespace plavex
