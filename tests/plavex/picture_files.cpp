/*
 * Supplies the test suite with known YUV pictures, file and shell-command helpers, a binary PNM
 * reader and a model of the player's colour conversion. Blank lays out padded planes that
 * WavePicture fills with smooth waves and FlatPicture with constants. PlayerRgb repeats the
 * fixed-point formulas sample by sample with the Hi, S16 and U8 helpers, and Psnr scores two
 * equal-sized byte buffers.
 */
#include "picture_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace qxtest {

namespace {
uint8_t Wave(double v) {
    // Clamps to 0..255, then rounds half away from zero: 127.5 gives 128, and 300 gives 255.
    return static_cast<uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, v))));
}
YuvPicture Blank(int width, int height) {
    YuvPicture p;
    p.width = width;
    p.height = height;
    // Strides are larger than the rows (9 extra for Y, 5 for chroma), so code that ignores the
    // stride shows up. Width 15 gives strides of 24 and 13.
    p.yStride = width + 9;
    p.uvStride = (width + 1) / 2 + 5;
    p.y.assign(static_cast<size_t>(p.yStride) * height, 0);
    p.u.assign(static_cast<size_t>(p.uvStride) * ((height + 1) / 2), 0);
    p.v = p.u;
    return p;
}
}  // namespace

YuvPicture WavePicture(int width, int height) {
    YuvPicture p = Blank(width, height);
    for (int r = 0; r < height; ++r) {
        for (int x = 0; x < width; ++x) {
            // Writes only the first width bytes of each row, so the padding stays zero.
            // FlatPicture fills the padding too.
            p.y[r * p.yStride + x] = Wave(128 + 90 * std::sin(x / 23.0) * std::cos(r / 17.0));
        }
    }
    for (int r = 0; r < (height + 1) / 2; ++r) {
        for (int x = 0; x < (width + 1) / 2; ++x) {
            p.u[r * p.uvStride + x] = Wave(128 + 60 * std::sin((x + r) / 40.0));
            p.v[r * p.uvStride + x] = Wave(128 + 60 * std::cos(x / 31.0 - r / 19.0));
        }
    }
    return p;
}

YuvPicture FlatPicture(int width, int height, uint8_t y, uint8_t u, uint8_t v) {
    YuvPicture p = Blank(width, height);
    std::fill(p.y.begin(), p.y.end(), y);
    std::fill(p.u.begin(), p.u.end(), u);
    std::fill(p.v.begin(), p.v.end(), v);
    return p;
}

CommandResult RunCommand(const std::string& scratch, const std::string& command) {
    const std::string errPath = scratch + "/stderr.txt";
    CommandResult result{-1, {}, {}};
    // The command goes to the shell unchanged. Standard error is redirected into a file in
    // scratch, and standard output is read through the pipe.
    FILE* pipe = popen((command + " 2>" + errPath).c_str(), "r");
    // If the pipe cannot be opened, the result has status -1 and empty out and err.
    if (pipe == nullptr) return result;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) result.out.append(buffer, n);
    // pclose's termination status is stored as returned, without decoding.
    result.status = pclose(pipe);
    // The error file is read only after the command has finished.
    const std::vector<uint8_t> err = ReadFile(errPath);
    result.err.assign(err.begin(), err.end());
    return result;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    // Uses a temporary stream; if the open fails, nothing is written and nothing is reported.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), size);
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // An unopenable file gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool ParsePnm(const std::vector<uint8_t>& file, Pnm* out) {
    // The header is parsed from the first 64 bytes at most.
    std::string text(file.begin(), file.begin() + std::min<size_t>(file.size(), 64));
    std::istringstream header(text);
    std::string magic;
    int maxValue = 0;
    header >> magic >> out->width >> out->height >> maxValue;
    if ((magic != "P5" && magic != "P6") || maxValue != 255) return false;
    out->channels = magic == "P6" ? 3 : 1;
    // Skips the single whitespace byte after the maximum value. For "P5\n4 2\n255\n" tellg is 10
    // and the samples start at 11.
    const size_t start = static_cast<size_t>(header.tellg()) + 1;
    const size_t bytes = static_cast<size_t>(out->width) * out->height * out->channels;
    // Bytes beyond the expected sample count are ignored.
    if (file.size() < start + bytes) return false;
    out->samples.assign(file.begin() + start, file.begin() + start + bytes);
    return true;
}

namespace {
// The 64-bit product avoids overflow, and the shift keeps the high half: Hi(1000, 32768) is 500.
int Hi(int x, int c) {
    return static_cast<int>((static_cast<long long>(x) * c) >> 16);
}
int S16(int v) {
    return std::min(32767, std::max(-32768, v));
}
int U8(int v) {
    return std::min(255, std::max(0, v));
}
}  // namespace

Rgb PlayerRgb(int Y, int U, int V) {
    // Luma below 16 is clamped to 0, and all terms are scaled by 8 first. White, Y 235 with U and
    // V 128: Hi(1752, 9576) is 255 and chroma adds 0, giving 255,255,255.
    const int y = Hi(std::max(Y - 16, 0) * 8, 9576), u = (U - 128) * 8, v = (V - 128) * 8;
    return {U8(S16(y + Hi(v, 13123))), U8(S16(y + S16(Hi(u, -3218) + Hi(v, -6686)))),
            U8(S16(y + Hi(u, 16591)))};
}

// A size mismatch or empty input gives 0. Identical buffers give 99 instead of an infinite value.
double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) return 0;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double d = static_cast<double>(a[i]) - b[i];
        sum += d * d;
    }
    if (sum == 0) return 99;
    // 10*log10(255² / mean squared error).
    return 10 * std::log10(255.0 * 255.0 * a.size() / sum);
}

}  // namespace qxtest
