// The grammar: scheme host [":" port] ["/" channel] [("?" | "&") query],
// with "username=" and "&password=" searched in the whole URL.
#include "session/session_url.h"

#include <cstring>
#include <string>

#include "platform/socket.h"
#include "qx_strkit.h"

namespace strevo {

namespace {

// Accepts up to QX_STRKIT_URL_MAX characters, and stops scanning as soon as that is passed. Any
// space, control character or DEL fails; bytes above 0x7F pass.
bool CleanText(const char* url) {
    size_t n = 0;
    for (; url[n] != '\0'; ++n) {
        if (n >= QX_STRKIT_URL_MAX) return false;
        const unsigned char c = static_cast<unsigned char>(url[n]);
        if (c <= ' ' || c == 0x7F) return false;
    }
    return true;
}

// Up to the next "&" or the end, bounded to the field and terminated.
void CopyCredential(const char* from, char (&field)[32]) {
    // Example: "abc&x" copies "abc", and a 40-character value is cut to its first 31 characters.
    size_t n = strcspn(from, "&");
    if (n > sizeof field - 1) n = sizeof field - 1;
    memcpy(field, from, n);
    field[n] = '\0';
}

void ReadCredentials(const char* url, CameraAddress* out) {
    static const char kUser[] = "username=";
    static const char kPassword[] = "&password=";
    // Both keys are searched in the whole URL, so their first occurrence anywhere wins. The
    // password key needs a leading "&", and a missing key leaves that field's earlier value.
    if (const char* user = strstr(url, kUser)) CopyCredential(user + sizeof kUser - 1, out->User);
    if (const char* password = strstr(url, kPassword)) {
        CopyCredential(password + sizeof kPassword - 1, out->Password);
    }
}

// Decimal digits only, at least one, saturating far above any limit.
bool ReadDecimal(const std::string& text, uint32_t* out) {
    if (text.empty()) return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        // Growth stops once the value reaches 0xFFFFFFFF, so extra digits cannot overflow the
        // 64-bit value, and the clamp below caps the result. For example, "99999999999" becomes
        // 0xFFFFFFFF, which the port check then rejects.
        if (value < 0xFFFFFFFFull) value = value * 10 + uint64_t(c - '0');
    }
    *out = value > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(value);
    return true;
}

bool ReadHost(const std::string& text, CameraAddress* out, plat::NameLookupFn lookup) {
    uint32_t address = 0;
    if (!plat::ResolveHost(text.c_str(), &address, lookup)) return false;
    // The broadcast address is no camera.
    if (address == 0xFFFFFFFFu) return false;
    const std::string dotted = plat::FormatIpv4(address);
    // Zeroing first keeps the dotted text terminated. A dotted IPv4 address has at most 15
    // characters.
    memset(out->Host, 0, sizeof out->Host);
    memcpy(out->Host, dotted.data(), dotted.size());
    return true;
}

bool ReadLocation(const std::string& rest, CameraAddress* out, plat::NameLookupFn lookup) {
    // The host runs to the first ':' or '/'. With neither, the whole rest is the host, and the
    // port and channel keep their earlier values.
    const size_t hostEnd = rest.find_first_of(":/");
    if (!ReadHost(rest.substr(0, hostEnd), out, lookup)) return false;
    if (hostEnd == std::string::npos) return true;
    size_t slash = rest.find('/', hostEnd);
    // Port digits run up to the slash or the end. "host:" with no digits fails, because
    // ReadDecimal rejects empty text.
    if (rest[hostEnd] == ':') {
        uint32_t port = 0;
        std::string digits = rest.substr(
            hostEnd + 1, slash == std::string::npos ? std::string::npos : slash - hostEnd - 1);
        if (!ReadDecimal(digits, &port) || port < 1 || port > 65535) return false;
        out->Port = port;
    }
    if (slash == std::string::npos) return true;
    uint32_t channel = 0;
    std::string digits = rest.substr(slash + 1);
    // A trailing "/" with nothing after it leaves the channel as it was.
    if (digits.empty()) return true;
    if (!ReadDecimal(digits, &channel) || channel > 0x7FFFFFFFu) return false;
    out->Channel = int32_t(channel);
    return true;
}

}  // namespace

int32_t ParseSessionUrl(const char* url, CameraAddress* address, plat::NameLookupFn lookup) {
    if (url == nullptr || address == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    if (!CleanText(url)) return QX_STRKIT_ERR_INVALID_ARG;
    size_t schemeLength = 0;
    // The scheme match is case-sensitive, and both accepted schemes are 7 characters long.
    if (strncmp(url, "http://", 7) == 0 || strncmp(url, "rtsp://", 7) == 0) schemeLength = 7;
    if (schemeLength == 0) return QX_STRKIT_ERR_INVALID_ARG;
    std::string rest(url + schemeLength);
    // The query is cut off before the location is parsed, but credentials are still read from the
    // full URL.
    rest = rest.substr(0, rest.find_first_of("?&"));
    // The URL is parsed into a copy that is written back only on success.
    CameraAddress parsed = *address;
    ReadCredentials(url, &parsed);
    if (!ReadLocation(rest, &parsed, lookup)) return QX_STRKIT_ERR_INVALID_ARG;
    *address = parsed;
    return 0;
}

}  // namespace strevo
