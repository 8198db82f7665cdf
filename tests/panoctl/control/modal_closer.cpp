/*
 * Answers the next visible dialog box on this thread and records what it showed. A closer makes
 * itself current and starts a 30 ms thread timer. Its ticks are pumped even inside the box's modal
 * loop, and they scan the thread's top-level windows until a box is seen. The first visible #32770
 * window is recorded and then sent the command.
 */
#include "modal_closer.h"

// After windows.h.
#include <commctrl.h>

namespace panoctltest {

std::string Text(HWND window) {
    char text[1024] = {};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
    for (const std::string& t : texts)
        if (t == text) return true;
    return false;
}

ModalCloser* ModalCloser::current_ = nullptr;

ModalCloser::ModalCloser(HWND owner, WPARAM command) : owner_(owner), command_(command) {
    current_ = this;
    timer_ = ::SetTimer(nullptr, 0, 30, &ModalCloser::Tick);
}

ModalCloser::~ModalCloser() {
    ::KillTimer(nullptr, timer_);
    current_ = nullptr;
}

// Visits every descendant: hidden children and ones with empty text add nothing, and a tab control
// contributes its first item's title.
BOOL CALLBACK ModalCloser::Child(HWND child, LPARAM seen) {
    auto* s = reinterpret_cast<ModalSeen*>(seen);
    if (::IsWindowVisible(child) && !Text(child).empty()) s->texts.push_back(Text(child));
    char name[32] = {};
    ::GetClassNameA(child, name, sizeof name);
    if (std::string(name) == "SysTabControl32") {
        char tab[64] = {};
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = tab;
        item.cchTextMax = sizeof tab;
        if (::SendMessageA(child, TCM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) s->tab = tab;
    }
    return TRUE;
}

BOOL CALLBACK ModalCloser::Top(HWND window, LPARAM self) {
    char name[16] = {};
    ::GetClassNameA(window, name, sizeof name);
    if (std::string(name) != "#32770" || !::IsWindowVisible(window)) return TRUE;
    reinterpret_cast<ModalCloser*>(self)->Close(window);
    return FALSE;
}

// Does nothing once a box is recorded, so each closer answers one box.
void CALLBACK ModalCloser::Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (current_ != nullptr && current_->seen.box == nullptr)
        ::EnumThreadWindows(::GetCurrentThreadId(), &ModalCloser::Top,
                            reinterpret_cast<LPARAM>(current_));
}

void ModalCloser::Close(HWND box) {
    seen.box = box;
    seen.caption = Text(box);
    ::EnumChildWindows(box, &ModalCloser::Child, reinterpret_cast<LPARAM>(&seen));
    // True only when an owner was given and the box left it disabled.
    seen.ownerDisabled = owner_ != nullptr && !::IsWindowEnabled(owner_);
    ::PostMessageA(box, WM_COMMAND, command_, 0);
}

}  // namespace panoctltest
