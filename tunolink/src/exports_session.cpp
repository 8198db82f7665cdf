// The session exports: argument checks, then the session object.
#include "session.h"

using tunolink::CCmdClient;
using tunolink::kBadArgument;
using tunolink::Sessions;

extern "C" {

int32_t QX_STDCALL QORA_Init(QORA_Handle* handle) {
    if (!handle) return kBadArgument;
    return tunolink::OpenSession(handle);
}

int32_t QX_STDCALL QORA_DeInit(QORA_Handle handle) {
    return tunolink::CloseSession(handle);
}

int32_t QX_STDCALL QORA_SetUrl(QORA_Handle handle, const char* address, int32_t port) {
    if (!address) return kBadArgument;
    return Sessions().Call(handle, [&](CCmdClient& c) {
        c.SetEndpoint(address, port);
        return tunolink::kOk;
    });
}

int32_t QX_STDCALL QORA_SendCmd(QORA_Handle handle, const char* request, int32_t length) {
    // A length beyond one datagram could never go out whole.
    if (!request || length <= 0 || length > tunolink::kMaxDatagram) return kBadArgument;
    return Sessions().Call(handle, &CCmdClient::TransactByte, request, length);
}

}  // extern "C"
