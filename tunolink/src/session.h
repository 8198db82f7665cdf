// The session object behind a public handle.
#pragma once

#include "Tunolink.h"
#include "cmd_client.h"

namespace tunolink {

inline CCmdClient* ClientOf(QORA_Handle handle) {
    return reinterpret_cast<CCmdClient*>(handle);
}
inline QORA_Handle HandleOf(CCmdClient* client) {
    return reinterpret_cast<QORA_Handle>(client);
}

}  // namespace tunolink
