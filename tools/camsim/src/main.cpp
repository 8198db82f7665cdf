// camsim: a simulated network camera on 127.0.0.x for trying the streaming
// library by hand. See tools/camsim/README.md.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "camsim/camera_sim.h"
#include "camsim/control_commands.h"
#include "platform/clock.h"
#include "platform/socket.h"

namespace {

// Set only by the signal handler. The main loop checks it between its 100 ms sleeps, so a stop is
// noticed within about one sleep.
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) {
    gStop = 1;
}

void Usage() {
    fprintf(stderr,
            "usage: camsim --stream FILE.264 [--address 127.0.0.1] [--port 8080]\n"
            "              [--transport request|tcp|udp] [--framing dollar|private]\n"
            "              [--status N] [--reply-file FILE]\n"
            "              [--fault silence|drop|short-length|huge-length|short-datagram|\n"
            "                       bad-rtp-header|oversize-reply|huge-content-length]\n"
            "              [--fault-after N] [--interval MS] [--seconds N] [--rtp-extras]\n"
            "              [--size WxH] [--cameras N] [--control FILE]\n"
            "              [--pictures-per-second N]\n");
}

// Unknown names return false and leave *fault unchanged. "none" is accepted here too.
bool ParseFault(const char* text, camsim::Fault* fault) {
    static const struct {
        const char* name;
        camsim::Fault fault;
    } kFaults[] = {
        {"none", camsim::Fault::kNone},
        {"silence", camsim::Fault::kSilence},
        {"drop", camsim::Fault::kDrop},
        {"short-length", camsim::Fault::kShortLength},
        {"huge-length", camsim::Fault::kHugeLength},
        {"short-datagram", camsim::Fault::kShortDatagram},
        {"bad-rtp-header", camsim::Fault::kBadRtpHeader},
        {"oversize-reply", camsim::Fault::kOversizeReply},
        {"huge-content-length", camsim::Fault::kHugeContentLength},
    };
    for (const auto& f : kFaults) {
        if (strcmp(text, f.name) == 0) {
            *fault = f.fault;
            return true;
        }
    }
    return false;
}

// Appends to *out rather than replacing it. It fails only when the file cannot be opened; a read
// error just ends the text early.
bool ReadText(const char* path, std::string* out) {
    FILE* f = fopen(path, "rb");
    if (f == nullptr) return false;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) out->append(buffer, n);
    fclose(f);
    return true;
}

// Settings for the process rather than for a camera. seconds 0 means run until a signal, and an
// empty controlFile means no polling.
struct RunOptions {
    long seconds = 0;
    int cameras = 1;
    std::string controlFile;
};

// Every option except --rtp-extras takes the next argument as its value, so an option given last
// with no value fails. Options not given keep the values set in main.
bool ParseOptions(int argc, char** argv, camsim::Options* o, RunOptions* run) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--rtp-extras") {
            o->rtpExtras = true;
            continue;
        }
        if (value == nullptr) return false;
        ++i;
        // A --framing value other than "dollar" or "private" matches no branch and reaches the
        // final else, which fails.
        if (arg == "--address")
            o->address = value;
        else if (arg == "--port")
            o->port = uint16_t(atoi(value));
        else if (arg == "--stream")
            o->streamFile = value;
        else if (arg == "--framing" && strcmp(value, "dollar") == 0)
            o->framing = camsim::Framing::kDollar;
        else if (arg == "--framing" && strcmp(value, "private") == 0)
            o->framing = camsim::Framing::kPrivate;
        else if (arg == "--status")
            o->status = atoi(value);
        else if (arg == "--reply-file") {
            if (!ReadText(value, &o->rawReply)) return false;
        } else if (arg == "--fault") {
            if (!ParseFault(value, &o->fault)) return false;
        } else if (arg == "--fault-after")
            o->faultAfter = atoi(value);
        else if (arg == "--interval")
            o->packetIntervalMs = uint32_t(atoi(value));
        else if (arg == "--pictures-per-second")
            o->picturesPerSecond = uint32_t(atoi(value));
        else if (arg == "--seconds")
            run->seconds = atol(value);
        else if (arg == "--cameras")
            run->cameras = atoi(value);
        else if (arg == "--control")
            run->controlFile = value;
        else if (arg == "--size") {
            // Expects the form "640x480". Both numbers must parse.
            if (sscanf(value, "%dx%d", &o->width, &o->height) != 2) return false;
        } else
            return false;
    }
    // A stream file is required, and from 1 to 64 cameras.
    return !o->streamFile.empty() && run->cameras >= 1 && run->cameras <= 64;
}

// Camera i listens on the base address plus i (127.0.0.1, 127.0.0.2, ...),
// on the given port or any free one.
std::vector<std::unique_ptr<camsim::CameraSim>> StartCameras(const camsim::Options& options,
                                                             int count) {
    // An empty result means failure, both for an unparsable base address and for a camera that
    // cannot start.
    std::vector<std::unique_ptr<camsim::CameraSim>> cameras;
    uint32_t base = 0;
    if (!plat::ParseIpv4(options.address.c_str(), &base)) return cameras;
    for (int i = 0; i < count; ++i) {
        camsim::Options own = options;
        own.address = plat::FormatIpv4(base + uint32_t(i));
        auto camera = std::make_unique<camsim::CameraSim>(own);
        if (!camera->Start()) {
            fprintf(stderr, "camsim: cannot serve %s on %s (a 127.0.0.x address is required)\n",
                    own.streamFile.c_str(), own.address.c_str());
            // Clearing destroys the cameras already started, so one failure leaves none running.
            cameras.clear();
            return cameras;
        }
        // The port printed is the one the camera reports after Start, not necessarily the --port
        // value.
        printf("camsim: camera %d http://%s:%u/<channel>?trans=tcp&username=U&password=P\n", i,
               own.address.c_str(), unsigned(camera->Port()));
        cameras.push_back(std::move(camera));
    }
    // Flushed so that the address lines are seen at once when stdout is a pipe or file.
    fflush(stdout);
    return cameras;
}

}  // namespace

int main(int argc, char** argv) {
    camsim::Options options;
    // Set before parsing so that --interval can override it.
    options.packetIntervalMs = 5;
    options.keepRecords = false;  // nothing reads them; it may serve for days
    RunOptions run;
    if (!ParseOptions(argc, argv, &options, &run)) {
        Usage();
        // Exit status 2 is a usage error; 1 means no camera could start.
        return 2;
    }
    auto cameras = StartCameras(options, run.cameras);
    if (cameras.empty()) return 1;
    std::vector<camsim::CameraSim*> targets;
    for (auto& c : cameras) targets.push_back(c.get());
    // The handlers are installed only once every camera is serving. A signal before that takes the
    // default action.
    signal(SIGINT, OnSignal);
    signal(SIGTERM, OnSignal);
    // An end of 0 means no deadline. Otherwise the run ends about seconds × 1000 ms after this
    // point.
    uint64_t end = run.seconds > 0 ? plat::MonotonicMs() + uint64_t(run.seconds) * 1000 : 0;
    while (!gStop && (end == 0 || plat::MonotonicMs() < end)) {
        // The control file is polled about every 100 ms. Its return count is not used here, since
        // each failed line is already reported on stderr.
        if (!run.controlFile.empty()) camsim::PollControlFile(run.controlFile, targets);
        plat::SleepMs(100);
    }
    // Every camera is stopped before exit, whether the loop ended by signal or by deadline.
    for (auto& c : cameras) c->Stop();
    return 0;
}
