// A stand-in of the streaming library's interface for the channel manager's
// tests: it records every call, answers with results a test sets, and raises
// events from threads of its own, as the library does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qx_strkit.h"

namespace strkitfake {

struct Call {
    std::string name;
    int32_t channel;  // the channel the handle was registered with (-1 before)
    std::string text;
    std::vector<int32_t> args;
};

void Reset();
std::vector<Call> Calls();
int CountOf(const std::string& name);
// Every later call of that name answers result; "name@channel" names the
// calls on the handle of one channel (before the name alone), and
// "name@channel:text" those of them given that text (before both).
void SetResult(const std::string& name, int32_t result);
// The URL the handle of channel last took (SetUrl answered 0).
std::string SessionUrl(int32_t channel);
// The picture size QX_STRKIT_GetPicInfo reports.
void SetPicture(int32_t width, int32_t height);
int LiveHandles();
// The last OSD text item drawn (name and its text block's fields).
QX_STRKIT_DrawItem LastItem();
QX_STRKIT_OsdText LastText();
// Raises an event of the handle registered for channel on a new thread and
// waits for the callback to return; the callback's result.
int32_t RaiseOnThread(int32_t channel, int32_t event, const char* host);

}  // namespace strkitfake
