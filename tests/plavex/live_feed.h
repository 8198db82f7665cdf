// A live player fed through the public interface as a streaming client feeds
// it: the stream in random chunks, the decoded-frame callback's pictures
// kept as MD5s (and the last one's planes) for comparison with ffmpeg.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "qx_player.h"

namespace qxtest {

struct SeenPicture {
    std::string md5;  // of the Width x Height Y plane, then U and V
    int width, height, layout, uvStride;
    // The same bytes, kept for the last picture only: sixteen channels of
    // full-HD copies would not fit a 32-bit test process.
    std::vector<uint8_t> planar;
    std::string lumaMd5;                         // of the Y plane alone
    std::chrono::steady_clock::time_point at{};  // when the callback came
};

class LiveSession {
public:
    explicit LiveSession(const QX_PLAYER_VideoAttr& video);
    ~LiveSession();
    QX_PLAYER_Handle Handle() const { return h_; }
    // Feeds the whole stream in chunks of 1..maxChunk bytes (fixed seed).
    void Feed(const std::vector<uint8_t>& stream, uint32_t seed, size_t maxChunk);
    // Waits (bounded) until `count` pictures came through the callback.
    bool WaitPictures(size_t count, int timeoutMs);
    std::vector<SeenPicture> Pictures();
    // Runs inside the callback for every picture, on the engine's thread.
    std::function<void(QX_PLAYER_FrameInfo*)> onPicture;

private:
    static int QX_STDCALL OnFrame(QX_PLAYER_Handle, QX_PLAYER_FrameInfo* f, void* user, int);

    QX_PLAYER_Handle h_ = nullptr;
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<SeenPicture> pictures_;
};

std::string Md5Of(const uint8_t* data, size_t size);

// The stream with `unit` (an Annex-B NAL unit, start code included) put
// before the slice of picture `picture` (0-based; one slice per picture).
std::vector<uint8_t> InsertBeforePicture(const std::vector<uint8_t>& stream, int picture,
                                         const std::vector<uint8_t>& unit);

// MD5s, one per picture: the last field of each line (ffmpeg's -f framemd5
// output, or one MD5 a line).
std::vector<std::string> ReadFrameMd5s(const std::string& path);

}  // namespace qxtest
