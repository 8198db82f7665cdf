// libFuzzer entry: the live stream URL as the caller passes it. Every field
// read out of it must end within its own capacity.
#include <cstring>
#include <string>

#include "live/live_protocol.h"

namespace {

template <size_t N>
void CheckField(const char (&field)[N]) {
    if (strnlen(field, N) >= N) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string url(reinterpret_cast<const char*>(data), size);
    strevo::LiveUrl out;
    if (strevo::ParseLiveUrl(url.c_str(), &out) != 0) return 0;
    CheckField(out.Host);
    CheckField(out.User);
    CheckField(out.Password);
    return 0;
}
