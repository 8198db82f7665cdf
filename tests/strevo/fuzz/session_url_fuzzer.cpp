// libFuzzer entry: the camera URL a caller gives the live session. A URL is
// taken whole or not at all, and every text field stays terminated within
// its capacity; no name service is asked.
#include <cstring>
#include <string>

#include "qx_strkit.h"
#include "session/session_url.h"

namespace {

template <size_t N>
void CheckField(const char (&field)[N]) {
    if (strnlen(field, N) >= N) __builtin_trap();
}

bool NoNames(const char*, uint32_t*) {
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string url(reinterpret_cast<const char*>(data), size);
    strevo::CameraAddress before;
    strevo::CameraAddress out;
    const int32_t r = strevo::ParseSessionUrl(url.c_str(), &out, NoNames);
    if (r != 0) {
        if (r != QX_STRKIT_ERR_INVALID_ARG || memcmp(&before, &out, sizeof out) != 0) {
            __builtin_trap();
        }
        return 0;
    }
    if (strlen(url.c_str()) > QX_STRKIT_URL_MAX) __builtin_trap();
    if (out.Port < 1 || out.Port > 65535 || out.Channel < 0) __builtin_trap();
    CheckField(out.Host);
    CheckField(out.User);
    CheckField(out.Password);
    return 0;
}
