// A modal box of this thread, seen and closed from a thread timer (which
// runs inside the box's own message loop) as a person would: its caption,
// the texts of its visible descendants, the first tab's name of a property
// sheet, and whether its owner was disabled meanwhile.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace panoctltest {

std::string Text(HWND window);
bool Contains(const std::vector<std::string>& texts, const std::string& text);

struct ModalSeen {
    std::string caption;
    std::vector<std::string> texts;
    std::string tab;
    bool ownerDisabled = false;
    HWND box = nullptr;
};

// While it lives, the first dialog box of this thread to show gets the
// command (IDOK, IDCANCEL, IDYES, IDNO) as if its button was pressed.
class ModalCloser {
public:
    ModalCloser(HWND owner, WPARAM command);
    ~ModalCloser();
    ModalCloser(const ModalCloser&) = delete;
    ModalCloser& operator=(const ModalCloser&) = delete;
    ModalSeen seen;

private:
    static BOOL CALLBACK Child(HWND child, LPARAM seen);
    static BOOL CALLBACK Top(HWND window, LPARAM self);
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    void Close(HWND box);

    static ModalCloser* current_;
    HWND owner_;
    WPARAM command_;
    UINT_PTR timer_ = 0;
};

}  // namespace panoctltest
