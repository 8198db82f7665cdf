// The players behind QX_PLAYER_Handle values. Exports reach one only
// through Players().Call: the handle is checked against the live players,
// and no exception leaves the library.
#pragma once

#include "platform/export_call.h"
#include "player.h"

namespace plavex {

// The live players of the library. The interface answers a NULL or unknown
// handle, like a failed allocation, with NULL_PTR; any other fault inside is
// an invalid argument, as the attribute setters report theirs.
plat::ExportedHandles<CPlayer>& Players();

// A new player, made and registered: 0 with *handle set, or the failure
// code with *handle NULL.
int32_t OpenPlayer(QX_PLAYER_Handle* handle);
// Stops and frees a player; NULL_PTR for a handle that names none (a second
// release included).
int32_t ClosePlayer(QX_PLAYER_Handle handle);

// The factory that players made from now on take their parts from; NULL
// goes back to the default. For tests.
void UsePartFactory(PlayerPartFactory* factory);

}  // namespace plavex
