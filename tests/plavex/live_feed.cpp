/*
 * Drives a player handle the way a live client would, and records what its decoded-frame callback
 * delivers. The constructor initializes the handle, sets the video attributes and registers
 * OnFrame with the session as the user pointer. Feed pushes a stream in seeded random chunks.
 * OnFrame runs on the engine's thread: it packs and hashes each picture, appends the record under
 * lock_ and wakes WaitPictures. Pictures copies the list under the same lock. The free helpers
 * splice a unit before a chosen slice and read expected MD5 lists.
 */
#include "live_feed.h"

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>

#include "md5.h"

namespace qxtest {

LiveSession::LiveSession(const QX_PLAYER_VideoAttr& video) {
    // On a nonzero result no attributes or callback are set, and the destructor checks h_ for null
    // before it stops or uninitializes.
    if (QX_PLAYER_Initialize(&h_) != 0) return;
    QX_PLAYER_SetMediaAttr(h_, QX_PLAYER_ATTR_VIDEO, &video);
    QX_PLAYER_SetDecCallBack(h_, &LiveSession::OnFrame, this);
}

LiveSession::~LiveSession() {
    if (h_ == nullptr) return;
    QX_PLAYER_Stop(h_);
    QX_PLAYER_Uninitialize(h_);
}

int QX_STDCALL LiveSession::OnFrame(QX_PLAYER_Handle, QX_PLAYER_FrameInfo* f, void* user, int) {
    auto* self = static_cast<LiveSession*>(user);
    // The arrival time is taken before any copying or hashing, so the latencies measured from it
    // leave out this callback's own work.
    SeenPicture p{"",          f->Width, f->Height, f->Layout,
                  f->UVStride, {},       "",        std::chrono::steady_clock::now()};
    // Copies only the first w bytes of each row and drops the stride padding, so the hashes cover
    // visible samples only.
    auto rows = [&](const uint8_t* plane, int stride, int w, int h) {
        for (int r = 0; r < h; ++r)
            p.planar.insert(p.planar.end(), plane + r * stride, plane + r * stride + w);
    };
    rows(f->Y, f->YStride, f->Width, f->Height);
    // Chroma planes are half size rounded up: 176x144 gives 88x72, and a width of 15 gives 8.
    rows(f->U, f->UVStride, (f->Width + 1) / 2, (f->Height + 1) / 2);
    rows(f->V, f->UVStride, (f->Width + 1) / 2, (f->Height + 1) / 2);
    p.md5 = Md5Of(p.planar.data(), p.planar.size());
    // Y was appended first, so it is exactly the first Width*Height bytes of planar.
    p.lumaMd5 = Md5Of(p.planar.data(), size_t(f->Width) * size_t(f->Height));
    // The hook runs outside the lock and before the record is stored, so WaitPictures cannot count
    // this picture yet.
    if (self->onPicture) self->onPicture(f);
    {
        std::lock_guard<std::mutex> hold(self->lock_);
        // Only the newest record keeps its planes. Swapping with an empty vector releases the
        // older buffer's memory, which clear would keep.
        if (!self->pictures_.empty()) std::vector<uint8_t>().swap(self->pictures_.back().planar);
        self->pictures_.push_back(std::move(p));
    }
    self->changed_.notify_all();
    return 0;
}

void LiveSession::Feed(const std::vector<uint8_t>& stream, uint32_t seed, size_t maxChunk) {
    std::mt19937 rng(seed);
    uint32_t ts = 0;
    for (size_t at = 0; at < stream.size();) {
        // The chunk length is 1..maxChunk, cut to what remains; maxChunk must be nonzero. The same
        // seed always gives the same cuts.
        const size_t n = std::min(stream.size() - at, 1 + size_t(rng() % maxChunk));
        QX_PLAYER_InputVideoData(h_, stream.data() + at, int(n), ts, 0);
        at += n;
        // The timestamp advances by 40 per chunk, not per picture. The input call's result is
        // ignored.
        ts += 40;
    }
}

bool LiveSession::WaitPictures(size_t count, int timeoutMs) {
    std::unique_lock<std::mutex> hold(lock_);
    // The predicate returns true at once if enough pictures have already arrived and guards
    // against spurious wakeups. The call returns false only on timeout.
    return changed_.wait_for(hold, std::chrono::milliseconds(timeoutMs),
                             [&] { return pictures_.size() >= count; });
}

std::vector<SeenPicture> LiveSession::Pictures() {
    std::lock_guard<std::mutex> hold(lock_);
    return pictures_;
}

std::string Md5Of(const uint8_t* data, size_t size) {
    h264tool::Md5 md5;
    md5.Update(data, size);
    return md5.HexDigest();
}

std::vector<uint8_t> InsertBeforePicture(const std::vector<uint8_t>& stream, int picture,
                                         const std::vector<uint8_t>& unit) {
    int slices = 0;
    // Scans for three-byte start codes, and i + 4 < size keeps the header byte at i + 3 in range.
    // Header types 1 and 5 (low five bits) count as slices.
    for (size_t i = 0; i + 4 < stream.size(); ++i) {
        if (stream[i] != 0 || stream[i + 1] != 0 || stream[i + 2] != 1) continue;
        const int type = stream[i + 3] & 31;
        if (type != 1 && type != 5) continue;
        // Slices are counted in stream order. A negative or too large picture index matches none,
        // and the stream comes back unchanged.
        if (slices++ != picture) continue;
        // For 00 00 00 01 starting at offset 10, the match is at i = 11 and the unit goes in at
        // 10, before the leading zero.
        const size_t at = i > 0 && stream[i - 1] == 0 ? i - 1 : i;  // four-byte start code
        std::vector<uint8_t> out(stream.begin(), stream.begin() + at);
        out.insert(out.end(), unit.begin(), unit.end());
        out.insert(out.end(), stream.begin() + at, stream.end());
        return out;
    }
    return stream;
}

std::vector<std::string> ReadFrameMd5s(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> md5s;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        // Finds the last comma or space, so "0, 0, 0, 1, 38016, abc" yields "abc", and a line with
        // neither is kept whole.
        const size_t cut = line.find_last_of(", ");
        md5s.push_back(cut == std::string::npos ? line : line.substr(cut + 1));
    }
    return md5s;
}

}  // namespace qxtest
