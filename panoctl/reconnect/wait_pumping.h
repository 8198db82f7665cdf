// A window thread's wait for a worker that may need the window thread
// itself (a connect thread showing its pane sends a message across threads):
// it keeps dispatching its messages between short waits, as
// MsgWaitForMultipleObjects would.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/event.h"

namespace panoctl {

// Dispatches the calling thread's pending messages (PeekMessage and
// DispatchMessage in the panel; a queue drain in tests).
using PumpFn = std::function<void()>;

// True when `done` was set within timeoutMs (kWaitForever: no limit); pump
// runs at least every sliceMs while waiting.
bool WaitPumping(plat::Event& done, uint32_t timeoutMs, const PumpFn& pump, uint32_t sliceMs = 10);

}  // namespace panoctl
