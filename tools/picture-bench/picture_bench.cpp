// Milliseconds per picture of each pixel converter (portable and SSE2 sets)
// and of the JPEG encoder, at the sizes the cameras deliver.
//
//   picture-bench [ROUNDS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "jpeg_encoder.h"
#include "pixel_convert.h"
#include "platform/cpu_level.h"

namespace {

// A synthetic I420 frame with a fixed pattern, so every round converts the same data; each chroma
// plane holds w*h/4 bytes, 518400 at 1920x1080.
struct Picture {
    int w, h;
    std::vector<uint8_t> y, u, v;
    Picture(int width, int height)
        : w(width), h(height), y(width * height), u(width * height / 4), v(width * height / 4) {
        // Luma is i*7 plus the row index, wrapped to a byte: column 1 of row 1 (i = 1921) gives
        // 13448 mod 256 = 136.
        for (size_t i = 0; i < y.size(); ++i) y[i] = static_cast<uint8_t>(i * 7 + i / width);
        for (size_t i = 0; i < u.size(); ++i) {
            u[i] = static_cast<uint8_t>(i * 3);
            v[i] = static_cast<uint8_t>(255 - i);
        }
    }
    // Chroma stride is half the luma width.
    plavex::PlanarPicture Planes() const { return {y.data(), w, u.data(), v.data(), w / 2}; }
};

// Mean wall-clock milliseconds per call over all rounds, read from a monotonic clock.
template <typename Fn>
double MsPerRound(int rounds, Fn fn) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) fn();
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    return spent.count() / rounds;
}

}  // namespace

int main(int argc, char** argv) {
    // 20 rounds unless the first argument gives a count.
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    const struct {
        const char* name;
        // A pointer to member picks the same converter from both sets, so one table drives both
        // columns.
        plavex::ConvertFn plavex::ConverterSet::*member;
        int bytesPerPixel;
    } converters[] = {{"I420ToYuy2", &plavex::ConverterSet::i420ToYuy2, 2},
                      {"I420ToUyvy", &plavex::ConverterSet::i420ToUyvy, 2},
                      {"I420ToRgb32", &plavex::ConverterSet::i420ToRgb32, 4},
                      {"I420ToRgb24", &plavex::ConverterSet::i420ToRgb24, 3},
                      {"I420ToRgb565", &plavex::ConverterSet::i420ToRgb565, 2}};
    const Picture hd(1920, 1080);
    std::vector<uint8_t> surface(1920 * 1080 * 4);
    plavex::ConverterSet portableSet{}, simdSet{};
    // The portable column uses the set filled for kLevelCmov, the other the set for the level the
    // processor reports.
    plavex::FillConverterSet(&portableSet, plat::kLevelCmov);
    plavex::FillConverterSet(&simdSet, plat::ProcessorLevel());
    std::printf("converter       portable ms  simd ms   (1920x1080)\n");
    for (const auto& c : converters) {
        // Row stride is width times bytes per pixel; the surface is sized for 4, the largest in
        // the table.
        const plavex::PixelTarget out{surface.data(), hd.w, hd.h, hd.w * c.bytesPerPixel};
        const double portable =
            MsPerRound(rounds, [&] { (portableSet.*c.member)(hd.Planes(), out); });
        const double simd = MsPerRound(rounds, [&] { (simdSet.*c.member)(hd.Planes(), out); });
        std::printf("%-15s %10.2f %8.2f\n", c.name, portable, simd);
    }
    for (const auto& size : {std::pair{1920, 1080}, {2592, 1944}}) {
        const Picture p(size.first, size.second);
        // Output capacity of two bytes per pixel; length receives the size the last round
        // produced.
        std::vector<uint8_t> file(p.w * p.h * 2);
        int32_t length = 0;
        const double ms = MsPerRound(rounds, [&] {
            qxjpeg::JpegEncodePicture({p.y.data(), p.w, p.u.data(), p.v.data(), p.w / 2, p.w, p.h},
                                      {file.data(), static_cast<int32_t>(file.size()), &length},
                                      80);
        });
        std::printf("JPEG %dx%d q80: %.2f ms, %d bytes\n", p.w, p.h, ms, length);
    }
    return 0;
}
