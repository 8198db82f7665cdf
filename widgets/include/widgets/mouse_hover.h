// A button's "mouse is over me" state, lit on a mouse move and put out by
// the mouse-leave notification it asks the system for. Each call answers
// whether the state changed, so that its owner repaints only then.
#pragma once

#include <windows.h>

namespace widgets {

class MouseHover {
public:
    bool IsOn() const { return on_; }

    // Lights up when a leave notification could be asked for.
    bool Enter(HWND window);
    // A mouse move for a flat button: lights up while the window under the
    // cursor is this one (and, with onlyWhenActive, some window of the
    // program is active), goes out when it is another.
    bool Follow(HWND window, bool onlyWhenActive);
    // For a picture lit by hovering: asks for the hover notification once
    // the mouse has rested delayMs on the window, and for the leave one.
    // The owner lights up with Enter when the hover notification comes.
    static bool AskForHover(HWND window, DWORD delayMs);
    // Withdraws the pending leave notification; stays lit when it cannot.
    bool Cancel(HWND window);
    // The mouse left, or the window lost its focus or activation.
    bool Clear();

private:
    static bool Track(HWND window, DWORD flags, DWORD hoverMs = 0);

    bool on_ = false;
};

}  // namespace widgets
