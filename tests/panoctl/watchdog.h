// The control's tests name the shared watchdog as one of their stand-ins.
#pragma once

#include "../support/watchdog.h"

namespace panoctl::standin {
using qxtest::Watchdog;
}  // namespace panoctl::standin
