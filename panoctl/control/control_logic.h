// The pieces of the control's own logic that need no window: the version
// block, the stream-address length limit and the program launches.
#pragma once

#include <cstdint>
#include <string>

#include "control/dispatch_table.h"

namespace panoctl {

constexpr int32_t kCtrlErrNullPointer = int32_t(0xA1888001);
constexpr int32_t kCtrlErrBufferSmall = int32_t(0xA1888002);
constexpr int32_t kCtrlErrNoSetupPage = int32_t(0xA1888003);
constexpr int32_t kCtrlErrNoProgram = int32_t(0xA1888004);
constexpr int32_t kCtrlErrLaunch = int32_t(0xA1888005);
constexpr int32_t kCtrlErrUrlTooLong = int32_t(0xA1888006);

// Five 80-byte zero-padded text fields: control version, streaming library
// version, module description, company, and a spare.
struct VersionInfoBlock {
    char field[5][80];
};
static_assert(sizeof(VersionInfoBlock) == 400, "the block is 100 words");

void FillVersionBlock(VersionInfoBlock* block);
// GetVersion: the block into the caller's words when they can hold it all.
// A single word passed by reference (all a script can give) is too small,
// whatever length the script claims.
int32_t CopyVersionWords(const WordsArg& words, int32_t claimedLength);

// The panel copies each stream address into a 260-byte buffer; the longest
// address url can give (port, channel path and account appended) must fit.
constexpr size_t kStreamUrlBuffer = 260;
bool StreamUrlFits(const std::string& url);

// Starts a program of the control's own folder (never one found through the
// search path): 0, kCtrlErrNoProgram when it is not there, kCtrlErrLaunch
// when it would not start. While the instance it started runs, a call
// starts none and brings that instance's window to the front (0).
int32_t LaunchBesideControl(const char* program);
// The same for a program of folder (given with its trailing separator).
int32_t LaunchOnce(const std::string& folder, const char* program);

}  // namespace panoctl
