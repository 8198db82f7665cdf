// Whether the hosted live-view control shows a picture yet: first asked the
// way a page can (GetPlayState says the channel plays, and Snapshot shows
// its preview box only when the player holds a decoded picture; the box is
// closed again at once), then the window is read back until its pane shows
// the picture drawn (not a uniform area). The screen is read only once a
// picture was decoded, at most ten times a second, between messages.
#pragma once

#include <windows.h>

#include "ole_host.h"

namespace panohost {

// Pumps the container's messages until GetPlayState answers 1 (playing),
// a snapshot of the active channel exists and the window shows a picture,
// or limitMs passed (false).
bool WaitForPicture(OleHost& host, HWND window, DWORD limitMs);

}  // namespace panohost
