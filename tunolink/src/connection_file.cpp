// The session's board address from the connection file the tuning program
// writes: eight hexadecimal digits for the four octets, then the port and a
// path that only the program reads.
#include <cstdio>
#include <cstring>

#include "cmd_client.h"
#include "platform/file.h"

namespace tunolink {

namespace {

constexpr char kConnectionFile[] = "D:\\config.cfg";
constexpr size_t kConnectionChars = 12;

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The value of a character pair read as "0x" followed by it: the leading
// hexadecimal digits count, anything else ends the number (no digit: 0).
int PairValue(const char* pair) {
    int value = 0;
    for (int i = 0; i < 2 && IsHex(pair[i]); ++i) {
        const char c = pair[i];
        value = value * 16 + (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    return value;
}

}  // namespace

void CCmdClient::LoadConnectionFile() {
    std::FILE* f = std::fopen(plat::NativePath(kConnectionFile).c_str(), "rb");
    if (!f) {
        port_ = kBoardPort;  // the built-in default address stays
        return;
    }
    char text[kConnectionChars + 1] = {};
    // A short file leaves NULs, which count as no digit.
    text[std::fread(text, 1, kConnectionChars, f)] = 0;
    std::fclose(f);
    ConnectionFileAddress(text, address_, sizeof address_);
    port_ = kBoardPort;
}

void ConnectionFileAddress(const char* text, char* address, size_t capacity) {
    std::snprintf(address, capacity, "%d.%d.%d.%d", PairValue(text), PairValue(text + 2),
                  PairValue(text + 4), PairValue(text + 6));
}

}  // namespace tunolink
