// Stream URLs of the channels: credentials, camera host and channel path.
#include <cstring>
#include <string>

#include "channels/channel_manager.h"
#include "platform/socket.h"

namespace panoctl {
namespace {

constexpr char kDefaultAccount[] = "ejrih";
constexpr size_t kSchemeLength = 7;

bool KnownScheme(const std::string& url) {
    return url.compare(0, kSchemeLength, "rtsp://") == 0 ||
           url.compare(0, kSchemeLength, "http://") == 0;
}

// Quotes and line breaks would end up in the settings file as lines of their own.
bool Writable(const std::string& url) {
    return url.find_first_of("\"'\r\n") == std::string::npos;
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
    const std::string cut = text.substr(0, text.find_first_of("?&", kSchemeLength));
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

// The slot's event thread reads the credentials and the device fields: they
// are parsed into copies and stored under the lock.
int32_t ChannelManager::SetChannelUrl(int32_t slot, const char* url) {
    if (slot < 0 || slot >= kChannelSlots) return kChnmErrSlot;
    if (url == nullptr) return kChnmErrNullPtr;
    if (records_[slot].handleIndex >= kChannelSlots) return kChnmErrSlot;
    if (!Writable(url)) return kChnmErrBadUrl;
    char user[sizeof user_text_], password[sizeof password_text_];
    CopyField(user, sizeof user, kDefaultAccount);
    CopyField(password, sizeof password, kDefaultAccount);
    const bool named = ParseCredentials(url, user, password) == 0;
    ChannelRecord place{};
    DeviceRecord old{};  // the device the slot showed before
    {
        std::lock_guard<std::mutex> hold(lock_);
        place = records_[slot];
        old = KeyOf(slot);
        std::memcpy(user_text_, user, sizeof user_text_);
        std::memcpy(password_text_, password, sizeof password_text_);
        if (named) credentials_ = 1;
    }
    // The host is looked up once for each new URL, not at every call.
    if (given_[slot] != url || urls_[slot].empty()) {
        std::string resolved;
        if (ParseHostAndPath(url, place.host, place.DevStream, lookup_, &resolved) != 0) return -1;
        given_[slot] = url;
        urls_[slot] = resolved;
        std::lock_guard<std::mutex> hold(lock_);
        std::memcpy(records_[slot].host, place.host, sizeof place.host);
        std::memcpy(records_[slot].DevStream, place.DevStream, sizeof place.DevStream);
    }
    int32_t result = 0;  // without a handle: it takes the URL when it is made
    if (handles_[slot] != nullptr) result = QX_STRKIT_SetUrl(handles_[slot], urls_[slot].c_str());
    if (devices_ == nullptr || result != 0) return result;
    bool elsewhere = false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        elsewhere = ShownElsewhere(slot, old.IP, old.DevStream);
    }
    if (!elsewhere) MarkNotLive(old);
    return result;
}

}  // namespace panoctl
