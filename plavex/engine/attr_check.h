// Validation of the media attribute records a caller sets.
#pragma once

#include <cstdint>

#include "qx_player.h"

namespace plavex {

// 0, QX_PLAYER_ERR_INVALID_ARG or QX_PLAYER_ERR_UNSUPPORTED (type).
int32_t CheckVideoAttr(const QX_PLAYER_VideoAttr& video);
// Stream and talk audio records; 0, QX_PLAYER_ERR_INVALID_ARG or
// QX_PLAYER_ERR_UNSUPPORTED (type).
int32_t CheckAudioAttr(const QX_PLAYER_AudioAttr& audio);

}  // namespace plavex
