// h264dec: decodes an Annex-B file into cropped planar 4:2:0 pictures, or
// prints one MD5 per picture.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_run.h"
#include "h264dec.h"
#include "picture_io.h"
#include "stream_size.h"

namespace {

// Options are checked by ParseArgs. When --bench and --md5 are both given, main runs the
// benchmark.
const char kUsage[] =
    "usage: h264dec [--kernels portable|simd] [--workers 0|1] [--md5 | --bench N] INPUT.264\n"
    "               [OUTPUT.yuv]\n"
    "  Decodes an H.264 Annex-B stream and writes every output picture, cropped, as\n"
    "  planar 4:2:0 in output order to OUTPUT (standard output when absent).\n"
    "  --md5              print one lower-case hexadecimal MD5 per picture instead\n"
    "  --kernels portable force the portable kernel set\n"
    "  --kernels simd     the SIMD kernel set where the processor has it (SSE2)\n"
    "  --bench N          decode the file N times from memory, write nothing, and print\n"
    "                     the pictures per second of the fastest run\n"
    "  --workers 0|1      1: decode the slices of each picture on four worker threads\n"
    "                     (the pictures are the same as with 0, the calling thread)\n"
    "  Exit status 0 when the input was read to its end.\n";

// The kernels field holds only "portable" or "simd" after parsing. An empty output path means
// standard output.
struct Options {
    std::string kernels = "simd";
    bool workers = false;
    bool md5 = false;
    int bench = 0;
    std::string input;
    std::string output;
};

// A lone "-" is taken as a positional name, not an option. One or two positionals are required:
// the input, then an optional output.
bool ParseArgs(int argc, char** argv, Options* o) {
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--md5") {
            o->md5 = true;
        } else if (a == "--kernels" && i + 1 < argc) {
            o->kernels = argv[++i];
            if (o->kernels != "portable" && o->kernels != "simd") return false;
        } else if (a == "--bench" && i + 1 < argc) {
            o->bench = std::atoi(argv[++i]);
            if (o->bench < 1 || o->bench > 10000) return false;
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

// An instance sized by the stream's first sequence parameter set; the
// largest one the address space holds when the stream has none.
H264Decoder* CreateFor(const std::vector<uint8_t>& stream, const Options& o) {
    H264DecoderParams p{};
    // Picture-order output is always requested. The worker flag is added only for --workers 1.
    p.flags = H264DEC_FLAG_PICTURE_ORDER | (o.workers ? uint32_t(H264DEC_FLAG_WORKERS) : 0u);
    h264tool::StreamSize size{};
    if (h264tool::FirstSpsSize(stream, &size)) {
        // Sizes from the stream are raised to at least 2×6 macroblocks and one reference frame, so
        // a tiny stream still gets an instance of that minimum.
        p.maxWidthMbs = size.widthMbs < 2 ? 2 : size.widthMbs;
        p.maxHeightMbs = size.heightMbs < 6 ? 6 : size.heightMbs;
        p.maxRefFrames = size.refFrames < 1 ? 1 : size.refFrames;
        return H264Dec_Create(&p);
    }
    p.maxRefFrames = 16;
    // Sizes are in macroblocks and tried largest first. 352×256 is 5632×4096 pixels, and the first
    // size that creates an instance is used.
    const uint32_t sizes[][2] = {{352, 256}, {240, 136}, {120, 68}};
    for (const auto& s : sizes) {
        p.maxWidthMbs = s[0];
        p.maxHeightMbs = s[1];
        if (H264Decoder* d = H264Dec_Create(&p)) return d;
    }
    return nullptr;
}

int32_t KernelLevel(const Options& o) {
    // "portable" maps to level 2; "simd" takes whatever level the processor reports.
    return o.kernels == "portable" ? 2 : DetectCpuLevel();
}

// Decodes the stream o.bench times with one instance per run, reporting the
// fastest run (creation included: a player creates one per camera).
int Bench(const std::vector<uint8_t>& stream, const Options& o) {
    int pictures = 0;
    const double best = benchrun::FastestRun(
        o.bench,
        [&] {
            // A new instance per run keeps creation inside each timed run.
            H264Decoder* decoder = CreateFor(stream, o);
            // A run that cannot create its decoder returns -1, which is then taken as failure
            // below.
            if (!decoder) return -1;
            H264Dec_SelectKernels(decoder, KernelLevel(o));
            // The picture sink does nothing, so only decoding is timed.
            const int n = h264tool::DecodeAll(decoder, stream, [](const DecodedPicture&) {});
            H264Dec_Destroy(decoder);
            return n;
        },
        &pictures);
    // A creation failure exits with status 1 and no message.
    if (pictures < 0) return 1;
    benchrun::PrintPictureRate(pictures, best);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseArgs(argc, argv, &o)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::vector<uint8_t> stream;
    if (!benchrun::ReadInput("h264dec", o.input, &stream)) return 1;
    // In benchmark mode the output file is neither opened nor written.
    if (o.bench) return Bench(stream, o);
    FILE* out = stdout;
    if (!o.output.empty() && !(out = std::fopen(o.output.c_str(), "wb"))) {
        std::fprintf(stderr, "h264dec: cannot write %s\n", o.output.c_str());
        return 1;
    }
    H264Decoder* decoder = CreateFor(stream, o);
    if (!decoder) {
        std::fputs("h264dec: cannot create a decoder instance\n", stderr);
        // The output file was already opened, so it is closed before the error exit.
        if (out != stdout) std::fclose(out);
        return 1;
    }
    H264Dec_SelectKernels(decoder, KernelLevel(o));
    bool writeFailed = false;
    // A write failure is recorded and decoding still runs to the end of the stream.
    h264tool::DecodeAll(decoder, stream, [&](const DecodedPicture& picture) {
        if (o.md5) {
            std::fprintf(out, "%s\n", h264tool::PictureMd5(picture).c_str());
            return;
        }
        const std::vector<uint8_t> bytes = h264tool::CroppedI420(picture);
        if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) writeFailed = true;
    });
    H264Dec_Destroy(decoder);
    // The flush is checked because buffered fwrite calls can report their failures only here.
    if (std::fflush(out) != 0) writeFailed = true;
    if (out != stdout) std::fclose(out);
    if (writeFailed) {
        std::fputs("h264dec: writing the output failed\n", stderr);
        return 1;
    }
    // Success does not depend on how many pictures were decoded.
    return 0;
}
