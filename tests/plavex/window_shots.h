// Test windows and what the screen shows of them (Windows only).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qxtest {

// Dispatches the messages waiting for the calling thread (a bounded number).
void Pump();
// A visible top-most pop-up window with a plain window procedure.
HWND MakeTestWindow(const wchar_t* className, int x, int y, int width, int height);
// The window's client area as it stands on the screen, B, G, R, 0 per pixel.
std::vector<uint8_t> ClientScreenshot(HWND window, int width, int height);
// Mean difference per channel between a screenshot (B, G, R, 0 per pixel)
// and a 4:2:0 planar picture of the same size as the player converts it.
double MeanShotError(const std::vector<uint8_t>& bgrx, const std::vector<uint8_t>& planar,
                     int width, int height);
// A screenshot as a binary PPM, for a person to look at.
void SaveShotPpm(const std::string& path, const std::vector<uint8_t>& bgrx, int width, int height);

}  // namespace qxtest
