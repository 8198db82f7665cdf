/*
 * Splits a stream URL into what the talk client needs: peer, port, channel and credentials. The
 * first seven characters are skipped as the scheme. Host and port come from the text before the
 * first '/', '?' or '&', and the channel from the digits after a '/' that precedes the query. User
 * and password come from their keys, or else from anonymous defaults.
 */
#include "talk/talk_url.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace strevo {

namespace {

constexpr size_t kHeadLen = 7;  // the scheme, not checked
// With the 7-character head, a URL must be 19 to 255 characters long.
constexpr size_t PC_TALK_MIN_URL_LEN = 11;
constexpr size_t PC_TALK_MAX_URL_LEN = 256;
constexpr const char* kAnonymousUser = "anonymous";
constexpr const char* kAnonymousPassword = "guest@example.org";

// Fails rather than cut the value when it and its terminator don't fit: a 15-character peer fits
// the 16-byte field, while 16 characters fail.
bool CopyField(std::string_view value, char* out, size_t capacity) {
    if (value.size() >= capacity) return false;
    memcpy(out, value.data(), value.size());
    out[value.size()] = '\0';
    return true;
}

// The value after key up to the next "&" or, with none after it, up to the
// first blank or the end of the text. Absent: fallback.
bool ReadCredential(std::string_view url, const char* key, const char* fallback, char* out,
                    size_t capacity) {
    size_t at = url.find(key);
    if (at == std::string_view::npos) return CopyField(fallback, out, capacity);
    std::string_view value = url.substr(at + strlen(key));
    size_t end = value.find('&');
    if (end == std::string_view::npos) end = value.find(' ');
    return CopyField(value.substr(0, end), out, capacity);
}

// Reads digits until a non-digit, or until the value passes the int32 maximum, then clamps. For
// example, "554/x" gives 554, "99999999999" gives 2147483647, and text without a leading digit
// gives 0 with *any false.
int32_t LeadingDecimal(std::string_view text, bool* any) {
    int64_t value = 0;
    size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value <= 0x7FFFFFFF; ++i)
        value = value * 10 + (text[i] - '0');
    *any = i > 0;
    return value > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(value);
}

}  // namespace

int32_t TalkUrl_Read(const char* pszUrl, TalkUrlParts* pstruParts) {
    QX_TALK_CHECK(pszUrl != nullptr);
    QX_TALK_CHECK(pstruParts != nullptr);
    const size_t headLen = kHeadLen;
    // strnlen stops at 256, which the length check below rejects.
    size_t length = strnlen(pszUrl, PC_TALK_MAX_URL_LEN);
    QX_TALK_CHECK(length > headLen + PC_TALK_MIN_URL_LEN);
    QX_TALK_CHECK(length < PC_TALK_MAX_URL_LEN);
    std::string_view url(pszUrl, length);
    std::string_view rest = url.substr(headLen);
    // Host, port and channel end where the query begins, as the live
    // session reads them: talk goes to the camera the stream comes from.
    const size_t query = rest.find_first_of("?&");
    size_t slash = rest.find('/');
    // A '/' inside the query is not a channel separator; for example, "host:80?x=/1" has no
    // channel.
    if (query < slash) slash = std::string_view::npos;
    std::string_view hostItem = rest.substr(0, slash < query ? slash : query);
    size_t colon = hostItem.find(':');
    std::string_view token = hostItem.substr(0, colon);
    QX_TALK_CHECK(!token.empty());
    if (!CopyField(token, pstruParts->peer, sizeof pstruParts->peer)) return -1;
    pstruParts->port = 80;
    bool any = false;
    if (colon != std::string_view::npos) {
        int32_t port = LeadingDecimal(hostItem.substr(colon + 1), &any);
        // A port without digits, or outside 1..65535, fails the whole read; without a colon the
        // port stays 80.
        if (!any || port < 1 || port > 65535) return -1;
        pstruParts->port = uint16_t(port);
    }
    pstruParts->channel = 0;
    if (slash != std::string_view::npos) {
        // Only leading digits count; a '/' followed by no digits leaves channel 0.
        pstruParts->channel = LeadingDecimal(rest.substr(slash + 1), &any);
    }
    // Both keys are searched in the whole URL, not only in its query.
    if (!ReadCredential(url, "username=", kAnonymousUser, pstruParts->user,
                        sizeof pstruParts->user) ||
        !ReadCredential(url, "password=", kAnonymousPassword, pstruParts->password,
                        sizeof pstruParts->password)) {
        return -1;
    }
    return 0;
}

}  // namespace strevo
