// The talk client: opens the talk connection (invite, answer, ack), sends
// one talk packet per call, and closes. The caller keeps the connection as
// an int (-1 when none) and the sequence number; no other state is kept.
#pragma once

#include <cstdint>

#include "qx_strkit.h"

namespace strevo {

// Every wait of the talk client (connect, each send, the answer).
constexpr uint32_t kTalkWaitMs = 10000;

int32_t TalkClient_Start(int32_t* ps32Socket, const char* pszUrl,
                         const QX_NET_TalkAbility* pstruAbility, int32_t s32Count,
                         int32_t s32Result[5]);
int32_t TalkClient_SendData(int32_t* ps32Socket, int32_t s32AudioType, const uint8_t* pu8Data,
                            int32_t s32Length, uint32_t u32TimeLow, uint32_t u32TimeHigh,
                            int32_t s32Sequence);
// Closes the connection and sets *ps32Socket to -1; -1 is left alone.
int32_t TalkClient_Stop(int32_t* ps32Socket);
// Ends both directions of the connection without closing it, so that a
// send blocked on another thread returns at once.
void TalkClient_Interrupt(int32_t s32Socket);
// The waits above, for tests of a silent camera (0 restores the default).
void TalkClient_SetWaitMs(uint32_t u32WaitMs);

}  // namespace strevo
