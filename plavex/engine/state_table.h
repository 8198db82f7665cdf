// Which operation is allowed in which player state, and the state after it.
#pragma once

#include <cstdint>

namespace plavex {

enum PlayerOp : int32_t {
    kOpSetDrawWnd = 2,
    kOpPlay = 3,
    kOpPause = 4,
    kOpStop = 5,
    kOpInputVideo = 6,
    kOpStartTalk = 9,
    kOpStopTalk = 10,
    kOpInputAudio = 11,
    kOpOpenFile = 12,
    kOpCloseFile = 13,
    kOpSetPlayPos = 15,
    kOpGetPlayPos = 16,
    kOpFast = 17,
    kOpSlow = 18,
    kOpOneByOne = 19,
    kOpStartRecord = 20,
    kOpStopRecord = 21,
    kOpSnapBmp = 22,
    kOpSnapJpeg = 23,
    kOpSetVideoAttr = 27,
    kOpSetAudioAttr = 28,
    kOpSetTalkAudioAttr = 31,
    kOpGetFileAttr = 33,
    kOpSetPlayBackAttr = 34,
    kOpGetPlayBackAttr = 35,
};

constexpr int32_t kPlayerOps = 37;
constexpr int32_t kPlayerStates = 8;
constexpr int32_t kRefused = -2;
constexpr int32_t kSame = -1;

// Entry [op][state]: the next state, kSame when the operation leaves the
// state as it is, or kRefused.
extern const int32_t PlayerStateTable[kPlayerOps][kPlayerStates];

// 0 with *next set (when given); QX_PLAYER_ERR_INVALID_ARG for a state or
// operation outside the table; QX_PLAYER_ERR_STATE when refused.
int32_t LookUpState(int32_t state, int32_t op, int32_t* next);

}  // namespace plavex
