// The talk client's interface. The talk protocol is not part of this build
// yet: every call fails with the client's only failure code, and no
// connection is opened, fed or closed.
#include "qx_strkit.h"

extern "C" {

int32_t QX_STDCALL QX_NET_TalkStart(int32_t* socket, const char* url,
                                    const QX_NET_TalkAbility* abilities, int32_t count,
                                    void* reserved1, void* reserved2, int32_t result[5]) {
    return -1;
}

int32_t QX_STDCALL QX_NET_TalkSendData(int32_t* socket, int32_t audioType, const uint8_t* data,
                                       int32_t length, uint32_t timeStampLow,
                                       uint32_t timeStampHigh, int32_t sequence) {
    return -1;
}

int32_t QX_STDCALL QX_NET_TalkStop(int32_t* socket) {
    return -1;
}

}  // extern "C"
