// One table of stream URLs, each taken or refused by the streaming
// session's rules. Three readers run over it: the live session's, the
// talk's (it reads every URL the session takes) and the control's short
// copy for slots without a handle, so a rule changed in one of them breaks
// a test of the others. Hosts are addresses or names no lookup knows.
#pragma once

#include <string>
#include <vector>

#include "qx_strkit.h"

namespace urlcases {

struct UrlCase {
    std::string url;
    bool taken;
};

// url filled with 'x' to exactly size characters.
inline std::string Padded(std::string url, size_t size) {
    url.resize(size, 'x');
    return url;
}

inline std::vector<UrlCase> SessionUrlCases() {
    return {
        {"http://10.0.0.1", true},
        {"http://10.0.0.1:8080", true},
        {"http://10.0.0.1:8080/", true},
        {"http://192.168.1.10:8080/11?trans=tcp&username=admin&password=secret", true},
        {"rtsp://10.0.0.1:554/11?trans=tcp&username=a&password=b", true},
        {"http://10.0.0.1/11&username=a", true},
        {"http://10.0.0.1:65535/2147483647", true},
        {"http://10.0.0.1:00000000000080/1", true},
        // The query may begin before the port or the path: they end there.
        {"http://10.0.0.1?a=1:99/7&username=u", true},
        {"http://10.0.0.1:81&b=/7", true},
        {Padded("http://10.0.0.1/1?", QX_STRKIT_URL_MAX), true},
        {Padded("http://10.0.0.1/1?", QX_STRKIT_URL_MAX + 1), false},
        {"", false},
        {"http://", false},
        {"ftp://10.0.0.1/1", false},
        {"HTTP://10.0.0.1/1", false},
        {"http://nowhere/1", false},
        {"http:///1", false},
        {"http://255.255.255.255/1", false},
        {"http://10.0.0.1:0/1", false},
        {"http://10.0.0.1:65536/1", false},
        {"http://10.0.0.1:4294967377/1", false},
        {"http://10.0.0.1:/1", false},
        {"http://10.0.0.1:8x/21", false},
        {"http://10.0.0.1:80:90/21", false},
        {"http://10.0.0.1/2147483648", false},
        {"http://10.0.0.1/1x", false},
        {"http://10.0.0.1/1?username=a b", false},
        {"http://10.0.0.1/21\t?trans=tcp", false},
        {"http://10.0.0.1/1?a=\x7F", false},
        {"http://10.0.0.1/1?a=\x01", false},
        {"http://10.0.0.1/1?username=a\r\nX: y", false},
    };
}

}  // namespace urlcases
