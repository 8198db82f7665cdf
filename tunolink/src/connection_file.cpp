// The session's board address from the connection file the tuning program
// writes: eight hexadecimal digits for the four octets, then the port and a
// path that only the program reads.
#include <cstdio>
#include <cstring>

#include "cmd_client.h"
#include "platform/file.h"
#include "platform/text.h"

namespace tunolink {

namespace {

constexpr char kConnectionFile[] = "D:\\config.cfg";
constexpr size_t kConnectionChars = 12;

// The value of a character pair read as "0x" followed by it: the leading
// hexadecimal digits count, anything else (the text's end too) ends the
// number (no digit: 0).
int PairValue(const char* pair) {
    return static_cast<int>(plat::LeadingHex(std::string_view(pair, strnlen(pair, 2))));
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
