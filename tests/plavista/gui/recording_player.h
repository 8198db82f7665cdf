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

    int Initialize(QX_PLAYER_Handle* handle) override;
    int Uninitialize(QX_PLAYER_Handle h) override;
    int SetStateCallBack(QX_PLAYER_Handle h, QX_PLAYER_StateCallBackFn fn, void* user) override;
    int GetVolume(QX_PLAYER_Handle h, int kind, int* left, int* right) override;
    int SetVolume(QX_PLAYER_Handle h, int kind, int left, int right) override;
    int SetMute(QX_PLAYER_Handle h, int kind, int mute) override;
    int SetWatermarkKey(QX_PLAYER_Handle h, int enable, const char* key) override;
    int EnableWatermarkOSD(QX_PLAYER_Handle h, int enable) override;
    int EnableWatermarkLOG(QX_PLAYER_Handle h, int enable, const char* path) override;
    int GetMediaAttr(QX_PLAYER_Handle h, int kind, void* attr) override;
    int SetMediaAttr(QX_PLAYER_Handle h, int kind, const void* attr) override;
    int SetDrawWnd(QX_PLAYER_Handle h, HWND window) override;
    int OpenFile(QX_PLAYER_Handle h, const char* path) override;
    int CloseFile(QX_PLAYER_Handle h) override;
    int GetFileAttr(QX_PLAYER_Handle h, QX_PLAYER_FileAttr* out) override;
    int Play(QX_PLAYER_Handle h) override;
    int Stop(QX_PLAYER_Handle h) override;
    int Pause(QX_PLAYER_Handle h) override;
    int OneByOne(QX_PLAYER_Handle h) override;
    int Fast(QX_PLAYER_Handle h) override;
    int Slow(QX_PLAYER_Handle h) override;
    int SetPlayPos(QX_PLAYER_Handle h, int percent) override;
    int GetPlayPos(QX_PLAYER_Handle h, int* percent) override;
    int SnapBMP(QX_PLAYER_Handle h, uint8_t* buffer, int* size) override;
    int GetState(QX_PLAYER_Handle h, int type, int* value) override;

private:
    void Record(const std::string& call);
    mutable std::mutex lock_;
    std::vector<std::string> calls_;
    QX_PLAYER_StateCallBackFn callback_ = nullptr;
    void* user_ = nullptr;
    bool released_ = false;
};

}  // namespace plavista
