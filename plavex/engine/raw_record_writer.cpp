/*
 * Appends each video payload of a recording to one file with nothing around it; audio is accepted
 * and dropped. Once a write fails, every later write and the Close that follows report failure.
 */
#include "raw_record_writer.h"

#include "platform/file.h"

namespace plavex {

int32_t CRawRecordWriter::Open(const char* path, bool createNew) {
    if (path == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    const auto mode =
        createNew ? plat::FileStream::Mode::kCreateNew : plat::FileStream::Mode::kCreate;
    // A reused writer starts its byte count and failure flag afresh for each file.
    written_ = 0;
    failed_ = false;
    return file_.Open(plat::NativePath(path), mode) ? 0 : QX_PLAYER_ERR_NULL_PTR;
}

int32_t CRawRecordWriter::Close() {
    if (!file_.IsOpen()) return 0;
    const bool ok = file_.Close() && !failed_;
    return ok ? 0 : QX_PLAYER_ERR_NULL_PTR;
}

int32_t CRawRecordWriter::SetVideo(const QX_PLAYER_VideoAttr*, uint32_t* stream) {
    if (stream == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    *stream = kVideoStream;
    return 0;
}

int32_t CRawRecordWriter::SetAudio(const QX_PLAYER_AudioAttr*, uint32_t* stream) {
    if (stream == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    *stream = kAudioStream;
    return 0;
}

// Audio has no place in the file and succeeds without writing.
int32_t CRawRecordWriter::WriteFrame(uint32_t stream, uint32_t, uint32_t, const uint8_t* data,
                                     uint32_t length, int32_t) {
    if (stream != kVideoStream || data == nullptr || !file_.IsOpen()) return 0;
    if (failed_ || !file_.Write(data, length)) {
        // Cuts the file back to the bytes of the whole frames written so far; only the first
        // failure does this.
        if (!failed_ && file_.Seek(int64_t(written_), plat::SeekFrom::kBegin)) {
            file_.Truncate();  // no half frame at the end
        }
        failed_ = true;
        return QX_PLAYER_ERR_NULL_PTR;
    }
    // FileBytes reports this count.
    written_ += length;
    return 0;
}

}  // namespace plavex
