// Stream URLs of the channels: credentials, camera host and channel path.
#include <cstring>
#include <string>

#include "channels/channel_manager.h"
#include "platform/socket.h"

namespace panoctl {
namespace {

constexpr size_t kSchemeLength = 7;

bool KnownScheme(const std::string& url) {
    return url.compare(0, kSchemeLength, "rtsp://") == 0 ||
           url.compare(0, kSchemeLength, "http://") == 0;
}

// At most size - 1 characters and a terminator.
void CopyField(char* field, size_t size, const std::string& text) {
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// The value after a "&name=" mark, up to the next '&' or the end.
std::string ValueAt(const std::string& url, size_t mark) {
    const size_t from = mark + 10;
    const size_t end = url.find('&', from);
    return url.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

// Decimal digits only, at least one, within low..high (saturating, as the
// session reads them).
bool DecimalWithin(const std::string& digits, uint64_t low, uint64_t high) {
    if (digits.empty()) return false;
    uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return false;
        if (value <= high) value = value * 10 + uint64_t(c - '0');
    }
    return value >= low && value <= high;
}

// The URL up to its query, which begins at the first "?" or "&".
std::string WithoutQuery(const std::string& url) {
    return url.substr(0, url.find_first_of("?&", kSchemeLength));
}

}  // namespace

int32_t ChannelManager::ParseCredentials(const char* url, char user[32], char password[32]) {
    if (url == nullptr || user == nullptr || password == nullptr) return kChnmErrNullArg;
    const std::string text(url);
    if (!KnownScheme(text)) return kChnmErrBadUrl;
    const size_t u = text.find("&username=");
    const size_t p = text.find("&password=");
    if (u == std::string::npos && p == std::string::npos) return -1;
    if (u != std::string::npos) CopyField(user, 32, ValueAt(text, u));
    if (p != std::string::npos) CopyField(password, 32, ValueAt(text, p));
    return 0;
}

int32_t ChannelManager::ParseHostAndPath(const char* url, char host[32], char path[24],
                                         plat::NameLookupFn lookup, std::string* resolvedUrl) {
    if (url == nullptr || host == nullptr || path == nullptr) return kChnmErrNullArg;
    const std::string text(url);
    if (!KnownScheme(text)) return kChnmErrBadUrl;
    const std::string cut = WithoutQuery(text);
    const size_t hostEnd = cut.find_first_of(":/", kSchemeLength);
    const std::string written = cut.substr(
        kSchemeLength, hostEnd == std::string::npos ? std::string::npos : hostEnd - kSchemeLength);
    uint32_t address = 0;
    std::string dotted = written.substr(0, 31);
    if (plat::ResolveHost(written.c_str(), &address, lookup)) dotted = plat::FormatIpv4(address);
    if (!plat::ParseIpv4(dotted.c_str(), &address) || address == 0xFFFFFFFFu) return kChnmErrBadUrl;
    CopyField(host, 32, dotted);
    const size_t slash = cut.find('/', kSchemeLength);
    if (slash != std::string::npos) CopyField(path, 24, cut.substr(slash + 1));
    // The streaming library gets the address, so that it never looks the
    // name up again (and never gets another answer than this one).
    if (resolvedUrl != nullptr) {
        *resolvedUrl =
            text.substr(0, kSchemeLength) + dotted + text.substr(kSchemeLength + written.size());
    }
    return 0;
}

// No blank or control character, and after the host an optional port of
// 1..65535 and an optional channel number: any other URL the session
// refuses, and a slot without a handle must not take what its handle
// would refuse once it is made.
bool ChannelManager::SessionTakes(const std::string& url) {
    if (url.size() > QX_STRKIT_URL_MAX || url.size() < kSchemeLength) return false;
    for (const char c : url) {
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return false;
    }
    const std::string cut = WithoutQuery(url);
    const size_t hostEnd = cut.find_first_of(":/", kSchemeLength);
    if (hostEnd == std::string::npos) return true;
    const size_t slash = cut.find('/', hostEnd);
    if (cut[hostEnd] == ':') {
        const size_t digits = slash == std::string::npos ? std::string::npos : slash - hostEnd - 1;
        if (!DecimalWithin(cut.substr(hostEnd + 1, digits), 1, 65535)) return false;
    }
    if (slash == std::string::npos || slash + 1 == cut.size()) return true;
    return DecimalWithin(cut.substr(slash + 1), 0, 0x7FFFFFFF);
}

std::string ChannelManager::HostOf(const std::string& url) {
    if (url.size() < kSchemeLength) return {};
    const size_t end = url.find_first_of(":/?&", kSchemeLength);
    return url.substr(kSchemeLength, end == std::string::npos ? end : end - kSchemeLength);
}

}  // namespace panoctl
