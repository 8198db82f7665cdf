// The small tables' slot checks and their registry.
#include "table_checks.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "check_inputs.h"
#include "deinterlace_line.h"
#include "mjpeg_context.h"
#include "pixel_convert.h"
#include "platform/cpu_level.h"

namespace h264check {

namespace {

// Both fillings of each small table: [0] portable, [1] the processor's.
struct Tables {
    plavex::DeinterlaceKernels deinterlacer[2];
    plavex::ConverterSet converters[2];
    mjpeg::MjpegKernels mjpeg[2];
};

// Whether both fillings hold one function in a slot.
template <typename Fn>
bool Same(Fn portable, Fn simd) {
    return portable == simd;
}

// One interpolated line from four history fields, with a margin each side
// for the sample the SIMD member reads beyond the line's ends.
constexpr int32_t kLineWidth = 70, kMargin = 16, kRowBytes = kLineWidth + 2 * kMargin;
struct DeinterlaceState {
    uint8_t rows[8][kRowBytes];  // line and line below of fields h0..h3
    uint8_t motion[kRowBytes];
    uint8_t out[kRowBytes];
};

void FillDeinterlace(std::mt19937& rng, uint8_t* p, bool extreme) {
    auto* s = reinterpret_cast<DeinterlaceState*>(p);
    // Smooth fields, alike from one to the next, reach the still branch.
    Samples(rng, s->rows[0], sizeof s->rows, extreme);
    for (uint8_t& m : s->motion) m = uint8_t(Pick(rng, 4));
    Bytes(rng, s->out, sizeof s->out, false);
}

void CheckDeinterlacerLine(CheckContext& c, const Tables& t) {
    const auto& k = t.deinterlacer;
    ComparePairOf(c, "deinterlacer.line", Same(k[0].line, k[1].line), sizeof(DeinterlaceState),
                  FillDeinterlace, [&k](bool simd, uint8_t* p) {
                      auto* s = reinterpret_cast<DeinterlaceState*>(p);
                      plavex::DeinterlaceLine a{};
                      for (int f = 0; f < 4; ++f) {
                          a.line[f] = s->rows[2 * f] + kMargin;
                          a.below[f] = s->rows[2 * f + 1] + kMargin;
                      }
                      a.motion = s->motion + kMargin;
                      a.out = s->out + kMargin;
                      a.width = kLineWidth;
                      k[simd].line(a);
                      // The line's two end samples come from the first
                      // field, as the deinterlacer writes them.
                      std::memcpy(a.out, a.line[1], 2);
                      std::memcpy(a.out + kLineWidth - 2, a.line[1] + kLineWidth - 2, 2);
                  });
}

// A picture whose rows end in a part step (SIMD steps are 16 pixels), the
// destination rows filled with noise so that a stray write shows.
constexpr int32_t kWidth = 125, kHeight = 4, kYStride = 128, kUvStride = 64, kPitch = 512;
struct PictureState {
    uint8_t y[kHeight * kYStride];
    uint8_t u[kHeight * kUvStride];
    uint8_t v[kHeight * kUvStride];
    uint8_t dst[kHeight * kPitch];
};

void FillPicture(std::mt19937& rng, uint8_t* p, bool extreme) {
    Bytes(rng, p, sizeof(PictureState) - kHeight * kPitch, extreme);
    Bytes(rng, p + offsetof(PictureState, dst), kHeight * kPitch, false);
}

using ConverterMember = plavex::ConvertFn plavex::ConverterSet::*;

void CheckConverter(CheckContext& c, const Tables& t, const char* name, ConverterMember member) {
    const auto& k = t.converters;
    ComparePairOf(c, std::string("converters.") + name, Same(k[0].*member, k[1].*member),
                  sizeof(PictureState), FillPicture, [&k, member](bool simd, uint8_t* p) {
                      auto* s = reinterpret_cast<PictureState*>(p);
                      (k[simd].*member)({s->y, kYStride, s->u, s->v, kUvStride},
                                        {s->dst, kWidth, kHeight, kPitch});
                  });
}

void CheckConverters(CheckContext& c, const Tables& t) {
#define QX_CHECK_CONVERTER(name, format, planar422) \
    CheckConverter(c, t, #name, &plavex::ConverterSet::name);
    QX_PIXEL_CONVERTERS(QX_CHECK_CONVERTER)
#undef QX_CHECK_CONVERTER
}

// One 8x8 block's coefficients into samples at a pitch wider than the block.
constexpr int32_t kIdctPitch = 12;
struct IdctState {
    int16_t coefficients[64];
    uint8_t samples[8 * kIdctPitch];
};

void FillIdct(std::mt19937& rng, uint8_t* p, bool extreme) {
    auto* s = reinterpret_cast<IdctState*>(p);
    // Dequantised coefficients of real pictures stay far inside the range
    // beyond which the SIMD member hands a block to the portable one.
    Words(rng, s->coefficients, 64, 400, extreme);
    Bytes(rng, s->samples, sizeof s->samples, false);
}

void CheckMjpegIdct(CheckContext& c, const Tables& t) {
    const auto& k = t.mjpeg;
    ComparePairOf(c, "mjpeg.idct", Same(k[0].idct, k[1].idct), sizeof(IdctState), FillIdct,
                  [&k](bool simd, uint8_t* p) {
                      auto* s = reinterpret_cast<IdctState*>(p);
                      k[simd].idct(s->coefficients, s->samples, kIdctPitch);
                  });
}

struct TableCheck {
    const char* family;
    void (*run)(CheckContext& c, const Tables& t);
    std::vector<std::string> slots;  // the table's slots, as the check names them
};

const std::vector<TableCheck>& TableChecks() {
    static const std::vector<TableCheck> checks = {
        {"deinterlacer", CheckDeinterlacerLine, {"deinterlacer.line"}},
        {"converters",
         CheckConverters,
         {
#define QX_CONVERTER_SLOT(name, format, planar422) "converters." #name,
             QX_PIXEL_CONVERTERS(QX_CONVERTER_SLOT)
#undef QX_CONVERTER_SLOT
         }},
        {"mjpeg", CheckMjpegIdct, {"mjpeg.idct"}},
    };
    return checks;
}

}  // namespace

void RunTableChecks(CheckContext& c, const std::string& family, int32_t level) {
    Tables t;
    for (int set = 0; set < 2; ++set) {
        const int32_t tier = set ? level : plat::kLevelCmov;
        plavex::FillDeinterlaceKernels(&t.deinterlacer[set], tier);
        plavex::FillConverterSet(&t.converters[set], tier);
        mjpeg::FillMjpegKernels(&t.mjpeg[set], tier);
    }
    for (const TableCheck& check : TableChecks()) {
        if (!family.empty() && family != check.family) continue;
        check.run(c, t);
        for (const std::string& slot : check.slots)
            if (std::find(c.compared.begin(), c.compared.end(), slot) == c.compared.end())
                c.failures.push_back(slot + ": slot without a check");
    }
}

}  // namespace h264check
