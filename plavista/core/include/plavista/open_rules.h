// The texts and numbers the player window derives from a file name, the
// file's attributes and its sliders.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plavista {

// Longest path the window keeps (the system's path limit, terminator
// excluded).
constexpr size_t kMaxPath = 259;

// The text after the last "." of a path (empty without one).
std::string_view Extension(std::string_view path);
// Raw H.264 streams: extension "H264", "h264" or "264", exactly.
bool IsRawStream(std::string_view path);
// The file's name without its folder, up to its first ".".
std::string NameToFirstDot(std::string_view path);
// folder + "\" + file, or nothing when the result would not fit kMaxPath.
std::optional<std::string> JoinPath(std::string_view folder, std::string_view file);
// The watermark log of a file: "<folder>\<name>_watermark.txt".
std::optional<std::string> WatermarkLogPath(std::string_view folder, std::string_view mediaPath);

std::string LeftTimeText(bool raw);
// Raw streams: the length in KB (the seconds field holds the byte count);
// others hh:mm:ss.
std::string RightTimeText(bool raw, int hours, int minutes, int seconds);
// " ", "2X", "4X", "8X" for speed levels 0..3.
const char* SpeedText(int level);

// Slider position 0..100 to a channel volume 0..65535 and back.
int VolumeFromSlider(int position);
int SliderFromVolume(int left, int right);

// "CaptureAt_%y_%m_%d_%H_%M_%S.jpg" of a local time.
std::string CaptureFileName(int year, int month, int day, int hour, int minute, int second);

}  // namespace plavista
