/*
 * Lets the tests run ffmpeg through the shell inside the scratch folder, and move raw bytes and
 * little-endian 16-bit samples between memory and files there. On Windows builds both ffmpeg
 * functions return false without running anything.
 */
#include "ffmpeg_oracle.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace speechtest {

bool FfmpegAvailable() {
#ifdef _WIN32
    return false;
#else
    // std::system returns 0 only when the shell's command exits with status 0; all of ffmpeg's
    // output is discarded.
    return std::system("ffmpeg -version >/dev/null 2>&1") == 0;
#endif
}

bool RunFfmpeg(const std::string& folder, const std::string& arguments) {
#ifdef _WIN32
    (void)folder;
    (void)arguments;
    return false;
#else
    const std::string command = "cd '" + folder + "' && ffmpeg -nostdin -v error -y " + arguments;
    return std::system(command.c_str()) == 0;
#endif
}

bool WriteBytes(const std::string& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<int16_t> ReadSamples(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    // An odd trailing byte is dropped.
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t k = 0; k < samples.size(); ++k) {
        // Low byte first, the same order as ffmpeg's s16le output.
        samples[k] = static_cast<int16_t>(bytes[2 * k] | bytes[2 * k + 1] << 8);
    }
    return samples;
}

}  // namespace speechtest
