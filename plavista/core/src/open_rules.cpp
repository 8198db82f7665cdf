/*
 * Derives names, paths and display texts from strings and numbers without touching the file
 * system. Joined paths use a backslash and are refused rather than cut when they exceed kMaxPath.
 */
#include "plavista/open_rules.h"

#include <cstdio>

namespace plavista {

std::string_view Extension(std::string_view path) {
    const size_t dot = path.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
}

bool IsRawStream(std::string_view path) {
    const std::string_view ext = Extension(path);
    // The comparison is exact and case-sensitive, so "cam.h264" and "cam.264" match but "cam.H264
    // " or "cam.HEVC" do not.
    return ext == "H264" || ext == "h264" || ext == "264";
}

std::string NameToFirstDot(std::string_view path) {
    const size_t slash = path.find_last_of("\\/");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // "C:\v\cam.1.mp4" gives "cam". A name without a dot is returned whole.
    return std::string(name.substr(0, name.find('.')));
}

std::optional<std::string> JoinPath(std::string_view folder, std::string_view file) {
    std::string path;
    path.reserve(folder.size() + 1 + file.size());
    path.append(folder).append("\\").append(file);
    // A path of exactly 259 characters is still accepted.
    if (path.size() > kMaxPath) return std::nullopt;
    return path;
}

std::optional<std::string> WatermarkLogPath(std::string_view folder, std::string_view mediaPath) {
    return JoinPath(folder, NameToFirstDot(mediaPath) + "_watermark.txt");
}

std::string LeftTimeText(bool raw) {
    return raw ? "KBytes: 0 " : "00:00:00";
}

std::string RightTimeText(bool raw, int hours, int minutes, int seconds) {
    char text[64];
    // The division truncates: 5000 bytes show as "4".
    if (raw)
        std::snprintf(text, sizeof text, "%d", seconds / 1024);
    else
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, minutes, seconds);
    return text;
}

const char* SpeedText(int level) {
    static const char* const kTexts[] = {" ", "2X", "4X", "8X"};
    return level >= 0 && level <= 3 ? kTexts[level] : " ";
}

int VolumeFromSlider(int position) {
    // Example: position 50 gives 3276750 / 100 = 32767. The product stays below 6553500, well
    // inside int.
    return position * 65535 / 100;
}

int SliderFromVolume(int left, int right) {
    // Each channel is scaled and truncated before averaging. 32767 on both sides gives 3276700 /
    // 65535 = 49, so slider 50 reads back as 49.
    return (left * 100 / 65535 + right * 100 / 65535) / 2;
}

std::string CaptureFileName(int year, int month, int day, int hour, int minute, int second) {
    char name[64];
    // Only the last two digits of a four-digit year are used.
    std::snprintf(name, sizeof name, "CaptureAt_%02d_%02d_%02d_%02d_%02d_%02d.jpg", year % 100,
                  month, day, hour, minute, second);
    return name;
}

}  // namespace plavista
