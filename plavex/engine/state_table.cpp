/*
 * Holds the player's permission table, indexed by operation first and state second, and looks up
 * one entry. A refused entry becomes a state error, and a same entry keeps the current state. Any
 * other entry is the next state.
 */
#include "state_table.h"

#include "qx_player.h"

namespace plavex {
namespace {

// One-letter names keep each row readable as eight columns, one per state from 0 to 7.
constexpr int32_t R = kRefused;
constexpr int32_t S = kSame;

}  // namespace

// Row numbers are PlayerOp values; rows 0 and 14 refuse every state. For example, the Pause row
// allows only state 3 and leads to state 2, and the Play row in state 3 leads to 3 again.
const int32_t PlayerStateTable[kPlayerOps][kPlayerStates] = {
    {R, R, R, R, R, R, R, R},  // 0
    {5, R, R, R, 5, R, R, R},  // 1
    {S, S, S, S, S, S, S, S},  // 2 SetDrawWnd
    {1, R, 3, R, 3, 3, 3, 3},  // 3 Play
    {R, R, R, 2, R, R, R, R},  // 4 Pause
    {R, 0, 4, 4, R, 4, 4, 4},  // 5 Stop
    {R, S, R, R, R, R, R, R},  // 6 InputVideoData
    {S, S, S, S, S, S, S, S},  // 7
    {S, S, S, S, S, R, R, R},  // 8
    {R, S, R, R, R, R, R, R},  // 9 StartTalk
    {R, S, R, R, R, R, R, R},  // 10 StopTalk
    {R, S, R, R, R, R, R, R},  // 11 InputAudioData
    {2, R, R, R, R, R, R, R},  // 12 OpenFile
    {R, R, 0, R, 0, R, R, R},  // 13 CloseFile
    {R, R, R, R, R, R, R, R},  // 14
    {R, R, S, S, 2, R, R, R},  // 15 SetPlayPos
    {R, R, S, S, R, S, S, S},  // 16 GetPlayPos
    {R, R, S, S, R, S, S, S},  // 17 Fast
    {R, R, S, S, R, S, S, S},  // 18 Slow
    {R, R, 5, 5, R, S, R, R},  // 19 OneByOne
    {R, S, R, R, R, R, R, R},  // 20 StartRecord
    {R, S, R, R, R, R, R, R},  // 21 StopRecord
    {R, S, R, S, R, R, R, R},  // 22 SnapBMP
    {R, S, R, S, R, R, R, R},  // 23 SnapJPEG
    {S, S, S, S, S, S, S, S},  // 24
    {S, S, S, S, S, S, S, S},  // 25
    {S, S, S, S, S, S, S, S},  // 26
    {S, R, R, R, R, R, R, R},  // 27 SetMediaAttr video
    {S, R, R, R, R, R, R, R},  // 28 SetMediaAttr audio
    {S, S, S, S, S, S, S, S},  // 29
    {S, S, S, S, S, S, S, S},  // 30
    {S, S, R, R, R, R, R, R},  // 31 SetMediaAttr talk audio
    {S, S, S, S, S, S, S, S},  // 32
    {R, R, S, S, S, S, S, S},  // 33 GetFileAttr
    {S, R, R, R, S, R, R, R},  // 34 SetPlayBackAttr
    {S, S, S, S, S, S, S, S},  // 35 GetPlayBackAttr
    {S, S, S, S, S, S, S, S},  // 36
};

// The range check comes first, so the table is never read outside its bounds. For example, state 3
// with kOpPause returns 0 with *next = 2, and state 0 with kOpPause returns QX_PLAYER_ERR_STATE.
int32_t LookUpState(int32_t state, int32_t op, int32_t* next) {
    if (state < 0 || state >= kPlayerStates || op < 0 || op >= kPlayerOps) {
        return QX_PLAYER_ERR_INVALID_ARG;
    }
    const int32_t entry = PlayerStateTable[op][state];
    if (entry == kRefused) return QX_PLAYER_ERR_STATE;
    // next may be null when a caller only tests whether the operation is allowed.
    if (next != nullptr) *next = entry == kSame ? state : entry;
    return 0;
}

}  // namespace plavex
