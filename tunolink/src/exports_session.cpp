// The session exports: argument checks, then the session object.
#include <new>

#include "session.h"

using tunolink::CCmdClient;
using tunolink::ClientOf;
using tunolink::kBadArgument;

extern "C" {

int32_t QX_STDCALL QORA_Init(QORA_Handle* handle) {
    if (!handle) return kBadArgument;
    CCmdClient* client = new (std::nothrow) CCmdClient;
    *handle = tunolink::HandleOf(client);
    if (!client) return QORA_E_NOMEMORY;
    client->Construct();
    return 0;
}

int32_t QX_STDCALL QORA_DeInit(QORA_Handle handle) {
    delete ClientOf(handle);
    return 0;
}

int32_t QX_STDCALL QORA_SetUrl(QORA_Handle handle, const char* address, int32_t port) {
    if (!handle || !address) return kBadArgument;
    ClientOf(handle)->SetEndpoint(address, port);
    return 0;
}

int32_t QX_STDCALL QORA_SendCmd(QORA_Handle handle, const char* request, int32_t length) {
    // A length beyond one datagram could never go out whole.
    if (!handle || !request || length <= 0 || length > tunolink::kMaxDatagram) return kBadArgument;
    return ClientOf(handle)->TransactByte(request, length);
}

}  // extern "C"
