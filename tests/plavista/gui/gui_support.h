// What the player's window tests share: prompts that answer every box and
// run every dialog without a modal loop (or with one, when a case wants the
// real thing), bounded message pumping, screenshots, snapshot pictures.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dialog_prompts.h"

namespace plavista {

class TestPrompts : public DialogPrompts {
public:
    std::vector<std::string> boxes;  // "caption:text" of every message box
    std::string chosen;              // the file dialog's answer (empty: cancel)
    std::string folder;              // the folder browser's answer (empty: cancel)
    std::vector<UINT> dialogs;       // templates of the dialogs run
    // Drives a dialog made modeless for its owner (not yet shown); whatever
    // is left of it is closed afterwards.
    std::function<void(wf::Dialog&)> onDialog;
    // Runs the real modal loop instead (the case must end it).
    bool realModal = false;
    wf::Dialog* running = nullptr;

    int MessageBox(HWND, const std::string& text, const std::string& caption, UINT) override;
    bool FileDialog(HWND, wf::FileDialogRequest* request) override;
    bool BrowseFolder(HWND, const std::string&, std::string* path) override;
    INT_PTR RunDialog(wf::Dialog& dialog, HWND owner) override;
};

// Handles messages until done() holds, at most limit milliseconds.
bool PumpUntil(const std::function<bool()>& done, DWORD limit = 5000);
// Saves what the screen shows of window into the tests' screenshot folder.
void SaveScreenshot(HWND window, const std::string& name);
// A host path as the Windows side names it.
std::string WindowsPath(std::string unixPath);
// A 24-bit bottom-up BMP file of w x h pixels in a colour ramp.
std::vector<uint8_t> TestBmp(int w, int h);

}  // namespace plavista
