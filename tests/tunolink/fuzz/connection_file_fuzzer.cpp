// libFuzzer entry: the first twelve characters of the connection file as the
// tuning library reads them. The address must always be a dotted IPv4
// address that fits the session's field, and be cut, not overrun, in a
// smaller one.
#include <algorithm>
#include <cstring>

#include "cmd_client.h"
#include "platform/socket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char text[13] = {};
    std::memcpy(text, data, std::min<size_t>(size, 12));
    char address[256];
    tunolink::ConnectionFileAddress(text, address, sizeof address);
    uint32_t parsed = 0;
    if (!plat::ParseIpv4(address, &parsed)) __builtin_trap();
    char small[8];
    tunolink::ConnectionFileAddress(text, small, sizeof small);
    if (std::strncmp(small, address, sizeof small - 1) != 0) __builtin_trap();
    return 0;
}
