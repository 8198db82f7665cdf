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

int32_t ChannelManager::OnStreamState(int32_t slot, int32_t event) {
    if (devices_ == nullptr) return kChnmErrNoList;
    ChannelRecord& r = records_[slot];
    DeviceRecord key = KeyOf(slot);
    devices_->Find(&key);
    const bool elsewhere = ShownElsewhere(slot, r.host, r.DevStream);
    r.IsLastVod = event == QX_STRKIT_EVENT_PLAYING ? 1 : 0;
    key.live = (event == QX_STRKIT_EVENT_PLAYING || elsewhere) ? 1 : 0;
    if (credentials_ == 1) {
        std::memcpy(key.user, user_text_, sizeof key.user);
        std::memcpy(key.password, password_text_, sizeof key.password);
    }
    credentials_ = 0;
    devices_->Replace(&key);
    return 0;
}

}  // namespace panoctl
