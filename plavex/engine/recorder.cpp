#include "recorder.h"

#include <cstdio>

#include "avi_record_writer.h"
#include "platform/file.h"
#include "platform/file_stream.h"
#include "raw_record_writer.h"

namespace plavex {
namespace {

constexpr int kSplitNameAttempts = 100;
// Room for a chunk head, its pad and its index entry.
constexpr uint64_t kFrameOverhead = 32;

bool DefaultFreeSpace(const std::string& folder, uint64_t* bytes) {
    return plat::QueryFreeDiskBytes(folder, bytes);
}

std::string LocalTimeName(std::time_t now) {
    std::tm parts{};
#ifdef _WIN32
    localtime_s(&parts, &now);
#else
    localtime_r(&now, &parts);
#endif
    char name[64];
    std::strftime(name, sizeof name, "RecordAt_%y_%m_%d_%H_%M_%S", &parts);
    return name;
}

}  // namespace

CRecorder::CRecorder(const QX_PLAYER_VideoAttr* video, const QX_PLAYER_AudioAttr* audio,
                     IPlayerStateSink* listener)
    : video_(video), audio_(audio), listener_(listener), freeSpace_(DefaultFreeSpace), clock_([] {
          return std::time(nullptr);
      }) {}

CRecorder::~CRecorder() {
    HandleGuard::Scope hold(guard_);
    if (writer_) writer_->Close();
}

void CRecorder::SetListener(IPlayerStateSink* listener) {
    HandleGuard::Scope hold(guard_);
    listener_ = listener;
}

void CRecorder::SetLimits(const Limits& limits) {
    HandleGuard::Scope hold(guard_);
    limits_ = limits;
}

void CRecorder::SetFreeSpaceQuery(FreeSpaceQuery query) {
    HandleGuard::Scope hold(guard_);
    freeSpace_ = std::move(query);
}

void CRecorder::SetLocalClock(LocalClock clock) {
    HandleGuard::Scope hold(guard_);
    clock_ = std::move(clock);
}

int32_t CRecorder::SetMediaAttr(const QX_PLAYER_VideoAttr* video,
                                const QX_PLAYER_AudioAttr* audio) {
    HandleGuard::Scope hold(guard_);
    if (recording_.load() != 0) return QX_PLAYER_ERR_STATE;
    if (video == nullptr || audio == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    video_ = video;
    audio_ = audio;
    writes_ = 0;
    bytesSinceCheck_ = 0;
    // The player hands its records again before every recording: the kept
    // sets go only when another kind or size of stream follows (its own key
    // frames bring its sets).
    if (video->Type != setsFor_.Type || video->Width != setsFor_.Width ||
        video->Height != setsFor_.Height) {
        parameterSets_.Clear();
    }
    return 0;
}

int32_t CRecorder::StartRecord(const char* path, int32_t format, int32_t mode) {
    HandleGuard::Scope hold(guard_);
    if (path == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    const std::string text(path);
    const size_t slash = text.find_last_of("\\/");
    if (slash != std::string::npos) folder_ = text.substr(0, slash + 1);
    if (recording_.load() != 0) return QX_PLAYER_ERR_STATE;
    // A disk already down to the floor gets no file at all: the start is
    // refused with the report a recording stopped for space gives, so that
    // starting again and again writes nothing. A disk that cannot say how
    // much is free is refused alike, or its floor would never be kept.
    if (!RoomFor(text, false)) {
        guard_.Defer(QX_PLAYER_STATE_TYPE_RECORD_DISK_LOW, 1);
        return QX_PLAYER_ERR_NO_ROOM;
    }
    return Start(text, format, mode, false);
}

int32_t CRecorder::Start(const std::string& path, int32_t format, int32_t mode, bool createNew) {
    if (format == QX_PLAYER_RECORD_AVI) {
        writer_.reset(new (std::nothrow) CAviRecordWriter);
    } else if (format == QX_PLAYER_RECORD_RAW264) {
        writer_.reset(new (std::nothrow) CRawRecordWriter);
    } else {
        return QX_PLAYER_ERR_INVALID_ARG;
    }
    if (!writer_) return QX_PLAYER_ERR_NULL_PTR;
    int32_t result = writer_->Open(path.c_str(), createNew);
    if (result == 0) {
        switch (mode) {
            case QX_PLAYER_RECORD_AV:
                result = writer_->SetVideo(video_, &videoStream_);
                if (result == 0) result = writer_->SetAudio(audio_, &audioStream_);
                break;
            case QX_PLAYER_RECORD_VIDEO:
                result = writer_->SetVideo(video_, &videoStream_);
                break;
            case QX_PLAYER_RECORD_AUDIO:
                result = writer_->SetAudio(audio_, &audioStream_);
                break;
            default:
                result = QX_PLAYER_ERR_INVALID_ARG;
        }
    }
    if (result == 0) result = writer_->Start();
    if (result != 0) {
        ResetLocked();
        return result;
    }
    path_ = path;
    format_ = format;
    mode_ = mode;
    splitDue_ = false;
    firstPicture_ = true;
    SetRecordState(1);
    return 0;
}

int32_t CRecorder::StopRecord() {
    HandleGuard::Scope hold(guard_);
    return StopRecordLocked();
}

int32_t CRecorder::StopRecordLocked() {
    if (recording_.load() == 0) return QX_PLAYER_ERR_STATE;
    if (!writer_) return QX_PLAYER_ERR_NULL_PTR;
    // The writer is closed whatever Finish says: its failure is returned,
    // and the recording is over either way.
    const int32_t result = writer_->Finish();
    SetRecordState(0);
    writer_.reset();
    path_.clear();
    return result;
}

int32_t CRecorder::GetRecordState(uint32_t* out) const {
    if (out == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    *out = uint32_t(recording_.load());
    return 0;
}

int32_t CRecorder::WriteVideo(const uint8_t* frame, int32_t length, uint32_t timeStampLow,
                              uint32_t timeStampHigh, int32_t frameType) {
    HandleGuard::Scope hold(guard_);
    if (length < 0) return QX_PLAYER_ERR_INVALID_ARG;
    if (frameType == 1 && frame != nullptr) NoteKeyFrameLocked(frame, length);
    // A split file starts with a key frame when it can, so that it decodes
    // from its start.
    return Write(videoStream_, frame, uint32_t(length), timeStampLow, timeStampHigh, frameType,
                 frameType == 1);
}

void CRecorder::NoteKeyFrame(const uint8_t* frame, int32_t length) {
    HandleGuard::Scope hold(guard_);
    NoteKeyFrameLocked(frame, length);
}

void CRecorder::NoteKeyFrameLocked(const uint8_t* frame, int32_t length) {
    if (frame == nullptr || length <= 0 || video_ == nullptr) return;
    if (video_->Type != QX_PLAYER_VIDEO_H264) return;
    parameterSets_.Note(frame, uint32_t(length));
    setsFor_ = *video_;
}

int32_t CRecorder::WriteAudio(const uint8_t* frame, int32_t length, uint32_t timeStampLow,
                              uint32_t timeStampHigh, int32_t frameType) {
    HandleGuard::Scope hold(guard_);
    if (recording_.load() == 0) return QX_PLAYER_ERR_STATE;
    if (!writer_ || frame == nullptr || audio_ == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    // The speech header in front of the framed codecs is not recorded; a
    // frame that is no more than the header carries nothing to record.
    if (audio_->Type != QX_PLAYER_AUDIO_AMR && audio_->Type != 6) {
        if (length <= 4) return 0;
        frame += 4;
        length -= 4;
    }
    if (length <= 0) return 0;
    return Write(audioStream_, frame, uint32_t(length), timeStampLow, timeStampHigh, frameType,
                 mode_ == QX_PLAYER_RECORD_AUDIO);
}

int32_t CRecorder::Write(uint32_t stream, const uint8_t* data, uint32_t length, uint32_t tsLow,
                         uint32_t tsHigh, int32_t frameType, bool splitPoint) {
    if (recording_.load() == 0) return QX_PLAYER_ERR_STATE;
    if (!writer_ || data == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    const uint64_t after = writer_->FileBytes() + length + kFrameOverhead;
    if ((splitDue_ && splitPoint) || after > limits_.hardSplitBytes) {
        const int32_t result = StartSplitFile();
        if (result != 0) return result;
    }
    const bool first = stream == videoStream_ && firstPicture_ && mode_ != QX_PLAYER_RECORD_AUDIO;
    const int32_t result =
        first ? WriteFirstPicture(data, length, tsLow, tsHigh, frameType)
              : writer_->WriteFrame(stream, tsLow, tsHigh, data, length, frameType);
    if (result != 0) {
        StopAfterFailure();
        return result;
    }
    AfterWrite(length);
    return 0;
}

// The first picture of a file that begins between key frames goes in one
// frame with the stream's kept parameter sets in front: every picture of
// the file is kept, and each can be decoded.
int32_t CRecorder::WriteFirstPicture(const uint8_t* data, uint32_t length, uint32_t tsLow,
                                     uint32_t tsHigh, int32_t frameType) {
    firstPicture_ = false;
    const uint32_t sets = parameterSets_.Length();
    if (sets == 0 || video_ == nullptr || video_->Type != QX_PLAYER_VIDEO_H264 ||
        CRecordParameterSets::StartsWithSps(data, length)) {
        return writer_->WriteFrame(videoStream_, tsLow, tsHigh, data, length, frameType);
    }
    firstPictureBytes_.assign(parameterSets_.Bytes(), parameterSets_.Bytes() + sets);
    firstPictureBytes_.insert(firstPictureBytes_.end(), data, data + length);
    const int32_t result =
        writer_->WriteFrame(videoStream_, tsLow, tsHigh, firstPictureBytes_.data(),
                            uint32_t(firstPictureBytes_.size()), frameType);
    firstPictureBytes_.clear();
    return result;
}

// Marks a split as due, and checks the free space every so many writes or
// bytes.
void CRecorder::AfterWrite(uint32_t length) {
    if (writer_ && writer_->FileBytes() >= limits_.splitBytes) splitDue_ = true;
    bytesSinceCheck_ += length;
    const bool byCount = limits_.freeCheckEvery != 0 && ++writes_ % limits_.freeCheckEvery == 0;
    const bool byBytes = limits_.freeCheckBytes != 0 && bytesSinceCheck_ >= limits_.freeCheckBytes;
    if (!byCount && !byBytes) return;
    bytesSinceCheck_ = 0;
    // A disk that stops answering keeps its recording going.
    if (RoomFor(path_, true)) return;
    guard_.Defer(QX_PLAYER_STATE_TYPE_RECORD_DISK_LOW, 1);
    StopRecordLocked();
}

bool CRecorder::RoomFor(const std::string& path, bool roomWhenSilent) const {
    uint64_t free = 0;
    const std::string folder = plat::DirName(plat::NativePath(path));
    if (!freeSpace_) return true;
    if (!freeSpace_(folder, &free)) return roomWhenSilent;
    return free > limits_.minFreeBytes;
}

// Closes the current file and goes on in a new one named after the local
// time; the name gets a suffix when another recorder took it first.
int32_t CRecorder::StartSplitFile() {
    int32_t result = writer_->Finish();
    writer_.reset();
    recording_.store(0);  // not reported: the recording goes on
    for (int attempt = 0; result == 0 && attempt < kSplitNameAttempts; ++attempt) {
        const std::string name = SplitName(format_, attempt);
        result = Start(name, format_, mode_, true);
        if (result == 0) return 0;
        if (plat::FileExists(plat::NativePath(name))) result = 0;  // taken: next suffix
    }
    if (result == 0) result = QX_PLAYER_ERR_NULL_PTR;
    // The recording has ended: say so.
    ResetLocked();
    guard_.Defer(QX_PLAYER_STATE_TYPE_RECORD, 0);
    return result;
}

std::string CRecorder::SplitName(int32_t format, int attempt) const {
    char suffix[16] = "";
    if (attempt > 0) std::snprintf(suffix, sizeof suffix, "_%d", attempt);
    return folder_ + LocalTimeName(clock_()) + suffix +
           (format == QX_PLAYER_RECORD_AVI ? ".avi" : ".264");
}

void CRecorder::StopAfterFailure() {
    if (writer_) writer_->Finish();
    writer_.reset();
    path_.clear();
    SetRecordState(0);
}

void CRecorder::SetRecordState(int32_t flag) {
    if (recording_.load() == flag) return;
    recording_.store(flag);
    guard_.Defer(QX_PLAYER_STATE_TYPE_RECORD, flag);
}

void CRecorder::Deliver(int32_t type, int32_t value) {
    IPlayerStateSink* const listener = listener_.load();
    if (listener != nullptr) listener->ReportState(type, value);
}

void CRecorder::ResetLocked() {
    if (writer_) writer_->Close();
    writer_.reset();
    SetRecordState(0);
    videoStream_ = audioStream_ = 0;
    writes_ = 0;
    bytesSinceCheck_ = 0;
    splitDue_ = false;
    path_.clear();
}

int32_t CRecorder::Reset() {
    HandleGuard::Scope hold(guard_);
    ResetLocked();
    return 0;
}

std::string CRecorder::CurrentPath() const {
    HandleGuard::Scope hold(guard_);
    return path_;
}

}  // namespace plavex
