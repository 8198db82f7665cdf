// The camera's preset list ("var 0_name=\"door\";" and "var 0_status=\"1\";"
// lines, two per preset) into eight preset records.
#pragma once

#include <string_view>

#include "qx_strkit.h"

namespace strevo {

constexpr int kPresetCount = 8;

// Fills records (which the caller cleared) from reply. Names are cut to 127
// characters so that every name keeps its terminator.
void ParsePresetReply(std::string_view reply, QX_STRKIT_PresetPoint records[kPresetCount]);

}  // namespace strevo
