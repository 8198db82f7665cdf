// Result blocks from the camera's data channel: any bytes give items inside
// the grids, with no read past the block.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "detect/detection_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // A copy of exactly the block's size, so that the sanitizer sees any
    // read beyond it.
    const std::vector<uint8_t> block(data + 1, data + size);
    if (data[0] & 1) {
        for (const panoctl::FaceBox& f : panoctl::ParseFaces(block.data(), block.size())) {
            if (!f.valid) continue;
            if (f.left < 0 || f.right >= panoctl::kFaceGridWidth || f.top < 0 ||
                f.bottom >= panoctl::kFaceGridHeight || f.right <= f.left || f.bottom <= f.top)
                std::abort();
        }
        panoctl::BuildFaceItems(panoctl::ParseFaces(block.data(), block.size()));
    } else {
        const auto targets = panoctl::ParseTargets(block.data(), block.size());
        for (const panoctl::TargetRecord& t : targets)
            if (t.pointCount < 0 || t.pointCount > panoctl::kMaxTargetPoints) std::abort();
        panoctl::BuildTargetItems(targets);
    }
    return 0;
}
