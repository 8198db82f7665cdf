// Every QX_STRKIT_* export that takes a handle, but the release, each
// called with a given handle and with the scratch output it may write.
#pragma once

#include <vector>

#include "bad_handles.h"
#include "qx_strkit.h"

namespace strevotest {

using StrevoCase = qxtest::ExportCase<QX_STRKIT_Handle>;

std::vector<StrevoCase> HandleCallsButRelease();

}  // namespace strevotest
