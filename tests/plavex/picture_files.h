// Known pictures for the snapshot file tests, and the oracles that read the
// files back (libjpeg-turbo's djpeg, ImageMagick's convert).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qxtest {

struct YuvPicture {
    int width, height, yStride, uvStride;
    std::vector<uint8_t> y, u, v;
    uint8_t Y(int x, int r) const { return y[r * yStride + x]; }
    uint8_t U(int x, int r) const { return u[(r / 2) * uvStride + x / 2]; }
    uint8_t V(int x, int r) const { return v[(r / 2) * uvStride + x / 2]; }
};

// Smooth waves in all three planes; strides larger than the rows.
YuvPicture WavePicture(int width, int height);
YuvPicture FlatPicture(int width, int height, uint8_t y, uint8_t u, uint8_t v);

// Runs a shell command (its standard error kept in a file of scratch).
struct CommandResult {
    int status;
    std::string out;
    std::string err;
};
CommandResult RunCommand(const std::string& scratch, const std::string& command);

void WriteFile(const std::string& path, const uint8_t* data, size_t size);
std::vector<uint8_t> ReadFile(const std::string& path);

// A binary PPM (P6) or PGM (P5): width, height and the samples.
struct Pnm {
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> samples;
};
bool ParsePnm(const std::vector<uint8_t>& file, Pnm* out);

// The player's BT.601 limited-range conversion as its formulas read: high
// halves of signed products, 16-bit saturated sums, results clamped.
struct Rgb {
    int r, g, b;
};
Rgb PlayerRgb(int y, int u, int v);

double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

}  // namespace qxtest
