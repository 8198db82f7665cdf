/*
 * Builds the panel's strings without touching a window: stream URLs, time-stamped file names, the
 * rate label, record-path verdicts and the header read for snapshots. Each function stands alone
 * and keeps no state.
 */
#include "panel/panel_texts.h"

#include <cstdio>
#include <cstring>

#include "bmp_file.h"

namespace panoctl {
namespace {

std::string TimeText(const std::tm& t, const char* format) {
    char text[64] = {};
    std::strftime(text, sizeof text, format, &t);
    return text;
}

}  // namespace

std::string BaseUrl(const std::string& url, int32_t port) {
    std::string base = url;
    if (base.size() <= 7 || base.find(':', 7) == std::string::npos) {
        base += ':';
        base += std::to_string(port > 0 ? port : 80);
    }
    return base;
}

std::string ChannelUrl(const std::string& base, const std::string& path) {
    return base + "/" + path + "?trans=tcp&username=ejrih&password=" + kCameraPassword;
}

// Slots count from 0 and channel paths from 1, so slot 0 gives "11" and slot 2 gives "31".
std::string SlotPath(int32_t slot) {
    return std::to_string(slot + 1) + "1";
}

bool UrlFits(const std::string& url) {
    // At most 259 characters, leaving room for the terminator.
    return url.size() < kUrlBufferSize;
}

std::string RecordFileName(const std::tm& local) {
    return TimeText(local, "RecordAt_%y_%m_%d_%H_%M_%S.avi");
}

std::string SnapshotFileName(const std::tm& t, int32_t milliseconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%d_%02d_%02d_%02d_%02d_%02d_%03d.jpg", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, milliseconds);
    return text;
}

std::string RateLabel(int32_t kbps, int32_t fps) {
    char text[48];
    std::snprintf(text, sizeof text, "%dkbps, %dfps", kbps, fps);
    return text;
}

bool StatusTextFits(const char* text) {
    // A null text counts as fitting.
    return text == nullptr || std::strlen(text) <= 31;
}

std::string RecordDiskLowNotice(int32_t slot) {
    return "Channel " + std::to_string(slot + 1) +
           " records no more: its disk is nearly full. Whatever it recorded until now is kept.";
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Checks run in this order: an extension other than lower-case "avi", a name that is only ".avi",
// no folder or a backslash at the string's start, and then a folder that does not exist.
std::string RecordPathProblem(const std::string& path,
                              const std::function<bool(const std::string&)>& folderExists) {
    const size_t slash = path.find_last_of('\\');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    if (extension != "avi") return "error extended name of file!";
    if (dot == 0) return "error name of file!";
    if (slash == std::string::npos || slash == 0) return "error path of file!";
    if (!folderExists(path.substr(0, slash))) return "Path not exists!";
    return std::string();
}

bool ReadSnapshotPicture(const uint8_t* data, size_t size, SnapshotPicture* out) {
    qxbmp::BmpPicture picture;
    // Sizes above the buffer are refused so that SetImage's copy fits; infoOffset keeps its
    // default of 14, the size of the BMP file header.
    if (out == nullptr || size > kSnapshotBufferSize ||
        !qxbmp::ReadBmpPicture(data, size, &picture))
        return false;
    out->width = picture.width;
    out->height = picture.height;
    out->pixelOffset = picture.pixelOffset;
    out->stride = picture.stride;
    return true;
}

}  // namespace panoctl
