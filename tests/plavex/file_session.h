// A file played through the public interface: the states the state callback
// reports and the pictures of the decoded-frame callback.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "qx_player.h"

namespace qxtest {

class FileSession {
public:
    FileSession();
    ~FileSession();
    QX_PLAYER_Handle Handle() const { return h_; }
    // Waits (bounded) until `value` was reported `times` times.
    bool WaitState(int value, int times, int timeoutMs);
    std::vector<int> States();
    int Pictures();
    // The planes (Y, U, V) of the last picture decoded.
    std::vector<uint8_t> LastPicture();

private:
    static int QX_STDCALL OnState(QX_PLAYER_Handle, int type, int value, void* user);
    static int QX_STDCALL OnFrame(QX_PLAYER_Handle, QX_PLAYER_FrameInfo* f, void* user, int);

    QX_PLAYER_Handle h_ = nullptr;
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<int> states_;
    int pictures_ = 0;
    std::vector<uint8_t> last_;
};

// Records the live stream (baseline, 40 pictures) through the public
// interface into path in the given format (4 AVI, 5 raw H.264).
void RecordLiveStream(const std::string& stream, const std::string& path, int format);

// A stream or container the build made for the player's tests.
std::string PlayerFixture(const std::string& name);

}  // namespace qxtest
