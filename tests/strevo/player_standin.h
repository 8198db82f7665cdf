// A recording stand-in of the player library's interface for tests: every
// QX_PLAYER_* call is recorded by name, answers with a result the test may
// set, and the registered callbacks can be fired on demand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qx_player.h"

namespace standin {

// Forgets the records and the configured results.
void Reset();
// The names of the calls made so far ("Initialize", "SetDrawWnd", ...).
std::vector<std::string> Calls();
int CountOf(const std::string& name);
// The result of every later call of that name (0 unless set).
void SetResult(const std::string& name, int result);
// The value QX_PLAYER_GetState type 0 reports.
void SetPlayerState(int state);
// The payload of the first video input since the last reset.
std::vector<uint8_t> FirstVideoInput();
// From now on counts the video and audio inputs whose payload is exactly
// payload (a packet a test marked as not the camera's).
void WatchInput(const std::vector<uint8_t>& payload);
int WatchedInputs();
// The path of the last StartRecord.
std::string LastRecordPath();
// Players alive now.
int LivePlayers();
// Fires the callbacks registered with a player.
int FirePostDraw(QX_PLAYER_Handle player, int pictureWidth, int pictureHeight);
// The same with the device context and window size a renderer gives. Each
// fire draws a new picture (its own time stamp).
int FirePostDrawOn(QX_PLAYER_Handle player, HDC dc, int pictureWidth, int pictureHeight,
                   int windowWidth, int windowHeight);
// The last picture drawn again (its time stamp again), as a player's
// repaint does.
int FireRepaintOn(QX_PLAYER_Handle player, HDC dc, int pictureWidth, int pictureHeight,
                  int windowWidth, int windowHeight);
int FireState(QX_PLAYER_Handle player, int type, int value);
// The talk-encode capabilities GetMediaCaps reports.
void SetTalkCaps(const QX_PLAYER_AudioCaps& caps);
// The nine words of the last talk attribute record given to SetMediaAttr.
std::vector<int32_t> LastTalkAttr();
// Delivers one captured talk frame through the callback StartTalk took, as
// the player's capture thread does; -1 when no talk capture runs.
int FireTalkCapture(QX_PLAYER_Handle player, const uint8_t* data, int length,
                    uint32_t timeStampLow);
// Makes QX_PLAYER_Uninitialize report a state change through the state
// callback first, as a player that stops itself does.
void SetStateReportOnUninitialize(bool on);

}  // namespace standin
