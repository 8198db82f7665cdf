/*
 * Keeps the current App object and the resource module in file-level globals and drives the
 * message loop. Run sets the resource module only if SetResourceInstance has not already done so.
 * Every queued message then goes through PumpOne, which lets the PreTranslateMessage chain consume
 * it before translation and dispatch.
 */
#include "winframe/app.h"

#include "winframe/window.h"

namespace wf {
namespace {

App* gCurrent = nullptr;
HINSTANCE gResources = nullptr;

}  // namespace

App::App() {
    gCurrent = this;
}

App::~App() {
    if (gCurrent == this) gCurrent = nullptr;
}

App* App::Current() {
    return gCurrent;
}

int App::Run(HINSTANCE instance) {
    if (gResources == nullptr) gResources = instance;
    if (!InitInstance()) return ExitInstance();
    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) PumpOne(&msg);
    ExitInstance();
    return static_cast<int>(msg.wParam);
}

HINSTANCE ResourceInstance() {
    return gResources != nullptr ? gResources : ::GetModuleHandleA(nullptr);
}

void SetResourceInstance(HINSTANCE instance) {
    gResources = instance;
}

void PumpOne(MSG* msg) {
    if (PreTranslateChain(msg)) return;
    ::TranslateMessage(msg);
    ::DispatchMessageA(msg);
}

void PumpPending() {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        PumpOne(&msg);
    }
}

}  // namespace wf
