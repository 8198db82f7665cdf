/*
 * Splits a 32-bit pixel buffer into one-pixel-high rectangles, one per horizontal run of
 * non-transparent pixels, scanning rows bottom to top. Example: row 2 reading T X X T X with T
 * transparent gives {1,2,3,3} and {4,2,5,3}. Null pixels, an empty size or a stride below the
 * width give no runs.
 */
#include "widgets/mask_runs.h"

#include <cstddef>

namespace widgets {

std::vector<MaskRect> MaskRuns(const uint32_t* pixels, int width, int height, int stride,
                               uint32_t transparent) {
    std::vector<MaskRect> runs;
    if (pixels == nullptr || width <= 0 || height <= 0 || stride < width) return runs;
    for (int y = height - 1; y >= 0; --y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
        int x = 0;
        while (x < width) {
            while (x < width && row[x] == transparent) ++x;
            if (x == width) break;
            const int start = x;
            while (x < width && row[x] != transparent) ++x;
            runs.push_back(MaskRect{start, y, x, y + 1});
        }
    }
    return runs;
}

}  // namespace widgets
