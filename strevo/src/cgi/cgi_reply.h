// The camera's answers to the detection and picture reads, into the
// caller's detection records. Fields a reply does not name keep their
// values.
#pragma once

#include <cstdint>
#include <string_view>

#include "qx_strkit.h"

namespace strevo {

// Motion, occlusion and cover regions ("var 1_x=10;" ...): fills up to four
// records and returns how many distinct regions the reply named.
int32_t ParseRegionReply(std::string_view reply, QX_STRKIT_DetectAttr records[4]);
// Favoured encoding and video cut (enable, x, y, w, h, qp, qpabs) into one record.
void ParseAreaReply(std::string_view reply, QX_STRKIT_DetectAttr* record);
// Brightness, contrast, hue and saturation into records 0..3.
void ParsePictureReply(std::string_view reply, QX_STRKIT_DetectAttr records[4]);

}  // namespace strevo
