// h264dec: decodes an Annex-B file into cropped planar 4:2:0 pictures, or
// prints one MD5 per picture.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "h264dec.h"
#include "picture_io.h"

namespace {

const char kUsage[] =
    "usage: h264dec [--kernels portable|simd] [--workers 0|1] [--md5] INPUT.264 [OUTPUT.yuv]\n"
    "  Decodes an H.264 Annex-B stream and writes every output picture, cropped, as\n"
    "  planar 4:2:0 in output order to OUTPUT (standard output when absent).\n"
    "  --md5              print one lower-case hexadecimal MD5 per picture instead\n"
    "  --kernels portable force the portable kernel set\n"
    "  --kernels simd     the SIMD kernel set where the processor has it; while no SIMD\n"
    "                     set is built in, the portable set is used\n"
    "  --workers 0|1      1: decode the slices of each picture on four worker threads\n"
    "                     (the pictures are the same as with 0, the calling thread)\n"
    "  Exit status 0 when the input was read to its end.\n";

struct Options {
    std::string kernels = "simd";
    bool workers = false;
    bool md5 = false;
    std::string input;
    std::string output;
};

bool ParseArgs(int argc, char** argv, Options* o) {
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--md5") {
            o->md5 = true;
        } else if (a == "--kernels" && i + 1 < argc) {
            o->kernels = argv[++i];
            if (o->kernels != "portable" && o->kernels != "simd") return false;
        } else if (a == "--workers" && i + 1 < argc) {
            const std::string v = argv[++i];
            if (v != "0" && v != "1") return false;
            o->workers = v == "1";
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            return false;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.empty() || positional.size() > 2) return false;
    o->input = positional[0];
    if (positional.size() == 2) o->output = positional[1];
    return true;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>* data) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    data->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The largest instance first; a smaller one where the address space cannot
// hold the pool of the largest.
H264Decoder* CreateLargest(bool workers) {
    H264DecoderParams p{};
    p.maxRefFrames = 16;
    p.flags = H264DEC_FLAG_PICTURE_ORDER | (workers ? uint32_t(H264DEC_FLAG_WORKERS) : 0u);
    const uint32_t sizes[][2] = {{352, 256}, {240, 136}, {120, 68}};
    for (const auto& s : sizes) {
        p.maxWidthMbs = s[0];
        p.maxHeightMbs = s[1];
        if (H264Decoder* d = H264Dec_Create(&p)) return d;
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseArgs(argc, argv, &o)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::vector<uint8_t> stream;
    if (!ReadFile(o.input, &stream)) {
        std::fprintf(stderr, "h264dec: cannot read %s\n", o.input.c_str());
        return 1;
    }
    FILE* out = stdout;
    if (!o.output.empty() && !(out = std::fopen(o.output.c_str(), "wb"))) {
        std::fprintf(stderr, "h264dec: cannot write %s\n", o.output.c_str());
        return 1;
    }
    H264Decoder* decoder = CreateLargest(o.workers);
    if (!decoder) {
        std::fputs("h264dec: cannot create a decoder instance\n", stderr);
        if (out != stdout) std::fclose(out);
        return 1;
    }
    H264Dec_SelectKernels(decoder, o.kernels == "portable" ? 2 : DetectCpuLevel());
    bool writeFailed = false;
    h264tool::DecodeAll(decoder, stream, [&](const DecodedPicture& picture) {
        if (o.md5) {
            std::fprintf(out, "%s\n", h264tool::PictureMd5(picture).c_str());
            return;
        }
        const std::vector<uint8_t> bytes = h264tool::CroppedI420(picture);
        if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) writeFailed = true;
    });
    H264Dec_Destroy(decoder);
    if (std::fflush(out) != 0) writeFailed = true;
    if (out != stdout) std::fclose(out);
    if (writeFailed) {
        std::fputs("h264dec: writing the output failed\n", stderr);
        return 1;
    }
    return 0;
}
