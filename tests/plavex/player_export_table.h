// Every QX_PLAYER_* export that takes a handle, but the release, each
// called with a given handle and with the scratch output it may write.
#pragma once

#include <vector>

#include "bad_handles.h"
#include "qx_player.h"

namespace plavextest {

using PlayerCase = qxtest::ExportCase<QX_PLAYER_Handle>;

std::vector<PlayerCase> PlayerHandleCalls();

}  // namespace plavextest
