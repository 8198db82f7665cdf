// Setting the slots' stream URLs. A slot's host and stream (what the talk
// question names, the settings file keeps and the device list looks up) and
// the URL its streaming session holds (where stream and talk go) are written
// together, and only for a URL the session took: a refused URL leaves them
// all as they were.
#include <cstring>
#include <string>

#include "channels/channel_manager.h"

namespace panoctl {
namespace {

constexpr char kDefaultAccount[] = "ejrih";

// Quotes and line breaks would end up in the settings file as lines of their own.
bool Writable(const std::string& url) {
    return url.find_first_of("\"'\r\n") == std::string::npos;
}

}  // namespace

int32_t ChannelManager::SetChannelUrl(int32_t slot, const char* url) {
    if (url == nullptr && slot >= 0 && slot < kChannelSlots) return kChnmErrNullPtr;
    return SetChannelUrls({{slot, url != nullptr ? url : ""}});
}

// Every URL is read first; then each slot's session takes its URL in turn,
// and a session's refusal (a connect under way) gives the slots already
// changed their old URLs back, so that a page's one call never leaves some
// slots on the new camera and others on the old. No connect begins on a
// slot meanwhile, so the sessions take their old URLs back.
int32_t ChannelManager::SetChannelUrls(const std::vector<SlotUrl>& urls) {
    Credentials credentials = CredentialsNow();
    std::vector<SlotAddress> before, after;
    std::vector<DeviceRecord> devices;
    for (const SlotUrl& wanted : urls) {
        SlotAddress next;
        const int32_t refused = PrepareUrl(wanted.slot, wanted.url.c_str(), &next, &credentials);
        if (refused != 0) return refused;
        before.push_back(AddressOf(wanted.slot));
        after.push_back(next);
        std::lock_guard<std::mutex> hold(lock_);
        devices.push_back(KeyOf(wanted.slot));
    }
    const Credentials kept = CredentialsNow();
    {
        std::lock_guard<std::mutex> taking(url_lock_);
        for (const SlotAddress& next : after) {
            if (connects_[next.slot].load() != 0) return QX_STRKIT_ERR_BUSY;
        }
        for (size_t i = 0; i < after.size(); ++i) {
            const int32_t refused = CommitUrl(after[i], credentials);
            if (refused == 0) continue;
            while (i-- > 0) RestoreUrl(before[i], kept);
            return refused;
        }
    }
    if (devices_ != nullptr) {
        for (size_t i = 0; i < after.size(); ++i) ForgetOldDevice(after[i].slot, devices[i]);
    }
    return 0;
}

// The URL read into the slot's fields as they are now (a URL without a
// path keeps the stream); the host is looked up once for each new URL, not
// at every call.
int32_t ChannelManager::PrepareUrl(int32_t slot, const char* url, SlotAddress* address,
                                   Credentials* credentials) {
    if (slot < 0 || slot >= kChannelSlots) return kChnmErrSlot;
    if (records_[slot].handleIndex >= kChannelSlots) return kChnmErrSlot;
    if (!Writable(url)) return kChnmErrBadUrl;
    std::memset(credentials->user, 0, sizeof credentials->user);
    std::memset(credentials->password, 0, sizeof credentials->password);
    std::memcpy(credentials->user, kDefaultAccount, sizeof kDefaultAccount);
    std::memcpy(credentials->password, kDefaultAccount, sizeof kDefaultAccount);
    if (ParseCredentials(url, credentials->user, credentials->password) == 0)
        credentials->named = 1;
    *address = AddressOf(slot);
    if (address->given == url && !address->url.empty()) return 0;
    std::string resolved;
    if (ParseHostAndPath(url, address->host, address->stream, lookup_, &resolved) != 0) return -1;
    if (!SessionTakes(resolved)) return QX_STRKIT_ERR_INVALID_ARG;
    address->given = url;
    address->url = resolved;
    return 0;
}

ChannelManager::SlotAddress ChannelManager::AddressOf(int32_t slot) const {
    SlotAddress address;
    address.slot = slot;
    std::lock_guard<std::mutex> hold(lock_);
    address.given = given_[slot];
    address.url = urls_[slot];
    std::memcpy(address.host, records_[slot].host, sizeof address.host);
    std::memcpy(address.stream, records_[slot].DevStream, sizeof address.stream);
    return address;
}

ChannelManager::Credentials ChannelManager::CredentialsNow() const {
    Credentials now;
    std::lock_guard<std::mutex> hold(lock_);
    std::memcpy(now.user, user_text_, sizeof now.user);
    std::memcpy(now.password, password_text_, sizeof now.password);
    now.named = credentials_;
    return now;
}

// The slot's fields follow only a URL its session took. An empty URL takes
// the session back to none, as a new handle holds.
int32_t ChannelManager::CommitUrl(const SlotAddress& address, const Credentials& credentials) {
    if (QX_STRKIT_Handle handle = handles_[address.slot]) {
        const int32_t result = QX_STRKIT_SetUrl(handle, address.url.c_str());
        if (result != 0) return result;
    }
    StoreAddress(address, credentials);
    return 0;
}

// A session that cannot take its old URL back is left with none rather than
// the new one, and its slot's fields say so (its old device kept).
void ChannelManager::RestoreUrl(const SlotAddress& before, const Credentials& kept) {
    if (CommitUrl(before, kept) == 0) return;
    SlotAddress none = before;
    none.given.clear();
    none.url.clear();
    if (CommitUrl(none, kept) != 0) StoreAddress(none, kept);
}

// The slot's event thread reads the credentials and the device fields: they
// are stored under the lock.
void ChannelManager::StoreAddress(const SlotAddress& address, const Credentials& credentials) {
    const int32_t slot = address.slot;
    std::lock_guard<std::mutex> hold(lock_);
    given_[slot] = address.given;
    urls_[slot] = address.url;
    std::memcpy(records_[slot].host, address.host, sizeof address.host);
    std::memcpy(records_[slot].DevStream, address.stream, sizeof address.stream);
    std::memcpy(user_text_, credentials.user, sizeof user_text_);
    std::memcpy(password_text_, credentials.password, sizeof password_text_);
    credentials_ = credentials.named;
}

// The device the slot showed before is no longer live, unless another
// slot shows it.
void ChannelManager::ForgetOldDevice(int32_t slot, const DeviceRecord& old) {
    bool elsewhere = false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        elsewhere = ShownElsewhere(slot, old.IP, old.DevStream);
    }
    if (!elsewhere) MarkNotLive(old);
}

StreamTarget ChannelManager::TargetOf(int32_t slot) const {
    if (slot < 0 || slot >= kChannelSlots) return {};
    std::lock_guard<std::mutex> hold(lock_);
    return {HostOf(urls_[slot]), urls_[slot]};
}

}  // namespace panoctl
