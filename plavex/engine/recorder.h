// The player's recorder: writes the live frames into AVI or raw ".264"
// files, splits a long recording into files named after the local time (at
// a key frame, well before a file reaches 2 GiB), refuses to start and stops
// when the disk runs short of room (reported as type 3), stops when a write
// fails, and reports its state (type 1) to the player.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "handle_guard.h"
#include "player_parts.h"
#include "qx_player.h"
#include "record_parameter_sets.h"
#include "record_writer.h"

namespace plavex {

// Free space a recording leaves on its disk (500 MiB): the system, other
// programs and the recording's own closing index still need room when it
// stops, and so do the other channels recording beside it.
constexpr uint64_t kRecordFloorBytes = QX_PLAYER_RECORD_FLOOR_BYTES;

class CRecorder : public IRecorder, private HandleGuard::Listener {
public:
    struct Limits {
        // A split is due from here on and happens at the next key frame...
        uint64_t splitBytes = 0x73333333;
        // ...or at any frame from here on, so that no file reaches 2 GiB.
        uint64_t hardSplitBytes = 0x7F000000;
        uint64_t minFreeBytes = kRecordFloorBytes;
        // The free space is asked every so many writes, and sooner when
        // large pictures have written this much since the last question.
        uint32_t freeCheckEvery = 100;
        uint64_t freeCheckBytes = 8u << 20;
    };
    using FreeSpaceQuery = std::function<bool(const std::string& folder, uint64_t* bytes)>;
    using LocalClock = std::function<std::time_t()>;

    CRecorder(const QX_PLAYER_VideoAttr* video, const QX_PLAYER_AudioAttr* audio,
              IPlayerStateSink* listener);
    ~CRecorder() override;

    void SetListener(IPlayerStateSink* listener);
    // Test and tuning hooks. The two queries run under the recorder's lock:
    // they must not call the recorder.
    void SetLimits(const Limits& limits);
    void SetFreeSpaceQuery(FreeSpaceQuery query);
    void SetLocalClock(LocalClock clock);

    int32_t SetMediaAttr(const QX_PLAYER_VideoAttr* video,
                         const QX_PLAYER_AudioAttr* audio) override;
    // QX_PLAYER_ERR_NO_ROOM, no file made, and a type-3 report when the
    // disk of path's folder has no more than the floor free, or cannot say.
    int32_t StartRecord(const char* path, int32_t format, int32_t mode) override;
    int32_t StopRecord() override;
    int32_t IsRecording() const override { return recording_.load(); }
    int32_t GetRecordState(uint32_t* out) const;
    int32_t WriteVideo(const uint8_t* frame, int32_t length, uint32_t timeStampLow,
                       uint32_t timeStampHigh, int32_t frameType) override;
    int32_t WriteAudio(const uint8_t* frame, int32_t length, uint32_t timeStampLow,
                       uint32_t timeStampHigh, int32_t frameType) override;
    void NoteKeyFrame(const uint8_t* frame, int32_t length) override;
    int32_t Reset() override;
    // The file written now ("" when not recording).
    std::string CurrentPath() const;

private:
    // The members below run under guard_; a twin of a public method that
    // expects it held is named ...Locked.
    int32_t StopRecordLocked();
    void NoteKeyFrameLocked(const uint8_t* frame, int32_t length);
    int32_t Start(const std::string& path, int32_t format, int32_t mode, bool createNew);
    int32_t StartSplitFile();
    int32_t Write(uint32_t stream, const uint8_t* data, uint32_t length, uint32_t tsLow,
                  uint32_t tsHigh, int32_t frameType, bool splitPoint);
    int32_t WriteFirstPicture(const uint8_t* data, uint32_t length, uint32_t tsLow, uint32_t tsHigh,
                              int32_t frameType);
    void AfterWrite(uint32_t length);
    // False when the disk of path's folder has no more than the floor left;
    // a disk that does not answer has room when roomWhenSilent says so.
    bool RoomFor(const std::string& path, bool roomWhenSilent) const;
    void StopAfterFailure();
    void SetRecordState(int32_t flag);
    void ResetLocked();
    std::string SplitName(int32_t format, int attempt) const;
    // After guard_ is released: a state report reaches the listener, which
    // may call the recorder from inside it.
    void Deliver(int32_t type, int32_t value) override;

    // The recorder's lock (a plain one): the state reports made under it
    // are delivered, in order, once it is released.
    mutable HandleGuard guard_{*this};
    std::string folder_;
    int32_t format_ = QX_PLAYER_RECORD_AVI;
    int32_t mode_ = QX_PLAYER_RECORD_AV;
    std::unique_ptr<CRecordWriter> writer_;
    std::string path_;
    const QX_PLAYER_VideoAttr* video_;
    const QX_PLAYER_AudioAttr* audio_;
    uint32_t videoStream_ = 0;
    uint32_t audioStream_ = 0;
    std::atomic<int32_t> recording_{0};
    uint32_t writes_ = 0;
    uint64_t bytesSinceCheck_ = 0;
    bool splitDue_ = false;
    // No picture in the current file yet: the first one gets the kept
    // parameter sets in front of it unless it brings its own.
    bool firstPicture_ = true;
    CRecordParameterSets parameterSets_;
    QX_PLAYER_VideoAttr setsFor_ = {};  // the stream they came with
    std::vector<uint8_t> firstPictureBytes_;
    std::atomic<IPlayerStateSink*> listener_;
    Limits limits_;
    FreeSpaceQuery freeSpace_;
    LocalClock clock_;
};

}  // namespace plavex
