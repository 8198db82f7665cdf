// What the live panel's window tests share: prompts that answer without a
// box, and a bounded wait that keeps the window thread's messages moving.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "winframe/prompts.h"

namespace panoctl_test {

class AnsweringPrompts : public wf::Prompts {
public:
    int MessageBox(HWND, const std::string& text, const std::string&, UINT) override {
        messages.push_back(text);
        return IDOK;
    }
    bool FileDialog(HWND, wf::FileDialogRequest* request) override {
        ++fileDialogs;
        if (answers.empty()) return false;
        request->path = answers.front();
        answers.erase(answers.begin());
        return true;
    }
    std::vector<std::string> messages;
    std::vector<std::string> answers;  // paths chosen, in turn; none left: cancel
    int fileDialogs = 0;
};

// Pumps the calling thread's messages until done() or the time runs out;
// seen (when given) looks at each message before it is dispatched.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs,
                      const std::function<void(const MSG&)>& seen = nullptr) {
    const DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start > timeoutMs) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (seen) seen(msg);
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    return true;
}

// A 24-bit bottom-up BMP file of w x h pixels, filled with a ramp.
std::vector<uint8_t> BmpFile(int w, int h);

}  // namespace panoctl_test
