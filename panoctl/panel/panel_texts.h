// The live panel's texts and checks that need no window: stream URLs of the
// channels, file names of recordings and snapshots, the rate label, the
// record dialog's path checks and the snapshot picture's header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

namespace panoctl {

// The channel URL buffer the streaming library is handed (terminator
// included); longer URLs are refused, never cut.
constexpr size_t kUrlBufferSize = 260;
constexpr const char* kCameraPassword = "k31860";

// The page's address with ":" and a port added when it names none after the
// scheme (port 80 when port is not positive).
std::string BaseUrl(const std::string& url, int32_t port);
// The URL of one camera channel path ("1", "11", ...).
std::string ChannelUrl(const std::string& base, const std::string& path);
// The channel path slot asks for when every slot is set: "11", "21", ...
std::string SlotPath(int32_t slot);
bool UrlFits(const std::string& url);

// Local-time names: "RecordAt_%y_%m_%d_%H_%M_%S.avi" and
// "%d_%02d_%02d_%02d_%02d_%02d_%03d.jpg".
std::string RecordFileName(const std::tm& local);
std::string SnapshotFileName(const std::tm& local, int32_t milliseconds);
// "%dkbps, %dfps".
std::string RateLabel(int32_t kbps, int32_t fps);
// Status texts fit the status bar's 31 characters.
bool StatusTextFits(const char* text);

// The record dialog's verdict on a chosen path: empty when it is good, else
// the message the user is shown. folderExists answers for the folder part.
std::string RecordPathProblem(const std::string& path,
                              const std::function<bool(const std::string&)>& folderExists);
// Told when a slot's recording stopped, or would not start, because its
// disk is down to the recorder's free-space floor.
std::string RecordDiskLowNotice(int32_t slot);
// The folder of a path: everything up to and including its last '\'.
std::string FolderOf(const std::string& path);

// A snapshot as the streaming library delivers it: a whole BMP file of
// 24-bit bottom-up pixels. Valid only when every offset and size in its
// headers lies inside the bytes given.
struct SnapshotPicture {
    int32_t width = 0;
    int32_t height = 0;  // rows, bottom-up
    size_t infoOffset = 14;
    size_t pixelOffset = 0;
    size_t stride = 0;
};
// The largest picture the player delivers, 2592 x 1952, as a whole file:
// its 54 header bytes and its pixels (15,178,806 bytes, the player's own
// floor for a BMP snapshot's buffer).
constexpr size_t kSnapshotBufferSize = 54 + size_t{2592} * 1952 * 3;
bool ReadSnapshotPicture(const uint8_t* data, size_t size, SnapshotPicture* out);

}  // namespace panoctl
