// Whether the hosted live-view control has a picture yet, asked the way a
// page can: GetPlayState says the channel plays, and Snapshot, which shows
// its preview box only when the player holds a decoded picture. The box is
// closed again at once. The screen is not read meanwhile: a read that
// meets the player's drawing into the same window can stall both.
#pragma once

#include <windows.h>

#include "ole_host.h"

namespace panohost {

// Pumps the container's messages until GetPlayState answers 1 (playing)
// and a snapshot of the active channel exists, or limitMs passed (false).
bool WaitForPicture(OleHost& host, DWORD limitMs);

}  // namespace panohost
