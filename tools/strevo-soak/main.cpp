// strevo-soak --stream FILE.264 [--channels N] [--seconds S] [--cycles C]
//             [--cycle-limit S]
//             [--fault-every MS] [--round MS] [--restart MS] [--interval MS]
//             [--record-dir WINDOWS-FOLDER] [--record-ms MS] [--strict-timing 0|1]
//             [--size WxH] [--pictures-per-second N] [--capacity S] [--draw 0|1]
//
// Drives N channels of the streaming library against N simulated cameras in
// this process: scripted drops, restarts, silences, unreadable replies and
// malformed packets for S seconds, then C connect/disconnect cycles (ending
// early after --cycle-limit seconds, which the report counts as cycles not
// done); prints
// a report that ends in one PASS or FAIL line per target. The exit status
// counts the time targets only with --strict-timing 1. With --capacity S the
// channels only play for S seconds (cameras of --size pictures sent picture
// by picture, --pictures-per-second), and the report gives the processor
// time and memory they took; with --draw 1 they are drawn into windows and
// the report gives the time to each one's first drawn picture.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "soak_run.h"

namespace {

bool Parse(int argc, char** argv, soak::RunOptions* o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const char* v = argv[i + 1];
        const auto number = [v] { return uint32_t(strtoul(v, nullptr, 10)); };
        if (arg == "--stream") {
            o->streamFile = v;
        } else if (arg == "--channels") {
            o->channels = int(number());
        } else if (arg == "--seconds") {
            o->seconds = number();
        } else if (arg == "--cycles") {
            o->cycles = int(number());
        } else if (arg == "--cycle-limit") {
            o->cycleLimitSeconds = number();
        } else if (arg == "--fault-every") {
            o->faultEveryMs = number();
        } else if (arg == "--round") {
            o->roundMs = number();
        } else if (arg == "--restart") {
            o->restartMs = number();
        } else if (arg == "--interval") {
            o->packetIntervalMs = number();
        } else if (arg == "--record-dir") {
            o->recordDir = v;
        } else if (arg == "--record-ms") {
            o->recordMs = number();
        } else if (arg == "--strict-timing") {
            o->strictTiming = number() != 0;
        } else if (arg == "--size") {
            if (sscanf(v, "%dx%d", &o->width, &o->height) != 2) return false;
        } else if (arg == "--pictures-per-second") {
            o->picturesPerSecond = number();
        } else if (arg == "--capacity") {
            o->capacitySeconds = number();
        } else if (arg == "--draw") {
            o->draw = number() != 0;
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && !o->streamFile.empty() && o->channels >= 1 && o->channels <= 16 &&
           o->roundMs >= 100 && o->faultEveryMs >= 100;
}

}  // namespace

int main(int argc, char** argv) {
    soak::RunOptions options;
    if (!Parse(argc, argv, &options)) {
        fprintf(
            stderr,
            "usage: strevo-soak --stream FILE.264 [--channels N] [--seconds S] [--cycles C]\n"
            "                   [--cycle-limit S]\n"
            "                   [--fault-every MS] [--round MS] [--restart MS] [--interval MS]\n"
            "                   [--record-dir WINDOWS-FOLDER] [--record-ms MS]\n"
            "                   [--size WxH] [--pictures-per-second N] [--capacity S]\n"
            "                   [--draw 0|1]\n");
        return 2;
    }
    return soak::RunSoak(options);
}
