// What the front functions share: the player of a context and the connected
// check of the camera commands.
#pragma once

#include "context/stream_context.h"
#include "qx_strkit.h"

namespace strevo {

// The player handle of the context, made on first use (possibly NULL: the
// player call then fails and reports it).
inline QX_PLAYER_Handle PlayerOf(StreamSdkContext& context) {
    QX_PLAYER_Handle player = nullptr;
    context.LookupPlayer(&player);
    return player;
}

// Camera commands need a session that is connected (states 0 to 3); the
// check makes no session.
inline bool Connected(StreamSdkContext& context) {
    int32_t state = QX_STRKIT_SESSION_DISCONNECTED;
    return context.ReadSessionState(&state) == 0 && state >= 0 && state < 4;
}

}  // namespace strevo
