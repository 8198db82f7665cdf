// A top-level window that shows one live channel, its screenshot as a BMP
// file, and the process's committed memory.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace plavexlive {

HWND MakeChannelWindow(int index, int width, int height);
// Dispatches waiting messages for about ms milliseconds.
void PumpFor(uint32_t ms);
// Writes the client area as it stands on the screen; false on failure.
// mean receives the mean brightness (0 for an empty, black window).
bool SaveClientBmp(HWND window, const std::string& path, double* mean);
// Private committed bytes of this process.
uint64_t CommittedBytes();

}  // namespace plavexlive
