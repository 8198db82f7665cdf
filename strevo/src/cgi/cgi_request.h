// The request targets (path and parameters) of the detection and picture
// commands. Region names are checked before they go into a request.
#pragma once

#include <cstdint>
#include <string>

#include "qx_strkit.h"

namespace strevo {

// The read of a kind (1, 2, 3, 4, 5, 7); empty for other kinds. channel is
// the stream URL's channel number.
std::string CgiReadTarget(int32_t kind, int32_t channel);
// The write of one region record (kinds 1, 2, 3); false for a name that
// cannot go into a request.
bool CgiRegionSetTarget(int32_t kind, const QX_STRKIT_DetectAttr& record, int32_t channel,
                        std::string* out);
// The favoured-encoding (4) or video-cut (5) write of record.
std::string CgiAreaSetTarget(int32_t kind, const QX_STRKIT_DetectAttr& record, int32_t channel);
// The picture-setting write of a display kind 0..4; empty for other kinds.
std::string CgiPictureSetTarget(int32_t displayKind, const QX_STRKIT_DetectAttr settings[4]);

}  // namespace strevo
