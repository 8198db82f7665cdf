// The live panel's channels: stream addresses, connecting and disconnecting,
// the connect-all worker and the streaming events.
#include <process.h>

#include <cstring>

#include "channels/channel_manager.h"
#include "panel/live_panel_dlg.h"
#include "panel/pane_manager.h"
#include "panel/panel_messages.h"
#include "panel/panel_texts.h"

namespace panoctl {

int32_t CLivePanelDlg::SetUrl(const char* url, int32_t port, int32_t channel) {
    if (!channels_ || !panes_) return kPanelErrNoPanel;
    const std::string base = BaseUrl(url != nullptr ? url : "", port);
    auto setSlot = [&](int32_t slot, const std::string& path) {
        channels_->SetMute(slot, 0, 0);
        const std::string full = ChannelUrl(base, path);
        // A URL the streaming library's buffer cannot hold is refused whole.
        if (!UrlFits(full)) return kPanelErrTooLong;
        char buffer[kUrlBufferSize] = {};
        std::memcpy(buffer, full.data(), full.size());
        const int32_t result = channels_->SetChannelUrl(slot, buffer);
        if (result == 0) urlSet_[slot] = 1;
        return result;
    };
    if (channel != -1) return setSlot(0, std::to_string(channel));
    int32_t result = kPanelErrNoPanel;
    for (int32_t slot = 0; slot < maxChannels_; ++slot) result = setSlot(slot, SlotPath(slot));
    return result;
}

int32_t CLivePanelDlg::GetPlayState(int32_t channel) {
    if (!channels_ || !panes_) return kPanelErrNoPanel;
    int32_t state = -1;
    if (channels_->GetState(Resolve(channel), 0, &state) != 0) return kPanelErrNoPanel;
    return state;
}

int32_t CLivePanelDlg::Connect(int32_t channel) {
    if (!initialised_ || !channels_) return kPanelErrNoPanel;
    const int32_t slot = Resolve(channel);
    if (Connected(slot)) return 0;
    ShowStatusWord(slot, "connecting");
    const int32_t result = channels_->Connect(slot);
    if (result == 0) {
        ::PostMessageA(hwnd_, WM_PANE_DRAW_BEGIN, 0, 0);
        return 0;
    }
    ShowStatusWord(slot, "disconnect");
    return result;
}

int32_t CLivePanelDlg::Disconnect(int32_t userFlag, int32_t channel) {
    if (!channels_ || !panes_) return kPanelErrNoPanel;
    const int32_t slot = Resolve(channel);
    if (slot < 0 || slot >= 16) return kPanelErrNotConnected;
    if (userFlag == 1 && recordResume_[slot] == 4) ClearRecStatusIfActive(slot);
    int32_t result = 0;
    if (Connected(slot)) {
        if (Recording(slot)) ClearRecStatusIfActive(slot);
        if (rateTimer_ && OnUiThread()) ToggleRateDisplay();
        result = channels_->DisConnect(slot);
        connected_[slot] = 0;
    }
    ShowStatusWord(slot, "disconnect");
    return result;
}

unsigned __stdcall CLivePanelDlg::ConnectAllThread(void* panel) {
    static_cast<CLivePanelDlg*>(panel)->ConnectAllLoop();
    return 0;
}

void CLivePanelDlg::ConnectAllLoop() {
    for (int32_t slot = 0; slot < maxChannels_; ++slot) {
        if (closing_ || ::WaitForSingleObject(connectAllStop_, 0) == WAIT_OBJECT_0) return;
        connected_[slot] = 0;
        Connect(slot);
    }
}

int32_t CLivePanelDlg::ConnectAll(int32_t start) {
    if (!channels_ || connectAllStopping_) return kPanelErrNoPanel;
    if (start == 1) {
        if (connectAllThread_ != nullptr) return kPanelErrNoPanel;
        ::ResetEvent(connectAllStop_);
        const uintptr_t thread =
            _beginthreadex(nullptr, 0, &CLivePanelDlg::ConnectAllThread, this, 0, nullptr);
        if (thread == 0) return kPanelErrNoPanel;
        connectAllThread_ = reinterpret_cast<HANDLE>(thread);
        return 0;
    }
    connectAllStopping_ = true;
    StopWorkers();
    for (int32_t slot = 0; slot < maxChannels_; ++slot) {
        connected_[slot] = 0;
        Disconnect(1, slot);
    }
    ::ResetEvent(connectAllStop_);
    connectAllStopping_ = false;
    return 0;
}

int32_t CLivePanelDlg::OnStreamEvent(int32_t channel, int32_t event, void*, int32_t length) {
    {
        std::lock_guard<std::mutex> hold(panelLock_);
        if (closing_) return kPanelErrNoPanel;
    }
    if (channel < 0 || channel >= 16) return 0;
    switch (event) {
        case QX_STRKIT_EVENT_PLAYING:
            connected_[channel] = 1;
            if (devType_ == 1) {
                SetPaneStatus(channel, "");
            } else if (channel == GetActiveChannel()) {
                ::PostMessageA(hwnd_, WM_CONNECT_RESULT, 0, 1);
            }
            break;
        case QX_STRKIT_EVENT_CONNECT_FAILED:
        case QX_STRKIT_EVENT_AUTH_FAILED:
            connected_[channel] = 0;
            if (devType_ == 1) {
                SetPaneStatus(channel, "disconnect");
            } else if (channel == GetActiveChannel()) {
                ::PostMessageA(hwnd_, WM_CONNECT_RESULT, 0, 0);
            }
            break;
        case QX_STRKIT_EVENT_DISCONNECTED:
            if (recordResume_[channel] == 2) recordResume_[channel] = 3;
            ::PostMessageA(hwnd_, WM_CHANNEL_DISCONNECTED, static_cast<WPARAM>(channel), 0);
            break;
        case QX_STRKIT_EVENT_LINK_LOST:
            if (recordResume_[channel] == 3) recordResume_[channel] = 4;
            connected_[channel] = 0;
            ShowStatusWord(channel, "disconnect");
            break;
        case QX_STRKIT_EVENT_RECORD_STARTED:
            recordResume_[channel] = 1;
            break;
        case QX_STRKIT_EVENT_RECORD_STOPPED:
            if (recordResume_[channel] == 1) recordResume_[channel] = 2;
            break;
        case QX_STRKIT_EVENT_CGI_DONE:
            ::PostMessageA(hwnd_, WM_PICTURE_ATTRS, static_cast<WPARAM>(length),
                           static_cast<LPARAM>(channel));
            break;
        default:
            break;
    }
    return 0;
}

}  // namespace panoctl
