// The sessions behind QORA_Handle values. Exports reach one only through
// Sessions().Call: the handle is checked against the live sessions, and no
// exception leaves the library.
#pragma once

#include "Tunolink.h"
#include "cmd_client.h"
#include "platform/export_call.h"

namespace tunolink {

// The live sessions of the library. The interface has one code for what is
// not a session, as for a bad argument, and no other for a failure inside.
plat::ExportedHandles<CCmdClient>& Sessions();

// A new session, started and registered: 0, or QORA_E_NOMEMORY with a null
// handle.
int32_t OpenSession(QORA_Handle* handle);
// 0 for a released session (and for a null handle, which does nothing);
// -1 for a handle that names no live session, a second release included.
int32_t CloseSession(QORA_Handle handle);

}  // namespace tunolink
