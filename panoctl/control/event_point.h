// The control's outgoing interface: sinks may connect, though the control
// never fires an event.
#pragma once

#include "control/ole.h"

namespace panoctl {

// A connection point for iid inside container (not owned: the container
// owns the point and outlives every use of it).
IConnectionPoint* MakeEventPoint(IConnectionPointContainer* container, REFIID iid);

}  // namespace panoctl
