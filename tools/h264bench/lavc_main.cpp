// h264bench-lavc: the benchmark's decode-only peer. Times libavcodec's H.264
// decoder on an Annex-B file held in memory the way `h264dec --bench N` times
// ours, so that the two programs' pictures per second compare directly.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "bench_run.h"

namespace {

const char kUsage[] =
    "usage: h264bench-lavc [--threads 1|4] --bench N INPUT.264\n"
    "  Decodes an H.264 Annex-B stream N times from memory with libavcodec, writes\n"
    "  nothing, and prints the pictures per second of the fastest run, as\n"
    "  h264dec --bench N does.\n"
    "  --threads 1  one thread (the default)\n"
    "  --threads 4  four slice threads (thread_type slice)\n";

struct Options {
    int threads = 1;
    int bench = 0;
    std::string input;
};

bool ParseArgs(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--threads" && i + 1 < argc) {
            o->threads = std::atoi(argv[++i]);
            if (o->threads != 1 && o->threads != 4) return false;
        } else if (a == "--bench" && i + 1 < argc) {
            o->bench = std::atoi(argv[++i]);
            if (o->bench < 1 || o->bench > 10000) return false;
        } else if (a.empty() || a[0] == '-' || !o->input.empty()) {
            return false;
        } else {
            o->input = a;
        }
    }
    return o->bench > 0 && !o->input.empty();
}

// One reference-counted packet per access unit, cut by libavcodec's own
// parser before the clock starts. Our decoder finds picture boundaries inside
// its timed decode call, so leaving the parser out favours the peer: the
// ratio errs against us. Both still split NAL units inside the clock.
std::vector<AVPacket*> AccessUnits(const std::vector<uint8_t>& stream) {
    std::vector<AVPacket*> units;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecParserContext* parser = av_parser_init(AV_CODEC_ID_H264);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    const uint8_t* data = stream.data();
    int left = static_cast<int>(stream.size());
    for (;;) {
        uint8_t* unit = nullptr;
        int unitSize = 0;
        const int used = av_parser_parse2(parser, context, &unit, &unitSize, data, left,
                                          AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        if (unitSize > 0) {
            AVPacket* packet = av_packet_alloc();
            if (av_new_packet(packet, unitSize) == 0)
                std::copy(unit, unit + unitSize, packet->data);
            units.push_back(packet);
        }
        if (left == 0 && unitSize == 0) break;  // the parser's last unit is out
        data += used;
        left -= used;
    }
    av_parser_close(parser);
    avcodec_free_context(&context);
    return units;
}

int ReceiveAll(AVCodecContext* context, AVFrame* frame) {
    int pictures = 0;
    while (avcodec_receive_frame(context, frame) == 0) {
        ++pictures;
        av_frame_unref(frame);
    }
    return pictures;
}

// One run: a new decoder (creation included, as in ours), every access unit,
// then the flush; returns the pictures, -1 when the decoder cannot open.
int DecodeOnce(const std::vector<AVPacket*>& units, int threads) {
    AVCodecContext* context = avcodec_alloc_context3(avcodec_find_decoder(AV_CODEC_ID_H264));
    context->thread_count = threads;
    context->thread_type = threads > 1 ? FF_THREAD_SLICE : 0;
    if (avcodec_open2(context, nullptr, nullptr) < 0) {
        avcodec_free_context(&context);
        return -1;
    }
    AVFrame* frame = av_frame_alloc();
    int pictures = 0;
    for (AVPacket* unit : units) {
        avcodec_send_packet(context, unit);  // a damaged unit is skipped, as in ours
        pictures += ReceiveAll(context, frame);
    }
    avcodec_send_packet(context, nullptr);
    pictures += ReceiveAll(context, frame);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    return pictures;
}

int Bench(const std::vector<uint8_t>& stream, const Options& o) {
    std::vector<AVPacket*> units = AccessUnits(stream);
    int pictures = 0;
    const double best = benchrun::FastestRun(
        o.bench, [&] { return DecodeOnce(units, o.threads); }, &pictures);
    for (AVPacket* unit : units) av_packet_free(&unit);
    if (pictures < 0) {
        std::fputs("h264bench-lavc: cannot open libavcodec's H.264 decoder\n", stderr);
        return 1;
    }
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
    if (!benchrun::ReadInput("h264bench-lavc", o.input, &stream)) return 1;
    av_log_set_level(AV_LOG_QUIET);
    return Bench(stream, o);
}
