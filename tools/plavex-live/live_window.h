// A top-level window that shows one live channel, its screenshot as a BMP
// file, and the process's committed memory.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace plavexlive {

HWND MakeChannelWindow(int index, int width, int height);
// Dispatches waiting messages for about ms milliseconds.
void PumpFor(uint32_t ms);
// The client area as it stands on the screen: 32-bit rows (blue, green,
// red, unused), bottom-up.
struct ClientPixels {
    int width = 0, height = 0;
    std::vector<uint8_t> bgrx;
};
ClientPixels CaptureClient(HWND window);
// The standard deviation of the brightness over the middle of the area
// (half its width and height, where a control's pane shows its picture):
// 0 for a uniform area, black or not.
double BrightnessSpread(const ClientPixels& pixels);
// A window shows a picture when that spread is above this: a black or
// uniformly filled window has none, any camera picture far more.
constexpr double kPictureSpread = 6.0;
bool ShowsPicture(HWND window);

// Writes the client area as it stands on the screen; false on failure.
// mean receives the mean brightness (0 for an empty, black window).
bool SaveClientBmp(HWND window, const std::string& path, double* mean);
// Private committed bytes of this process.
uint64_t CommittedBytes();

}  // namespace plavexlive
