// Reading the stream URL: "http://" host [":" port] "/" channel ["?" query].
#include <cstring>

#include "live/live_protocol.h"
#include "live/text_scan.h"

namespace strevo {

namespace {

constexpr char kScheme[] = "http://";
constexpr size_t kSchemeLength = sizeof kScheme - 1;

bool StartsWithNoCase(const char* text, const char* prefix) {
    for (; *prefix != '\0'; ++text, ++prefix) {
        char a = *text >= 'A' && *text <= 'Z' ? char(*text + 32) : *text;
        if (a != *prefix) return false;
    }
    return true;
}

// The text after key's next "=" (blanks skipped) up to "&" or the end.
int ReadCredential(const char* url, const char* key, char* out, size_t capacity) {
    // Finds the key anywhere in the URL. An absent key, a missing "=" or an empty value gives
    // LIVE_ERR_AUTH, and a value of 64 or more characters for the 64-byte fields gives
    // LIVE_ERR_URL. Example: "username= admin&" yields "admin".
    const char* at = strstr(url, key);
    if (at == nullptr) return LIVE_ERR_AUTH;
    const char* eq = strchr(at + strlen(key), '=');
    if (eq == nullptr) return LIVE_ERR_AUTH;
    const char* value = eq + 1;
    while (*value == ' ' || *value == '\t') ++value;
    size_t n = strcspn(value, "&");
    if (n == 0) return LIVE_ERR_AUTH;
    if (n > capacity - 1) return LIVE_ERR_URL;
    memcpy(out, value, n);
    out[n] = '\0';
    return 0;
}

// Host and port come only from the text before the first "/": a ":" in the
// path or the query (a password, say) is no port separator.
int ReadAuthority(const char* afterScheme, LiveUrl* out, const char** path) {
    // Example: "cam:8080/2?trans=udp" gives host "cam", port 8080 and path "2?trans=udp"; without
    // a ":" the port stays 80. A URL with no "/" after the host is refused.
    const char* slash = strchr(afterScheme, '/');
    if (slash == nullptr) return LIVE_ERR_URL;
    const char* colon = static_cast<const char*>(memchr(afterScheme, ':', slash - afterScheme));
    const char* hostEnd = colon ? colon : slash;
    size_t hostLength = size_t(hostEnd - afterScheme);
    if (hostLength == 0 || hostLength > sizeof out->Host - 1) return LIVE_ERR_URL;
    memcpy(out->Host, afterScheme, hostLength);
    out->Host[hostLength] = '\0';
    out->Port = 80;
    if (colon != nullptr) out->Port = uint16_t(LeadingDecimal(colon + 1));
    *path = slash + 1;
    return 0;
}

// Without "trans=" the transport stays TCP. Its value must be exactly "tcp" or "udp" up to "&" or
// the end, so "udpx" is refused.
int ReadTransport(const char* query, LiveUrl* out) {
    out->Transport = LIVE_TRANSPORT_TCP;
    const char* trans = strstr(query, "trans=");
    if (trans == nullptr) return 0;
    const char* value = trans + 6;
    size_t n = strcspn(value, "&");
    if (n == 3 && strncmp(value, "tcp", 3) == 0) return 0;
    if (n == 3 && strncmp(value, "udp", 3) == 0) {
        out->Transport = LIVE_TRANSPORT_UDP;
        return 0;
    }
    return LIVE_ERR_URL;
}

}  // namespace

int ParseLiveUrl(const char* url, LiveUrl* out) {
    // The exact lowercase scheme must appear somewhere, and the URL must begin with it in any
    // letter case; the two tests give different codes.
    if (strstr(url, kScheme) == nullptr) return LIVE_ERR_NOT_HTTP;
    if (!StartsWithNoCase(url, kScheme)) return LIVE_ERR_URL;
    *out = LiveUrl{};
    const char* path = nullptr;
    if (int r = ReadAuthority(url + kSchemeLength, out, &path)) return r;
    size_t channelLength = strcspn(path, "?");
    if (channelLength == 0) return LIVE_ERR_URL;
    // The channel is the leading number of the text before "?". Both username and password must be
    // present, or parsing fails.
    out->Channel = int32_t(LeadingDecimal(path));
    if (int r = ReadTransport(path + channelLength, out)) return r;
    if (int r = ReadCredential(url, "username", out->User, sizeof out->User)) return r;
    return ReadCredential(url, "password", out->Password, sizeof out->Password);
}

}  // namespace strevo
