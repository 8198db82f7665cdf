// The talk client's reading of the stream URL: peer, port, channel and the
// credentials of its query, each within its field.
#pragma once

#include <cstdint>

namespace strevo {

struct TalkUrlParts {
    char peer[16] = {};  // at most 15 characters
    uint16_t port = 80;
    int32_t channel = 0;
    char user[64] = {};  // at most 63 characters
    char password[64] = {};
};

// The URL must be longer than 18 and shorter than 256 characters. 0, or -1
// for a URL outside those lengths, without a host, with a bad port, or with
// a field longer than its limit.
int32_t TalkUrl_Read(const char* pszUrl, TalkUrlParts* pstruParts);

}  // namespace strevo

// Checks an argument of the talk client: the call fails with -1 and never
// goes on with the bad value.
#define QX_TALK_CHECK(condition)     \
    do {                             \
        if (!(condition)) return -1; \
    } while (0)
