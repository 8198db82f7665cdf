// Quantisation tables and quantiser multipliers of one quality.
#include <algorithm>
#include <cmath>

#include "jpeg_encoder.h"
#include "jpeg_tables.h"

namespace qxjpeg {
namespace {

// Scale factors of the AAN transform's outputs.
const double kAanScale[8] = {1.0, 1.387039845, 1.306562965, 1.175875602,
                             1.0, 0.785694958, 0.541196100, 0.275899379};

void Fill(const uint8_t* base, uint32_t scale, uint8_t* zigzag, uint32_t* multiplier) {
    for (int i = 0; i < 64; ++i) {
        // Base entry times scale divided by 128, rounded and clamped to 1..255. Quality 50 gives
        // scale 128, so base 16 gives (2048 + 64) >> 7 = 16.
        const uint32_t q = std::clamp<uint32_t>((base[i] * scale + 64) >> 7, 1, 255);
        zigzag[kZigzagOfNatural[i]] = static_cast<uint8_t>(q);
        // 1024 divided by the step and by both AAN factors of the entry's row and column, so one
        // multiply both quantises and undoes the transform's scaling.
        const double m = 1024.0 / (q * kAanScale[i / 8] * kAanScale[i % 8]);
        multiplier[i] = static_cast<uint32_t>(std::lround(m));
    }
}

}  // namespace

void JpegSetQuality(int32_t quality, JpegTables* tables) {
    const uint32_t scale = QualityScale(std::clamp(quality, 1, 100));
    Fill(jpegstd::kLumaQuant, scale, tables->lumaZigzag, tables->lumaMultiplier);
    Fill(jpegstd::kChromaQuant, scale, tables->chromaZigzag, tables->chromaMultiplier);
}

}  // namespace qxjpeg
