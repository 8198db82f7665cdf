// The recorder with its real writers: formats and modes, splits at key
// frames and before 2 GiB with names that never take another recorder's
// file, the free-space stop and the refused start below the floor, failures
// that end a recording and say so, and two recorders writing into one
// folder at once.
#include "recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

#include "media/container.h"
#include "media_bytes.h"
#include "platform/file.h"
#include "platform/file_stream.h"
#include "recording_feed.h"
#include "test_support.h"

namespace {

using namespace plavextest;
using plavex::CRecorder;

constexpr QX_PLAYER_VideoAttr kVideo = {QX_PLAYER_VIDEO_H264, 144, 176, 100000, 25};
constexpr QX_PLAYER_AudioAttr kAlaw = {QX_PLAYER_AUDIO_G711A, 8000, 8, 64000, 1, 1, 0, 0};
constexpr int32_t kState = QX_PLAYER_ERR_STATE;
constexpr int32_t kBad = QX_PLAYER_ERR_INVALID_ARG;

class StateLog : public plavex::IPlayerStateSink {
public:
    int32_t ReportState(int32_t type, int32_t value) override {
        std::lock_guard<std::mutex> hold(lock_);
        if (type == QX_PLAYER_STATE_TYPE_RECORD) values_.push_back(value);
        all_.push_back(type * 10 + value);
        return 0;
    }
    // The record states.
    std::vector<int32_t> Values() {
        std::lock_guard<std::mutex> hold(lock_);
        return values_;
    }
    // Every report in order, as type * 10 + value.
    std::vector<int32_t> All() {
        std::lock_guard<std::mutex> hold(lock_);
        return all_;
    }

private:
    std::mutex lock_;
    std::vector<int32_t> values_, all_;
};

Bytes Frame(int n, size_t size) {
    Bytes b(size);
    for (size_t i = 0; i < size; ++i) b[i] = uint8_t(n * 31 + i);
    return b;
}

Bytes SpeechFrame(int n, size_t payload) {
    Bytes b = {0x00, 0x01, uint8_t(payload / 2), 0x00};
    const Bytes p = Frame(n, payload);
    b.insert(b.end(), p.begin(), p.end());
    return b;
}

// The recording files of a folder, in the order they were written: the
// first path, then the split names by their suffix.
std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::pair<std::pair<int, int>, std::string>> named;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        const bool split = name.rfind("RecordAt_", 0) == 0;
        const size_t dot = name.rfind('.');
        const size_t under = name.rfind('_', dot);
        int suffix = 0;
        if (split && dot - under <= 3) suffix = std::stoi(name.substr(under + 1, dot - under - 1));
        named.push_back({{split ? 1 : 0, suffix}, plat::JoinPath(dir, name)});
    }
    std::sort(named.begin(), named.end());
    std::vector<std::string> files;
    for (const auto& n : named) files.push_back(n.second);
    return files;
}

// Index flags of the video entries of a finished AVI file.
std::vector<uint32_t> VideoKeyFlags(const Bytes& f) {
    std::vector<uint32_t> flags;
    const size_t idx = 512 + Get32(f, 504) - 4;
    if (idx + 8 > f.size() || Text(f, idx) != "idx1") return flags;
    for (size_t at = idx + 8; at + 16 <= f.size(); at += 16) {
        if (Text(f, at + 2, 2) == "dc") flags.push_back(Get32(f, at + 4));
    }
    return flags;
}

std::vector<Chunk> ReadAvi(const std::string& path) {
    AviReaderContext r = AviReader_Open(path.c_str());
    EXPECT_NE(r, nullptr) << path;
    if (r == nullptr) return {};
    std::vector<Chunk> chunks = ReadAviChunks(r);
    AviReader_Close(r);
    return chunks;
}

struct Fixture {
    QX_PLAYER_VideoAttr video = kVideo;
    QX_PLAYER_AudioAttr audio = kAlaw;
    StateLog log;
    CRecorder recorder{&video, &audio, &log};
    std::string dir = qxtest::ScratchDir();
    std::string Path(const char* name) const { return plat::JoinPath(dir, name); }
};

TEST(Recorder, FormatsAndModes) {
    const struct {
        int32_t format, mode, result;
        size_t videoChunks, audioChunks;
    } cases[] = {
        {QX_PLAYER_RECORD_AVI, QX_PLAYER_RECORD_AV, 0, 3, 2},
        {QX_PLAYER_RECORD_AVI, QX_PLAYER_RECORD_VIDEO, 0, 3, 0},
        {QX_PLAYER_RECORD_AVI, QX_PLAYER_RECORD_AUDIO, 0, 0, 2},
        {QX_PLAYER_RECORD_RAW264, QX_PLAYER_RECORD_AV, 0, 3, 0},
        {3, QX_PLAYER_RECORD_AV, kBad, 0, 0},
        {QX_PLAYER_RECORD_AVI, 7, kBad, 0, 0},
    };
    for (const auto& c : cases) {
        Fixture f;
        const std::string path = f.Path("rec.bin");
        ASSERT_EQ(f.recorder.SetMediaAttr(&f.video, &f.audio), 0);
        EXPECT_EQ(f.recorder.StartRecord(path.c_str(), c.format, c.mode), c.result);
        if (c.result != 0) {
            EXPECT_EQ(f.recorder.IsRecording(), 0);
            EXPECT_TRUE(f.log.Values().empty());
            EXPECT_EQ(f.recorder.WriteVideo(Frame(0, 9).data(), 9, 0, 0, 1), kState);
            EXPECT_TRUE(FilesIn(f.dir).empty());
            continue;
        }
        Bytes raw;
        for (int n = 0; n < 3; ++n) {
            const Bytes v = Frame(n, 100 + n);
            raw.insert(raw.end(), v.begin(), v.end());
            EXPECT_EQ(f.recorder.WriteVideo(v.data(), int32_t(v.size()), 0, 0, n == 0), 0);
            if (n < 2) {
                const Bytes a = SpeechFrame(n, 320);
                EXPECT_EQ(f.recorder.WriteAudio(a.data(), int32_t(a.size()), 0, 0, 0), 0);
            }
        }
        EXPECT_EQ(f.recorder.StopRecord(), 0);
        EXPECT_EQ(f.recorder.StopRecord(), kState);
        EXPECT_EQ(f.log.Values(), (std::vector<int32_t>{1, 0}));
        ASSERT_EQ(FilesIn(f.dir).size(), 1u);
        if (c.format == QX_PLAYER_RECORD_RAW264) {
            EXPECT_TRUE(ReadFile(path) == raw);
            continue;
        }
        size_t video = 0, audio = 0;
        for (const Chunk& k : ReadAvi(path)) {
            if (k.kind == 2) {
                EXPECT_TRUE(k.payload == Frame(int(video), 100 + video));
                ++video;
            }
            // The speech header stays out: 324 bytes in, 320 recorded.
            if (k.kind == 1) {
                EXPECT_TRUE(k.payload == Frame(int(audio), 320));
                ++audio;
            }
        }
        EXPECT_EQ(video, c.videoChunks);
        EXPECT_EQ(audio, c.audioChunks);
    }
}

// Audio frames no longer than the speech header carry nothing: dropped, and
// nothing wraps.
TEST(Recorder, AudioFramesOfTheHeaderOrLessAreDropped) {
    Fixture f;
    const std::string path = f.Path("a.avi");
    ASSERT_EQ(f.recorder.StartRecord(path.c_str(), 4, QX_PLAYER_RECORD_AUDIO), 0);
    const Bytes tiny = {0, 1, 0, 0};
    for (int32_t n = 1; n <= 4; ++n) EXPECT_EQ(f.recorder.WriteAudio(tiny.data(), n, 0, 0, 0), 0);
    EXPECT_EQ(f.recorder.WriteAudio(nullptr, 8, 0, 0, 0), QX_PLAYER_ERR_NULL_PTR);
    ASSERT_EQ(f.recorder.StopRecord(), 0);
    EXPECT_TRUE(ReadAvi(path).empty());
    EXPECT_EQ(ReadFile(path).size(), 512u + 8);
}

// A split waits for the next key frame, so that every file starts with one;
// the listener sees 1 again for each new file; all frames arrive in order.
TEST(Recorder, SplitsAtTheNextKeyFrame) {
    Fixture f;
    CRecorder::Limits limits;
    limits.splitBytes = 2000;
    f.recorder.SetLimits(limits);
    f.recorder.SetLocalClock([] { return std::time_t(1309793400); });
    const std::string first = f.Path("first.avi");
    ASSERT_EQ(f.recorder.StartRecord(first.c_str(), 4, QX_PLAYER_RECORD_AV), 0);
    for (int n = 0; n < 40; ++n) {
        const Bytes v = Frame(n, 300);
        ASSERT_EQ(f.recorder.WriteVideo(v.data(), 300, 0, 0, n % 8 == 0 ? 1 : 0), 0);
        const Bytes a = SpeechFrame(n, 80);
        ASSERT_EQ(f.recorder.WriteAudio(a.data(), int32_t(a.size()), 0, 0, 0), 0);
    }
    ASSERT_EQ(f.recorder.StopRecord(), 0);
    const std::vector<std::string> files = FilesIn(f.dir);
    ASSERT_EQ(files.size(), 5u);
    EXPECT_EQ(files[0], first);
    EXPECT_EQ(f.log.Values(), (std::vector<int32_t>{1, 1, 1, 1, 1, 0}));
    int next = 0;
    for (const std::string& path : files) {
        const std::vector<uint32_t> flags = VideoKeyFlags(ReadFile(path));
        ASSERT_EQ(flags.size(), 8u) << path;
        EXPECT_EQ(flags[0], 0x10u) << path;
        for (const Chunk& k : ReadAvi(path)) {
            if (k.kind == 2) {
                EXPECT_TRUE(k.payload == Frame(next, 300)) << path;
                ++next;
            }
        }
    }
    EXPECT_EQ(next, 40);
}

// Without key frames the split still comes before the hard limit.
TEST(Recorder, SplitsAnywayBeforeTheHardLimit) {
    Fixture f;
    CRecorder::Limits limits;
    limits.splitBytes = 1000;
    limits.hardSplitBytes = 3000;
    f.recorder.SetLimits(limits);
    ASSERT_EQ(f.recorder.StartRecord(f.Path("v.264").c_str(), 5, QX_PLAYER_RECORD_VIDEO), 0);
    for (int n = 0; n < 30; ++n) {
        ASSERT_EQ(f.recorder.WriteVideo(Frame(n, 400).data(), 400, 0, 0, 0), 0);
    }
    ASSERT_EQ(f.recorder.StopRecord(), 0);
    Bytes all;
    for (const std::string& path : FilesIn(f.dir)) {
        const Bytes b = ReadFile(path);
        EXPECT_LE(b.size(), 3000u) << path;
        all.insert(all.end(), b.begin(), b.end());
    }
    EXPECT_EQ(all.size(), 30u * 400);
    EXPECT_GE(FilesIn(f.dir).size(), 5u);
}

// A split name that is taken gets a suffix; the other file stays as it was.
// When no new file can be made, the recording ends and says so.
TEST(Recorder, SplitNamesNeverTakeAnotherFile) {
    Fixture f;
    CRecorder::Limits limits;
    limits.splitBytes = 500;
    f.recorder.SetLimits(limits);
    f.recorder.SetLocalClock([] { return std::time_t(1309793400); });
    ASSERT_EQ(f.recorder.StartRecord(f.Path("a.avi").c_str(), 4, 1), 0);
    ASSERT_EQ(f.recorder.WriteVideo(Frame(0, 600).data(), 600, 0, 0, 1), 0);
    ASSERT_EQ(f.recorder.WriteVideo(Frame(1, 600).data(), 600, 0, 0, 1), 0);  // split
    const std::string taken = f.recorder.CurrentPath();
    ASSERT_NE(taken.find("RecordAt_"), std::string::npos);
    ASSERT_EQ(f.recorder.StopRecord(), 0);
    const Bytes other = ReadFile(taken);

    ASSERT_EQ(f.recorder.StartRecord(f.Path("b.avi").c_str(), 4, 1), 0);
    ASSERT_EQ(f.recorder.WriteVideo(Frame(2, 600).data(), 600, 0, 0, 1), 0);
    ASSERT_EQ(f.recorder.WriteVideo(Frame(3, 600).data(), 600, 0, 0, 1), 0);
    const std::string suffixed = f.recorder.CurrentPath();
    EXPECT_EQ(suffixed.substr(suffixed.size() - 6), "_1.avi");
    EXPECT_TRUE(ReadFile(taken) == other);

    // The next names are folders: no file can be made, state 0 is reported.
    const std::string stem = suffixed.substr(0, suffixed.size() - 6);
    for (int k = 2; k < 100; ++k) {
        ASSERT_TRUE(plat::MakeDirectories(stem + "_" + std::to_string(k) + ".avi"));
    }
    ASSERT_EQ(f.recorder.WriteVideo(Frame(4, 600).data(), 600, 0, 0, 1), QX_PLAYER_ERR_NULL_PTR);
    EXPECT_EQ(f.recorder.IsRecording(), 0);
    EXPECT_EQ(f.log.Values(), (std::vector<int32_t>{1, 1, 0, 1, 1, 0}));
    EXPECT_EQ(f.recorder.StopRecord(), kState);
    EXPECT_EQ(f.recorder.WriteVideo(Frame(5, 10).data(), 10, 0, 0, 1), kState);
    EXPECT_EQ(ReadAvi(suffixed).size(), 1u);
}

TEST(Recorder, StopsWhenTheDiskRunsShort) {
    const struct {
        bool answers;
        uint64_t free;
        bool stops;
    } cases[] = {{true, 400ull << 20, true},
                 {true, 524288000, true},
                 {true, 524288001, false},
                 {false, 0, false}};
    for (const auto& c : cases) {
        Fixture f;
        int queries = 0;
        // The start finds room; the case's answer comes with the writes.
        f.recorder.SetFreeSpaceQuery([&](const std::string& folder, uint64_t* bytes) {
            EXPECT_EQ(plat::FileExists(plat::JoinPath(folder, "r.avi")), queries++ > 0);
            *bytes = queries == 1 ? ~0ull : c.free;
            return queries == 1 || c.answers;
        });
        ASSERT_EQ(f.recorder.StartRecord(f.Path("r.avi").c_str(), 4, 0), 0);
        int written = 0;
        for (int n = 0; n < 250 && f.recorder.IsRecording(); ++n, ++written) {
            f.recorder.WriteVideo(Frame(n, 50).data(), 50, 0, 0, 1);
        }
        EXPECT_EQ(written, c.stops ? 100 : 250);
        EXPECT_EQ(queries, c.stops ? 2 : 3);
        if (!c.stops) f.recorder.StopRecord();
        EXPECT_EQ(f.log.Values(), (std::vector<int32_t>{1, 0}));
        EXPECT_EQ(ReadAvi(f.Path("r.avi")).size(), size_t(written));
    }
}

// Large pictures reach the disk faster than a hundred writes: the free
// space is asked again once a few mebibytes went out, however few the
// writes. The stop says why before it says that it stopped.
TEST(Recorder, LargePicturesAskForTheFreeSpaceSooner) {
    Fixture f;
    int queries = 0;
    f.recorder.SetFreeSpaceQuery([&](const std::string&, uint64_t* bytes) {
        *bytes = queries++ == 0 ? ~0ull : plavex::kRecordFloorBytes;
        return true;
    });
    ASSERT_EQ(f.recorder.StartRecord(f.Path("large.avi").c_str(), 4, 1), 0);
    const Bytes picture = Frame(1, 1u << 20);
    int written = 0;
    for (int n = 0; n < 100 && f.recorder.IsRecording(); ++n, ++written) {
        ASSERT_EQ(f.recorder.WriteVideo(picture.data(), int32_t(picture.size()), 0, 0, 1), 0);
    }
    EXPECT_EQ(written, 8);
    constexpr int32_t kLow = QX_PLAYER_STATE_TYPE_RECORD_DISK_LOW * 10 + 1;
    EXPECT_EQ(f.log.All(), (std::vector<int32_t>{11, kLow, 10}));
    EXPECT_EQ(ReadAvi(f.Path("large.avi")).size(), size_t(written));
}

// A start on a disk already down to the floor, or on one that does not say
// how much is free, makes no file: it is refused with the report a stop for
// space gives, however often it is tried. A disk with room starts as ever.
TEST(Recorder, RefusesToStartAtTheFloor) {
    constexpr int32_t kLow = QX_PLAYER_STATE_TYPE_RECORD_DISK_LOW * 10 + 1;
    const struct {
        bool answers;
        uint64_t free;
        bool refused;
    } cases[] = {{true, 0, true},
                 {true, plavex::kRecordFloorBytes, true},
                 {true, plavex::kRecordFloorBytes + 1, false},
                 {false, ~0ull, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.free);
        Fixture f;
        const std::string path = f.Path("r.avi");
        std::string asked;
        f.recorder.SetFreeSpaceQuery([&](const std::string& folder, uint64_t* bytes) {
            asked = folder;
            *bytes = c.free;
            return c.answers;
        });
        const int32_t start = c.refused ? QX_PLAYER_ERR_NO_ROOM : 0;
        EXPECT_EQ(f.recorder.StartRecord(path.c_str(), 4, 1), start);
        EXPECT_EQ(asked, plat::DirName(plat::NativePath(path)));
        EXPECT_EQ(f.recorder.StopRecord(), c.refused ? kState : 0);
        EXPECT_EQ(f.recorder.StartRecord(path.c_str(), 4, 1), start);
        EXPECT_EQ(f.recorder.WriteVideo(Frame(0, 10).data(), 10, 0, 0, 1), c.refused ? kState : 0);
        if (!c.refused) {
            EXPECT_EQ(f.recorder.StopRecord(), 0);
        }
        EXPECT_EQ(FilesIn(f.dir).empty(), c.refused);
        const std::vector<int32_t> reports =
            c.refused ? std::vector<int32_t>{kLow, kLow} : std::vector<int32_t>{11, 10, 11, 10};
        EXPECT_EQ(f.log.All(), reports);
    }
}

// A real small drive (QX_SMALL_DRIVE: a tmpfs that small_drive.py mounts,
// seen from this program): the recording stops by itself with the floor
// still free, its file whole to its last frame; the frame count is left
// beside it for ffprobe. Below the floor then, a start, a stop and a second
// start write nothing (no file, not a byte of the drive) and each start
// reports the floor.
TEST(Recorder, StopsAtTheFloorOfASmallDriveAndStartsNoMore) {
    const char* drive = std::getenv("QX_SMALL_DRIVE");
    if (drive == nullptr || *drive == '\0') GTEST_SKIP() << "no small drive given";
    const std::string path = plat::JoinPath(drive, "floor.avi");
    uint64_t before = 0, after = 0;
    ASSERT_TRUE(plat::QueryFreeDiskBytes(drive, &before));
    ASSERT_GT(before, plavex::kRecordFloorBytes) << "the drive is full already";
    Fixture f;
    ASSERT_EQ(f.recorder.StartRecord(path.c_str(), 4, 1), 0);
    // Pictures ffprobe can read: copies of a whole conformance stream.
    const Bytes stream = H264Stream("BA_MW_D.264");
    ASSERT_FALSE(stream.empty());
    Bytes picture;
    while (picture.size() < (256u << 10))
        picture.insert(picture.end(), stream.begin(), stream.end());
    const uint64_t bound = (before - plavex::kRecordFloorBytes) / picture.size() + 200;
    uint64_t written = 0;
    for (; written < bound && f.recorder.IsRecording(); ++written) {
        ASSERT_EQ(f.recorder.WriteVideo(picture.data(), int32_t(picture.size()), 0, 0, 1), 0);
    }
    ASSERT_EQ(f.recorder.IsRecording(), 0) << "still recording after " << written << " pictures";
    ASSERT_TRUE(plat::QueryFreeDiskBytes(drive, &after));
    const CRecorder::Limits limits;
    EXPECT_GT(after + limits.freeCheckBytes + 2 * picture.size(), plavex::kRecordFloorBytes);
    EXPECT_LE(after, plavex::kRecordFloorBytes);

    const std::string again = plat::JoinPath(drive, "again.avi");
    EXPECT_EQ(f.recorder.StartRecord(again.c_str(), 4, 1), QX_PLAYER_ERR_NO_ROOM);
    EXPECT_EQ(f.recorder.StopRecord(), kState);
    EXPECT_EQ(f.recorder.StartRecord(again.c_str(), 4, 1), QX_PLAYER_ERR_NO_ROOM);
    EXPECT_FALSE(plat::FileExists(again));
    uint64_t last = 0;
    ASSERT_TRUE(plat::QueryFreeDiskBytes(drive, &last));
    EXPECT_EQ(last, after);
    constexpr int32_t kLow = QX_PLAYER_STATE_TYPE_RECORD_DISK_LOW * 10 + 1;
    EXPECT_EQ(f.log.All(), (std::vector<int32_t>{11, kLow, 10, kLow, kLow}));
    EXPECT_EQ(ReadAvi(path).size(), written);
    const std::string count = std::to_string(written);
    ASSERT_TRUE(
        plat::WriteWholeFile(plat::JoinPath(drive, "floor.count"), count.data(), count.size()));
}

// A listener that calls back into the recorder from inside a report: the
// reports reach it off the recorder's lock, so each call goes through. It
// notes what the recorder says about itself at each report, then acts.
class CallingBack : public plavex::IPlayerStateSink {
public:
    using Action = std::function<void(CRecorder&, int32_t value)>;
    explicit CallingBack(Action action) : action_(std::move(action)) {}
    int32_t ReportState(int32_t type, int32_t value) override {
        if (type != QX_PLAYER_STATE_TYPE_RECORD) return 0;
        uint32_t state = 9;
        recorder->GetRecordState(&state);
        seen.push_back(std::to_string(value) + " " + std::to_string(recorder->IsRecording()) +
                       std::to_string(state) + " " + recorder->CurrentPath());
        if (action_) action_(*recorder, value);
        return 0;
    }
    CRecorder* recorder = nullptr;
    std::vector<std::string> seen;

private:
    Action action_;
};

TEST(Recorder, ListenerCallsBackIntoTheRecorder) {
    const std::string dir = qxtest::ScratchDir();
    const std::string first = plat::JoinPath(dir, "first.avi"),
                      second = plat::JoinPath(dir, "second.avi");
    int restarts = 0;
    const struct {
        const char* name;
        bool diskShort;  // the free-space check ends the first file after 10 writes
        CallingBack::Action action;
        std::vector<std::string> seen;
        size_t firstFrames, secondFrames;
    } cases[] = {
        {"stops as it starts",
         false,
         [](CRecorder& r, int32_t v) {
             if (v == 1) {
                 EXPECT_EQ(r.StopRecord(), 0);
             }
         },
         {"1 11 " + first, "0 00 "},
         0,
         0},
        {"starts again once the disk ran short",
         true,
         [&](CRecorder& r, int32_t v) {
             if (v == 0 && restarts++ == 0) {
                 EXPECT_EQ(r.StartRecord(second.c_str(), QX_PLAYER_RECORD_AVI, 0), 0);
             }
         },
         {"1 11 " + first, "0 00 ", "1 11 " + second, "0 00 "},
         10,
         10},
        {"only reads", false, nullptr, {"1 11 " + first, "0 00 "}, 20, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(first);
        std::filesystem::remove(second);
        QX_PLAYER_VideoAttr video = kVideo;
        QX_PLAYER_AudioAttr audio = kAlaw;
        CallingBack listener(c.action);
        CRecorder recorder(&video, &audio, &listener);
        listener.recorder = &recorder;
        CRecorder::Limits limits;
        limits.freeCheckEvery = 10;
        recorder.SetLimits(limits);
        int queries = 0;
        recorder.SetFreeSpaceQuery([&](const std::string&, uint64_t* bytes) {
            // The first answer is the start's; the second the first check's.
            *bytes = c.diskShort && queries++ == 1 ? 0 : ~0ull;
            return true;
        });
        ASSERT_EQ(recorder.StartRecord(first.c_str(), QX_PLAYER_RECORD_AVI, 0), 0);
        for (int n = 0; n < 20 && recorder.IsRecording(); ++n) {
            EXPECT_EQ(recorder.WriteVideo(Frame(n, 50).data(), 50, 0, 0, 1), 0);
        }
        if (recorder.IsRecording()) {
            EXPECT_EQ(recorder.StopRecord(), 0);
        }
        EXPECT_EQ(listener.seen, c.seen);
        EXPECT_EQ(ReadAvi(first).size(), c.firstFrames);
        if (c.secondFrames != 0) {
            EXPECT_EQ(ReadAvi(second).size(), c.secondFrames);
        }
    }
}

// Sixteen channels record into one folder: two recorders at once, splitting
// often at the same second, keep every frame and every file apart.
TEST(Recorder, TwoRecordersIntoOneFolderAtOnce) {
    const std::string dir = qxtest::ScratchDir();
    const QX_PLAYER_VideoAttr video = kVideo;
    const QX_PLAYER_AudioAttr audio = kAlaw;
    StateLog logs[2];
    std::vector<std::thread> threads;
    for (int r = 0; r < 2; ++r) {
        threads.emplace_back([&, r] {
            CRecorder recorder(&video, &audio, &logs[r]);
            CRecorder::Limits limits;
            limits.splitBytes = 3000;
            recorder.SetLimits(limits);
            recorder.SetLocalClock([] { return std::time_t(1309793400); });
            const std::string path = plat::JoinPath(dir, r == 0 ? "ch0.avi" : "ch1.avi");
            ASSERT_EQ(recorder.StartRecord(path.c_str(), 4, 0), 0);
            for (int n = 0; n < 200; ++n) {
                Bytes v = Frame(n, 200);
                v[0] = uint8_t(r);
                ASSERT_EQ(recorder.WriteVideo(v.data(), 200, 0, 0, n % 5 == 0), 0);
            }
            ASSERT_EQ(recorder.StopRecord(), 0);
        });
    }
    for (std::thread& t : threads) t.join();
    int frames[2] = {0, 0};
    const std::vector<std::string> files = FilesIn(dir);
    for (const std::string& path : files) {
        const std::vector<Chunk> chunks = ReadAvi(path);
        ASSERT_FALSE(chunks.empty()) << path;
        for (const Chunk& k : chunks) ++frames[k.payload[0]];
        // One recorder per file.
        for (const Chunk& k : chunks) EXPECT_EQ(k.payload[0], chunks[0].payload[0]) << path;
    }
    EXPECT_EQ(frames[0], 200);
    EXPECT_EQ(frames[1], 200);
    EXPECT_EQ(logs[0].Values().size() + logs[1].Values().size(), files.size() + 2);
}

// The default limits split before the file could reach 2 GiB; a writer
// closes once, however often it is asked to.
TEST(Recorder, DefaultLimitsStayBelowTwoGibibytesAndCloseIsIdempotent) {
    const CRecorder::Limits limits;
    EXPECT_EQ(limits.splitBytes, 0x73333333u);
    EXPECT_LT(limits.hardSplitBytes + 7558400 + 64, uint64_t(1) << 31);
    EXPECT_EQ(limits.minFreeBytes, 524288000u);
    Fixture f;
    ASSERT_EQ(f.recorder.StartRecord(f.Path("once.avi").c_str(), 4, 1), 0);
    ASSERT_EQ(f.recorder.WriteVideo(Frame(0, 10).data(), 10, 0, 0, 1), 0);
    EXPECT_EQ(f.recorder.StopRecord(), 0);
    EXPECT_EQ(f.recorder.Reset(), 0);
    EXPECT_EQ(f.recorder.Reset(), 0);
    EXPECT_EQ(ReadAvi(f.Path("once.avi")).size(), 1u);
    EXPECT_EQ(f.log.Values(), (std::vector<int32_t>{1, 0}));
}

// The recording that the Windows flavours hand to ffprobe and ffmpeg
// (check_recording.py): a conformance stream with A-law sound fed to the
// live input, and beside it every frame the recorder was handed (stream,
// key flag, size, bytes).
TEST(Recorder, LeavesARecordingForTheOracle) {
    const std::string dir = qxtest::BinaryPath("tests/plavex/recordings");
    ASSERT_TRUE(plat::MakeDirectories(dir));
    const std::string avi = plat::JoinPath(dir, "live.avi");
    const std::string list = plat::JoinPath(dir, "live.frames");
    plat::RemoveFile(avi);
    plat::RemoveFile(list);
    QX_PLAYER_VideoAttr video = kVideo;
    QX_PLAYER_AudioAttr audio = kLiveAlaw;
    NoState state;
    CRecorder recorder(&video, &audio, &state);
    TeeRecorder tee(recorder);
    RecordThroughLiveInput(H264Stream("BA_MW_D.264"), &video, &audio, &tee, QX_PLAYER_RECORD_AVI,
                           QX_PLAYER_RECORD_AV, avi);
    Bytes frames;
    for (int stream = 0; stream < 2; ++stream) {
        for (const TeeRecorder::Seen& seen : stream == 0 ? tee.video : tee.audio) {
            frames.push_back(uint8_t(stream));
            frames.push_back(seen.key ? 1 : 0);
            Put32(frames, uint32_t(seen.bytes.size()));
            frames.insert(frames.end(), seen.bytes.begin(), seen.bytes.end());
        }
    }
    ASSERT_TRUE(plat::WriteWholeFile(list, frames.data(), frames.size()));
    EXPECT_EQ(ReadAvi(avi).size(), tee.video.size() + tee.audio.size());
}

#ifndef _WIN32
// A full disk, made by a file-size limit: the write fails, the recording
// ends with state 0, and the file holds every whole frame before it.
TEST(Recorder, AFailedWriteEndsTheRecording) {
    for (int format : {4, 5}) {
        Fixture f;
        const std::string path = f.Path(format == 4 ? "full.avi" : "full.264");
        ASSERT_EQ(f.recorder.StartRecord(path.c_str(), format, 1), 0);
        struct rlimit old;
        getrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        small.rlim_cur = 20000;
        setrlimit(RLIMIT_FSIZE, &small);
        int result = 0, written = 0;
        for (int n = 0; n < 100 && result == 0; ++n) {
            result = f.recorder.WriteVideo(Frame(n, 1000).data(), 1000, 0, 0, 1);
            if (result == 0) ++written;
        }
        setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_NE(result, 0);
        EXPECT_EQ(f.recorder.IsRecording(), 0);
        EXPECT_EQ(f.log.Values(), (std::vector<int32_t>{1, 0}));
        EXPECT_EQ(f.recorder.WriteVideo(Frame(0, 10).data(), 10, 0, 0, 1), kState);
        if (format == 5) {
            EXPECT_EQ(ReadFile(path).size(), size_t(written) * 1000);
        } else {
            EXPECT_GE(ReadAvi(path).size(), size_t(written) - 2);
        }
    }
}
#endif

}  // namespace
