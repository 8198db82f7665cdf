// h264kernelcheck: runs every slot check of the kernel table and of the
// other SIMD pairs' small tables (portable set against the SIMD set of this
// processor) and, with --bench, times each member pair. Exit status 0 when every member pair agrees
// (and, timed, no SIMD member is slower than its portable twin).
#include <cstdio>
#include <cstring>
#include <string>

#include "h264dec.h"
#include "kernel_checks.h"
#include "table_checks.h"

int main(int argc, char** argv) {
    h264check::CheckContext c;
    std::string family;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--bench")) {
            c.bench = true;
        } else if (!std::strcmp(argv[i], "--family") && i + 1 < argc) {
            family = argv[++i];
        } else {
            std::fputs("usage: h264kernelcheck [--bench] [--family NAME]\n", stderr);
            return 2;
        }
    }
    const int32_t level = DetectCpuLevel();
    h264::FillKernelTable(&c.portable, 2);
    if (h264::FillKernelTable(&c.simd, level) != h264::KernelSet::kSimd)
        std::printf("processor level %d: no SIMD set here, every word holds the portable member\n",
                    level);
    h264check::RunChecks(c, family);
    h264check::RunTableChecks(c, family, level);
    for (const auto& s : c.shared)
        std::printf("%-28s the same member in both sets: nothing to compare\n", s.c_str());
    for (const auto& t : c.timings)
        std::printf("%-28s portable %8.1f ns  simd %8.1f ns  %5.2fx%s\n", t.member.c_str(),
                    t.portableNs, t.simdNs, t.simdNs > 0 ? t.portableNs / t.simdNs : 0.0,
                    t.measurements > 1 ? "  (measured again)" : "");
    for (const auto& s : c.slower) std::printf("SLOWER %s\n", s.c_str());
    for (const auto& f : c.failures) std::printf("FAIL %s\n", f.c_str());
    std::printf("%s: %zu failures\n", c.failures.empty() ? "ok" : "FAILED", c.failures.size());
    return c.failures.empty() ? 0 : 1;
}
