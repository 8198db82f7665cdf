// The channel table and the pane layout in the settings module
// "chnm_config".
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "channels/channel_manager.h"
#include "config/config_wrapper.h"

namespace panoctl {
namespace {

constexpr char kModule[] = "chnm_config";

std::string Item(int32_t slot, const char* key) {
    return std::to_string(slot) + ":" + key;
}

// A text too long for its field is left out rather than cut.
void ReadText(ConfigWrapper& config, int32_t slot, const char* key, char* field, size_t size) {
    char* text = nullptr;
    config.GetString(kModule, Item(slot, key).c_str(), "", &text);
    if (text != nullptr && text[0] != '\0' && std::strlen(text) < size) {
        std::memcpy(field, text, std::strlen(text) + 1);
    }
    std::free(text);
}

bool Opened(ConfigWrapper* config) {
    return config != nullptr && !config->MasterPath().empty() &&
           config->Init(config->MasterPath()) == 0;
}

}  // namespace

int32_t ChannelManager::LoadChannelSettings() {
    if (config_ == nullptr) return kChnmErrNoList;
    if (!Opened(config_)) return kChnmErrConfig;
    for (int32_t s = 0; s < kChannelSlots; ++s) {
        ChannelRecord& r = records_[s];
        ReadText(*config_, s, "DevIp", r.host, sizeof r.host);
        ReadText(*config_, s, "DevChn", r.DevChn, sizeof r.DevChn);
        ReadText(*config_, s, "DevStream", r.DevStream, sizeof r.DevStream);
        config_->GetBool(kModule, Item(s, "IsLastVod").c_str(), 0, &r.IsLastVod);
        config_->GetBool(kModule, Item(s, "isMute").c_str(), 0, &r.isMute);
    }
    config_->Release();
    return 0;
}

int32_t ChannelManager::LoadLayout(int32_t* kind) {
    if (config_ == nullptr) return kChnmErrNoList;
    if (kind == nullptr) return kChnmErrNullPtr;
    if (!Opened(config_)) return kChnmErrConfig;
    if (config_->GetInt(kModule, "chnm:showtype", 1, &layout_) != 0) layout_ = 1;
    *kind = layout_;
    return 0;
}

// Every item of the table is set in place: items of the module that the
// manager does not know stay as they are, and the file is replaced whole.
int32_t ChannelManager::SaveSettings() {
    if (config_ == nullptr) return kChnmErrNoList;
    if (!Opened(config_)) return kChnmErrConfig;
    // The slots' device fields and live marks change on their event threads:
    // they are copied under the lock and written out after it is released.
    ChannelRecord copies[kChannelSlots];
    {
        std::lock_guard<std::mutex> hold(lock_);
        for (int32_t s = 0; s < kChannelSlots; ++s) {
            if (records_[s].window == nullptr) records_[s].IsLastVod = 0;
            copies[s] = records_[s];
        }
    }
    bool ok = config_->PutString(kModule, "chnm:showtype", std::to_string(layout_).c_str()) == 0;
    for (int32_t s = 0; s < kChannelSlots; ++s) {
        const ChannelRecord& r = copies[s];
        const std::string texts[5] = {std::string(r.host, strnlen(r.host, sizeof r.host)),
                                      std::string(r.DevChn, strnlen(r.DevChn, sizeof r.DevChn)),
                                      std::string(r.DevStream, strnlen(r.DevStream, 24)),
                                      std::to_string(uint32_t(r.IsLastVod)),
                                      std::to_string(uint32_t(r.isMute))};
        const char* keys[5] = {"DevIp", "DevChn", "DevStream", "IsLastVod", "isMute"};
        for (int i = 0; i < 5; ++i) {
            ok = config_->PutString(kModule, Item(s, keys[i]).c_str(), texts[i].c_str()) == 0 && ok;
        }
    }
    if (!ok || config_->SaveModule(kModule) != 0) return kChnmErrSave;
    return 0;
}

}  // namespace panoctl
