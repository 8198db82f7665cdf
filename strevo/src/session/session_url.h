// The camera URL of a live session: scheme, host, port, channel and the
// credentials, read into the camera address that the session also hands to
// its camera clients.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/resolver.h"
#include "qx_strkit.h"

namespace strevo {

// The camera address, in the layout the camera clients take by value.
struct CameraAddress {
    char Host[32] = {};
    uint32_t Port = 80;
    int32_t Channel = 0;
    char User[32] = {};
    char Password[32] = {};
};
static_assert(sizeof(CameraAddress) == 104, "camera address is 104 bytes");

// Reads url (at most QX_STRKIT_URL_MAX characters) over *address (fields the URL does not name keep
// their values): 0, or QX_STRKIT_ERR_INVALID_ARG with *address untouched for a URL that is too
// long, holds blanks or control characters, has another scheme, a host that resolves to nothing or
// to the broadcast address, or a port outside 1..65535.
int32_t ParseSessionUrl(const char* url, CameraAddress* address,
                        plat::NameLookupFn lookup = plat::SystemNameLookup);

}  // namespace strevo
