// ThreadSanitizer run of the ring's one-writer/one-reader use, clears
// included. Exit status 0 when every record read was whole.
#include <cstdio>

#include "ring_stress.h"

int main() {
    const std::string failure = plavextest::RunRingStress(200000, 8192);
    if (!failure.empty()) {
        std::fprintf(stderr, "ring stress failed: %s\n", failure.c_str());
        return 1;
    }
    return 0;
}
