// Driving the tuning program's windows in-process: a pump with bounded
// waits, a board simulator on loopback, answers for message boxes, and a
// screenshot writer.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "boardsim/board_simulator.h"
#include "winframe/prompts.h"
#include "winframe/win.h"

namespace tunora_test {

// Handles what is queued (through the PreTranslateMessage chain) and what
// that queues in turn, until nothing waits or ms have passed.
void Settle(unsigned ms = 1000);
// Pumps until done() or ms have passed; returns done().
bool PumpUntil(const std::function<bool()>& done, unsigned ms);

std::string TextOf(HWND hwnd);

// Message boxes answered at once and remembered; file dialogs remembered
// and answered with chosenPath (cancelled while it is empty).
class RecordingPrompts : public wf::Prompts {
public:
    RecordingPrompts() { wf::SetPrompts(this); }
    ~RecordingPrompts() override { wf::SetPrompts(nullptr); }
    int MessageBox(HWND, const std::string& text, const std::string&, UINT) override {
        messages.push_back(text);
        return IDOK;
    }
    bool FileDialog(HWND owner, wf::FileDialogRequest* request) override {
        fileOwners.push_back(owner);
        fileRequests.push_back(*request);
        if (chosenPath.empty()) return false;
        request->path = chosenPath;
        return true;
    }

    std::vector<std::string> messages;
    std::vector<HWND> fileOwners;
    std::vector<wf::FileDialogRequest> fileRequests;
    std::string chosenPath;
};

// Writes the connection file the library reads at session start.
bool WriteDriveDConnection(const std::string& content);

// Saves the screen area of a window as a 24-bit BMP file.
bool SaveWindowBitmap(HWND hwnd, const std::string& path);

}  // namespace tunora_test
