// Runs Debian's ffmpeg as the test oracle on files in the test's scratch
// folder (native only: the Windows test programs skip what needs it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace speechtest {

bool FfmpegAvailable();
// Runs "ffmpeg -v error -y <arguments>" with the folder as working directory.
bool RunFfmpeg(const std::string& folder, const std::string& arguments);
bool WriteBytes(const std::string& path, const void* data, size_t size);
std::vector<uint8_t> ReadBytes(const std::string& path);
std::vector<int16_t> ReadSamples(const std::string& path);

}  // namespace speechtest
