// libFuzzer target of the MP4 box parser: the input becomes a file that the
// library opens, describes, reads to the end on both tracks and seeks in.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "mp4/mp4ff.h"

using namespace plavex::media::mp4;

namespace {

void Drain(Mp4Handle h, std::vector<uint8_t>* buffer) {
    // Both loops stop after 2000 reads, so a reader that never reports the end still returns.
    // Video keeps going past refused and dropped samples, audio past refused ones.
    for (int n = 0; n < 2000; ++n) {
        uint32_t size = uint32_t(buffer->size()), time = 0;
        uint8_t key = 0;
        const int32_t r = Mp4ff_ReadVideoSample(h, buffer->data(), &size, &key, &time);
        if (r != kMp4Ok && r != kMp4Refused && r != kMp4Dropped) break;
    }
    for (int n = 0; n < 2000; ++n) {
        uint32_t size = uint32_t(buffer->size()), time = 0;
        const int32_t r = Mp4ff_ReadAudioSample(h, buffer->data(), &size, &time);
        if (r != kMp4Ok && r != kMp4Refused) break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Made once per process; each input overwrites the same file.
    static const std::string path = mp4test::FuzzInputPath("qx_mp4_fuzz");
    if (!mp4test::WriteFuzzInput(path, data, size)) return 0;
    Mp4Handle h = nullptr;
    if (Mp4ff_Open(path.c_str(), 0, nullptr, &h) != kMp4Ok) return 0;
    Mp4VideoInfo video;
    Mp4AudioInfo audio;
    Mp4MovieInfo movie;
    // The results are ignored; these calls only exercise the parser.
    Mp4ff_GetVideoInfo(h, &video);
    Mp4ff_GetAudioInfo(h, &audio);
    Mp4ff_GetMovieInfo(h, &movie);
    std::vector<uint8_t> buffer(4096);
    Drain(h, &buffer);
    for (int mode : {3, 0, 1, 2}) {
        // The seek target varies with the input's size. Each of the four modes is tried, and each
        // is followed by a full drain.
        uint32_t ms = uint32_t(size) * 37u;
        Mp4ff_Seek(h, &ms, mode);
        Drain(h, &buffer);
    }
    Mp4ff_Close(h);
    return 0;
}
