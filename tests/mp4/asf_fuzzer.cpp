// libFuzzer target of the ASF reader: the input becomes a file that the
// reader opens, describes, reads to the end, seeks in and reads again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "media/media_source.h"

namespace {

void Drain(MediaSourceHandle h) {
    MediaFrame frame;
    for (int n = 0; n < 5000 && AsfSource_GetFrame(h, &frame) == 0; ++n) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = mp4test::FuzzInputPath("qx_asf_fuzz");
    if (!mp4test::WriteFuzzInput(path, data, size)) return 0;
    MediaSourceHandle h = nullptr;
    AsfSource_Open(&h, path.c_str());
    if (h == nullptr) return 0;
    AsfMediaInfo info;
    AsfSource_GetMediaInfo(h, &info);
    Drain(h);
    AsfSource_Seek(h, 0, uint32_t(size) % 3000, 0, 0);
    Drain(h);
    AsfSource_Close(h);
    return 0;
}
