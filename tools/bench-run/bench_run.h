// What the decode benchmarks share, so that their figures compare (each
// reads its input whole into memory before any clock runs): the fastest of N timed runs,
// and the one line that reports it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace benchrun {

// Calls run() `runs` times, timing each, and returns the fastest run in
// seconds; *pictures is what the last run returned. A negative count (the
// run could not decode at all) ends the series at once, its time not taken.
template <typename Run>
double FastestRun(int runs, Run&& run, int* pictures) {
    double best = 1e30;
    *pictures = 0;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        *pictures = run();
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (*pictures < 0) break;
        if (s < best) best = s;
    }
    return best;
}

// The input stream read whole into *bytes; false, after "TOOL: cannot read
// PATH" on standard error, when it cannot be read.
bool ReadInput(const char* tool, const std::string& path, std::vector<uint8_t>* bytes);

// "N pictures, S s, R pictures/s" on standard output.
void PrintPictureRate(int pictures, double seconds);

}  // namespace benchrun
