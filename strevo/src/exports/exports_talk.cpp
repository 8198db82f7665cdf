// The talk client's interface: the talk client's calls, with no exception
// crossing the boundary (every failure is the client's -1).
#include "platform/export_call.h"
#include "qx_strkit.h"
#include "talk/talk_client.h"

namespace {

// All three codes are -1, so a null handle, a failed allocation or any other fault caught by the
// guard each reaches the client as -1.
constexpr plat::ExportCodes kTalkCodes = {-1, -1, -1};

}  // namespace

extern "C" {

int32_t QX_STDCALL QX_NET_TalkStart(int32_t* socket, const char* url,
                                    const QX_NET_TalkAbility* abilities, int32_t count,
                                    void* reserved1, void* reserved2, int32_t result[5]) {
    // The two reserved pointers are not forwarded; only the socket, URL, abilities, count and
    // five-slot result reach the talk client.
    return plat::ExportGuard(kTalkCodes, strevo::TalkClient_Start, socket, url, abilities, count,
                             result);
}

int32_t QX_STDCALL QX_NET_TalkSendData(int32_t* socket, int32_t audioType, const uint8_t* data,
                                       int32_t length, uint32_t timeStampLow,
                                       uint32_t timeStampHigh, int32_t sequence) {
    // The timestamp arrives split into low and high 32-bit halves and is passed on in that form.
    return plat::ExportGuard(kTalkCodes, strevo::TalkClient_SendData, socket, audioType, data,
                             length, timeStampLow, timeStampHigh, sequence);
}

int32_t QX_STDCALL QX_NET_TalkStop(int32_t* socket) {
    // The same guard applies to stopping, so a fault here also returns -1.
    return plat::ExportGuard(kTalkCodes, strevo::TalkClient_Stop, socket);
}

}  // extern "C"
