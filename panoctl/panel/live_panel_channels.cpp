// The live panel's channels: stream addresses, connecting and disconnecting
// through the connection supervisor, and the streaming events.
#include <string>
#include <vector>

#include "channels/channel_manager.h"
#include "detect/detection_parse.h"
#include "panel/live_panel_dlg.h"
#include "panel/panel_messages.h"
#include "panel/panel_texts.h"
#include "videoarea/pane_manager.h"

namespace panoctl {

// A page's SetUrl changes every slot it names or none of them: a URL too
// long for a slot, or one that a slot's session refuses, leaves every slot
// with the camera it had (and the talk with the camera its question names).
int32_t CLivePanelDlg::SetUrl(const char* url, int32_t port, int32_t channel) {
    if (!channels_ || !panes_) return kPanelErrNoPanel;
    const std::string base = BaseUrl(url != nullptr ? url : "", port);
    std::vector<SlotUrl> urls;
    if (channel != -1) urls.push_back({0, ChannelUrl(base, std::to_string(channel))});
    for (int32_t slot = 0; channel == -1 && slot < maxChannels_; ++slot)
        urls.push_back({slot, ChannelUrl(base, SlotPath(slot))});
    if (urls.empty()) return kPanelErrNoPanel;
    // A URL the streaming library's buffer cannot hold is refused whole.
    for (const SlotUrl& u : urls) {
        if (!UrlFits(u.url)) return kPanelErrTooLong;
    }
    const int32_t result = channels_->SetChannelUrls(urls);
    if (result != 0) return result;
    for (const SlotUrl& u : urls) {
        channels_->SetMute(u.slot, 0, 0);
        urlSet_[u.slot] = 1;
        AllowUploadTo(u.slot);
    }
    return 0;
}

// The algorithm upload goes only to the camera the stream URL names (its
// address as the channel manager resolved it).
void CLivePanelDlg::AllowUploadTo(int32_t slot) {
    uploader_.SetAllowedHost(SlotHost(channels_.get(), slot));
}

int32_t CLivePanelDlg::GetPlayState(int32_t channel) {
    if (!channels_ || !panes_) return kPanelErrNoPanel;
    int32_t state = -1;
    if (channels_->GetState(Resolve(channel), 0, &state) != 0) return kPanelErrNoPanel;
    return state;
}

int32_t CLivePanelDlg::Connect(int32_t channel) {
    if (!initialised_ || !channels_ || !supervisor_) return kPanelErrNoPanel;
    const int32_t slot = Resolve(channel);
    if (slot < 0 || slot >= kChannelSlots) return kPanelErrNotConnected;
    return supervisor_->Connect(slot);
}

// The disconnect itself runs on the slot's supervisor thread; this thread
// keeps dispatching its messages until it has ended, so that a connect
// thread that needs the window thread (its pane) can always finish.
int32_t CLivePanelDlg::Disconnect(int32_t userFlag, int32_t channel) {
    if (!channels_ || !panes_ || !supervisor_) return kPanelErrNoPanel;
    const int32_t slot = Resolve(channel);
    if (slot < 0 || slot >= kChannelSlots) return kPanelErrNotConnected;
    if (userFlag == 1 && supervisor_->GetResumeWord(slot) == kResumeAfterReconnect)
        recorder_.ClearRecStatusIfActive(slot);
    if (SlotConnected(channels_.get(), slot)) {
        if (SlotRecording(channels_.get(), slot)) recorder_.ClearRecStatusIfActive(slot);
        if (recorder_.RateShown() && OnUiThread()) ToggleRateDisplay();
    }
    supervisor_->Disconnect(userFlag, slot, OnUiThread() ? PanelPump() : PumpFn());
    return 0;
}

int32_t CLivePanelDlg::ConnectAll(int32_t start) {
    if (!channels_ || !supervisor_ || connectAllStopping_) return kPanelErrNoPanel;
    supervisor_->SetSlotCount(maxChannels_);
    if (start == 1) return supervisor_->ConnectAll(1, PanelPump());
    connectAllStopping_ = true;
    const int32_t result = supervisor_->ConnectAll(0, PanelPump());
    connectAllStopping_ = false;
    return result;
}

int32_t CLivePanelDlg::OnStreamEvent(int32_t channel, int32_t event, void* data, int32_t length) {
    {
        std::lock_guard<std::mutex> hold(panelLock_);
        if (closing_) return kPanelErrNoPanel;
    }
    if (!supervisor_) return kPanelErrNoPanel;
    if (channel < 0 || channel >= kChannelSlots) return 0;
    switch (event) {
        case QX_STRKIT_EVENT_MD_ALARM:
        case QX_STRKIT_EVENT_OD_ALARM:
        case QX_STRKIT_EVENT_PEA_ALARM:
        case QX_STRKIT_EVENT_VFD_ALARM:
        case QX_STRKIT_EVENT_AVD_ALARM:
            return detection_.OnEvent(channel, event, data, length, 0);
        case QX_STRKIT_EVENT_PEA_TARGETS:
            return detection_.OnEvent(channel, event, data, length, kTargetBlockBytes);
        case QX_STRKIT_EVENT_VFD_FACES:
            return detection_.OnEvent(channel, event, data, length, kFaceBlockBytes);
        case QX_STRKIT_EVENT_RECORD_DISK_LOW:
            // The user learns why the recording ended (its own stop notice
            // follows) or did not start, once while the disk stays full.
            if (recorder_.DiskLowNoticeDue(channel))
                Post({PostedWork::kNotice, channel, RecordDiskLowNotice(channel), "Warning"});
            return 0;
        case QX_STRKIT_EVENT_RECORD_STARTED:
            recorder_.OnRecordStarted(channel);
            return supervisor_->OnStreamEvent(channel, event, length);
        default:
            return supervisor_->OnStreamEvent(channel, event, length);
    }
}

}  // namespace panoctl
