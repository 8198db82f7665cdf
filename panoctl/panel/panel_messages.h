// The live panel's private window messages (numbers fixed by the control's
// message range; the panes' own are the video area's).
#pragma once

#include "videoarea/pane_messages.h"
#include "winframe/win.h"

namespace panoctl {

constexpr UINT WM_PICTURE_ATTRS = 0x2961;
constexpr UINT WM_DETECTION_RESULT = 0x2962;
constexpr UINT WM_CONNECT_RESULT = 0x2963;
constexpr UINT WM_CHANNEL_DISCONNECTED = 0x2964;
// Texts and window changes that other threads ask of the panel: they only
// post, the window thread applies (see CLivePanelDlg::FlushPosted).
constexpr UINT WM_PANEL_POSTED_WORK = 0x2970;
// Notices of the connection supervisor and the detection side.
constexpr UINT WM_PANEL_NOTICE = 0x2971;
// A recording to start again after a reconnect (wParam the slot).
constexpr UINT WM_PANEL_RESUME_RECORD = 0x2972;

// Context-menu commands.
constexpr UINT ID_MENU_RECORD = 32771;
constexpr UINT ID_MENU_CAPTURE = 32772;
constexpr UINT ID_MENU_TALK = 32773;
constexpr UINT ID_MENU_CONNECT = 32775;

// The key the panel reacts to besides the panes' Escape.
constexpr WPARAM kKeyEnter = 13;

}  // namespace panoctl
