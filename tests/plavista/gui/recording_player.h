// A stand-in of the player library that records every call and plays the
// states a script gives it. Its Stop can report the end of the file from a
// thread of its own and wait for that thread, as the library's watcher does.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "player_api.h"

namespace plavista {

class RecordingPlayer : public PlayerApi {
public:
    // Script.
    int openResult = 0;
    int slowResult = 0;
    int fastResult = 0;
    int position = 0;
    int seekable = 1;
    int durationSeconds = 0;
    bool endOfFileOnStop = false;  // Stop reports state 4 from another thread
    std::atomic<int> state{0};
    std::vector<uint8_t> snapshot;  // what SnapBMP hands over

    // Record.
    std::vector<std::string> Calls() const;
    void Clear();
    int Count(const std::string& prefix) const;
    QX_PLAYER_VideoAttr lastVideo{};
    bool reporterJoined = true;  // false: Stop's reporter did not finish in time
    std::atomic<bool> polledAfterRelease{false};

    // Reports a state as the library would, on the calling thread.
    void Report(int value);

    PLAVISTA_PLAYER_OVERRIDES

private:
    void Record(const std::string& call);
    mutable std::mutex lock_;
    std::vector<std::string> calls_;
    QX_PLAYER_StateCallBackFn callback_ = nullptr;
    void* user_ = nullptr;
    bool released_ = false;
};

}  // namespace plavista
