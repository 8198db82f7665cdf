// Every export of the tuning library but QORA_Init and QORA_DeInit, each
// called with a given handle and with the scratch output it may write.
#pragma once

#include <vector>

#include "Tunolink.h"
#include "bad_handles.h"

namespace tltest {

using TunolinkCase = qxtest::ExportCase<QORA_Handle>;

std::vector<TunolinkCase> AllCallsButInitAndDeInit();

}  // namespace tltest
