// What the settings pages and the snapshot preview read and change of the
// main window. They find it as an ancestor window (the dialogs are owned by
// it), so they work whichever window class implements this.
#pragma once

#include <string>

#include "winframe/win.h"

namespace plavista {

class PlayerSettings {
public:
    virtual ~PlayerSettings() = default;
    // Folders are written into buffers of 260 characters.
    virtual void GetCaptureDir(char* out) const = 0;
    virtual int SetCaptureDir(const char* dir) = 0;
    virtual void GetWatermarkDir(char* out) const = 0;
    virtual int SetWatermarkDir(const char* dir) = 0;
    virtual void SetWatermarkSettings(int enable, int osd, int log, const std::string& key) = 0;
    virtual void GetWatermarkSettings(int* enable, int* osd, int* log, std::string* key) const = 0;
};

// The settings of the window found generations parents up from hwnd (an
// owned popup's parent is its owner); null where an ancestor is missing or
// is not the main window.
PlayerSettings* SettingsAbove(HWND hwnd, int generations);

}  // namespace plavista
