// What the connection and detection code hands to the panel's window thread.
// Nothing of it touches a window from a streaming or worker thread: every
// status text, connect result, drawing of region records and timer request
// travels as one of these notices, and the window thread acts on it.
#pragma once

#include <cstdint>
#include <memory>

#include "detect/region_items.h"

namespace panoctl {

enum class NoticeKind {
    kStatus,               // a = StatusText: pane caption (multi-pane) or status slot 0 (active)
    kConnectResult,        // a = 1 connected, 0 failed (the panel acts for the active slot only)
    kChannelDisconnected,  // a = the connect generation it ends (stop the slot's recording, show
                           // "disconnect")
    kPictureAttrs,         // a = record count answered by the camera
    kDetectionResult,      // regions = the alarm regions to draw on list 2
    kPaneDrawBegin,        // a connect request was started
    kSetupRequest,         // the slot is playing again: repeat a pending set-up request
    kSceneTimer,           // start the "Scene Changed" timer, or restart its count
};

enum class StatusText { kConnecting, kConnected, kDisconnect };

struct PanelNotice {
    NoticeKind kind;
    int32_t slot = 0;
    int32_t a = 0;
    // The items of one detection event, owned by the notice (a copy per
    // event, so that sixteen raising threads share no store).
    std::unique_ptr<RegionItems> regions;
};

// Implemented by the panel with PostMessage (a notice that cannot be posted
// is dropped there); tests keep a queue.
class PanelPoster {
public:
    virtual ~PanelPoster() = default;
    virtual void Post(PanelNotice notice) = 0;
};

}  // namespace panoctl
