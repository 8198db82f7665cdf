// What the manager keeps in an attached device record list: per device the
// credentials last used and whether some slot shows it live.
#include <cstring>

#include "channels/channel_manager.h"

namespace panoctl {

DeviceRecord ChannelManager::KeyOf(int32_t slot) const {
    DeviceRecord key{};
    const ChannelRecord& r = records_[slot];
    std::memcpy(key.IP, r.host, sizeof key.IP);
    std::memcpy(key.DevChn, r.DevChn, sizeof key.DevChn);
    std::memcpy(key.DevStream, r.DevStream, sizeof key.DevStream);
    return key;
}

bool ChannelManager::ShownElsewhere(int32_t slot, const char* host, const char* stream) const {
    for (int32_t s = 0; s < kChannelSlots; ++s) {
        const ChannelRecord& r = records_[s];
        if (s != slot && r.IsLastVod == 1 && std::strncmp(r.host, host, sizeof r.host) == 0 &&
            std::strncmp(r.DevStream, stream, sizeof r.DevStream) == 0) {
            return true;
        }
    }
    return false;
}

int32_t ChannelManager::MarkNotLive(DeviceRecord key) {
    const int32_t found = devices_->Find(&key);
    if (found != 0) return found;
    key.live = 0;
    return devices_->Replace(&key);
}

int32_t ChannelManager::DeviceUnbound(int32_t slot) {
    DeviceRecord key = KeyOf(slot);
    const int32_t found = devices_->Find(&key);
    return found != 0 ? found : devices_->Replace(&key);
}

DeviceRecord ChannelManager::MarkSlot(int32_t slot, int32_t live, bool* elsewhere) {
    ChannelRecord& r = records_[slot];
    r.IsLastVod = live;
    *elsewhere = ShownElsewhere(slot, r.host, r.DevStream);
    return KeyOf(slot);
}

// On the slot's event thread, while the window thread may set the slot's
// URL and credentials: what it needs of them is copied under the lock.
int32_t ChannelManager::OnStreamState(int32_t slot, int32_t event) {
    if (devices_ == nullptr) return kChnmErrNoList;
    const bool playing = event == QX_STRKIT_EVENT_PLAYING;
    bool elsewhere = false, named = false;
    char user[sizeof user_text_], password[sizeof password_text_];
    DeviceRecord key{};
    {
        std::lock_guard<std::mutex> hold(lock_);
        key = MarkSlot(slot, playing ? 1 : 0, &elsewhere);
        named = credentials_ == 1;
        credentials_ = 0;
        std::memcpy(user, user_text_, sizeof user);
        std::memcpy(password, password_text_, sizeof password);
    }
    devices_->Find(&key);
    key.live = (playing || elsewhere) ? 1 : 0;
    if (named) {
        std::memcpy(key.user, user, sizeof key.user);
        std::memcpy(key.password, password, sizeof key.password);
    }
    devices_->Replace(&key);
    return 0;
}

}  // namespace panoctl
