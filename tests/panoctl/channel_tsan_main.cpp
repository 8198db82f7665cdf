// ThreadSanitizer run of the channel manager: every slot's events arrive on
// threads of the streaming stand-in while the window thread sets callbacks,
// draws alarms, reads states and sets the slots' URLs with and without
// credentials (which the events write into the device list) and saves the
// slots' settings (which read the marks the events write). Exit status 0
// when every event reached the panel.
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "channels/channel_manager.h"
#include "channels/device_records.h"
#include "conf_fixture.h"
#include "config/config_wrapper.h"
#include "strkit_fake.h"

namespace {

std::atomic<int> g_seen{0};

int QX_STDCALL OnEvent(int32_t, int32_t, void*, int32_t, void*) {
    ++g_seen;
    return 0;
}

void OnNotice(int32_t, const char*, const char*, void*) {}

const int32_t kEvents[] = {QX_STRKIT_EVENT_PLAYING, QX_STRKIT_EVENT_RECORD_STARTED,
                           QX_STRKIT_EVENT_RECORD_STOPPED, QX_STRKIT_EVENT_STREAM_STARTED,
                           QX_STRKIT_EVENT_LINK_LOST};

}  // namespace

int main() {
    using panoctl::ChannelManager;
    constexpr int kRounds = 40;
    panoctl::ConfFolder folder("chnm_tsan");
    panoctl::ConfigWrapper config(folder.folder);
    ChannelManager m(&config);
    panoctl::DeviceRecordList devices;
    panoctl::DeviceRecord device{};
    std::snprintf(device.IP, sizeof device.IP, "10.0.0.1");
    std::snprintf(device.DevStream, sizeof device.DevStream, "1");
    devices.Add(device);
    m.SetDeviceList(&devices);
    m.SetEventCallBack(&OnEvent, nullptr);
    m.SetNoticeCallBack(&OnNotice, nullptr);
    for (int32_t s = 0; s < panoctl::kChannelSlots; ++s) {
        if (m.SetChannelUrl(s, "http://10.0.0.1/1") != 0 || m.Connect(s) != 0) return 1;
    }
    std::vector<std::thread> raisers;
    for (int32_t s = 0; s < panoctl::kChannelSlots; ++s) {
        raisers.emplace_back([s] {
            for (int r = 0; r < kRounds; ++r)
                for (int32_t e : kEvents) strkitfake::RaiseOnThread(s, e, "10.0.0.1");
        });
    }
    for (int r = 0; r < kRounds * 4; ++r) {
        m.SetEventCallBack(&OnEvent, nullptr);
        m.SetNoticeCallBack(&OnNotice, nullptr);
        m.ShowAlarmOsd(r % panoctl::kChannelSlots, QX_STRKIT_EVENT_PEA_ALARM, "person");
        int32_t state = 0;
        m.GetState(r % panoctl::kChannelSlots, 0, &state);
        m.SetChannelUrl(r % panoctl::kChannelSlots,
                        r % 2 ? "http://10.0.0.1/1&username=u&password=p" : "http://10.0.0.1/1");
        if (r % 4 == 0 && m.SaveSettings() != 0) return 1;
    }
    for (std::thread& t : raisers) t.join();
    // Every kind of these reaches the panel, the record events too.
    const int expected = panoctl::kChannelSlots * kRounds * 5;
    if (g_seen.load() != expected) {
        std::fprintf(stderr, "events seen %d, expected %d\n", g_seen.load(), expected);
        return 1;
    }
    return 0;
}
