// Any file the loader reads, once written, is written the same again: the
// writer's output is a fixed point of load and dump.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "config/ini_file.h"

namespace {

std::string Cycle(const std::string& bytes, bool* representable) {
    panoctl::IniDictionary* d = panoctl::IniLoadText(bytes);
    for (const auto& e : d->entries) {
        // A value with both kinds of quote has no written form.
        if (e.value && e.value->find('"') != std::string::npos &&
            e.value->find('\'') != std::string::npos) {
            *representable = false;
        }
    }
    std::string out = panoctl::inidict_dump(d);
    panoctl::inidict_free(d);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bool representable = true;
    const std::string once =
        Cycle(std::string(reinterpret_cast<const char*>(data), size), &representable);
    if (!representable) return 0;
    const std::string twice = Cycle(once, &representable);
    if (twice != once) std::abort();
    return 0;
}
