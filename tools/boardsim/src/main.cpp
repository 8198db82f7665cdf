// boardsim: a camera board's tuning side on UDP, logging every datagram.
//   boardsim [--address A.B.C.D] [--port N] [--preload FILE]
// (default 127.0.0.1:8000). --preload sets board values first (the format is
// in boardsim/preload.h). Runs until interrupted, or until --seconds N have
// passed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "boardsim/board_simulator.h"
#include "boardsim/preload.h"
#include "platform/clock.h"
#include "platform/file.h"

namespace {

// Exit status 2 marks a usage error; failures later in main return 1.
int Usage() {
    std::fprintf(stderr,
                 "usage: boardsim [--address A.B.C.D] [--port N] [--preload FILE] [--seconds N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string address = "127.0.0.1";
    long port = boardsim::kBoardPort;
    long seconds = 0;
    std::string preload;
    // Each option needs a following value; an unknown word or a missing value ends with the usage
    // text.
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--address") && hasValue)
            address = argv[++i];
        else if (!std::strcmp(argv[i], "--port") && hasValue)
            port = std::strtol(argv[++i], nullptr, 10);
        else if (!std::strcmp(argv[i], "--preload") && hasValue)
            preload = argv[++i];
        else if (!std::strcmp(argv[i], "--seconds") && hasValue)
            seconds = std::strtol(argv[++i], nullptr, 10);
        else
            return Usage();
    }
    // Only the parsed address is passed to Start; the text form is kept for the messages.
    uint32_t ip = 0;
    if (!plat::ParseIpv4(address.c_str(), &ip) || port <= 0 || port > 65535 || seconds < 0)
        return Usage();

    boardsim::BoardSimulator board;
    // Preload values are applied before Start, so the first datagram already sees them.
    if (!preload.empty()) {
        std::vector<uint8_t> bytes;
        std::string error;
        // When the file cannot be read, error stays empty and the message names only the file.
        if (!plat::ReadWholeFile(preload, &bytes) ||
            !boardsim::ApplyPreload(board, std::string(bytes.begin(), bytes.end()), &error)) {
            std::fprintf(stderr, "boardsim: cannot preload %s %s\n", preload.c_str(),
                         error.c_str());
            return 1;
        }
    }
    // Each log line is flushed, so it appears at once when stdout is a pipe.
    board.SetLog([](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    if (!board.Start(ip, uint16_t(port))) {
        std::fprintf(stderr, "boardsim: cannot listen on %s:%ld\n", address.c_str(), port);
        return 1;
    }
    std::printf("boardsim: listening on %s:%ld\n", address.c_str(), port);
    std::fflush(stdout);
    // With seconds at 0 the loop runs until the process is interrupted, and end is never used; on
    // return the simulator's destructor stops the server.
    const uint64_t end = plat::MonotonicMs() + uint64_t(seconds) * 1000;
    while (seconds == 0 || plat::MonotonicMs() < end) plat::SleepMs(100);
    return 0;
}
