// The talk client's messages: the invite with the encoder offer, the
// camera's answer, the ack, and the "$"-framed RTP packets of the talk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "qx_strkit.h"
#include "talk/talk_url.h"

namespace strevo {

constexpr int32_t kTalkMaxPayload = 320;
constexpr int32_t kTalkAudioPort = 1200;

// What the camera's answer selects.
struct TalkAnswer {
    int32_t session = 0;
    int32_t audioType = 5;  // 4 G.726, else 5 AMR-NB
    int32_t numbers[3] = {};
    int32_t transport = 1;  // 0 udp, 1 otherwise (talk always goes on the connection)
    int32_t audioPort = 0;
};

// The "call_invite" POST offering up to four encoders; -1 when count < 1.
int32_t TalkInvite_Build(const TalkUrlParts& url, const QX_NET_TalkAbility* pstruAbility,
                         int32_t s32Count, std::string* pInviteCtx);
// The "call_ack" POST naming the session.
int32_t TalkAck_Build(const TalkUrlParts& url, int32_t s32Session, std::string* pAck);
// Whether text holds the four answer fields, each with its line end.
bool TalkReply_Complete(std::string_view text);
// 0 with *answer filled for a 200 answer with all four fields, else -1.
int32_t TalkReply_Check(std::string_view pRespCtx, TalkAnswer* answer);
// One talk packet; -1 for a payload outside 1..320 bytes.
int32_t TalkPacket_Build(int32_t s32AudioType, const uint8_t* pu8Data, int32_t s32Length,
                         uint32_t u32TimeLow, uint32_t u32TimeHigh, int32_t s32Sequence,
                         std::vector<uint8_t>* pPacket);

}  // namespace strevo
