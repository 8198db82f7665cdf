// The application object: start-up of the program, the message pump that
// feeds the PreTranslateMessage chain, and the module that holds resources.
#pragma once

#include "winframe/win.h"

namespace wf {

class App {
public:
    App();
    virtual ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    static App* Current();
    // WinMain's body: InitInstance, then the message loop while it returned
    // true, then ExitInstance. Returns the process exit code.
    int Run(HINSTANCE instance);

protected:
    // False ends the program after InitInstance (dialog programs).
    virtual bool InitInstance() { return false; }
    virtual int ExitInstance() { return 0; }
};

// The module whose resources the layer loads (the program's by default;
// a DLL that holds its own resources sets itself).
HINSTANCE ResourceInstance();
void SetResourceInstance(HINSTANCE instance);

// One queued message through the PreTranslateMessage chain, then translated
// and dispatched unless consumed.
void PumpOne(MSG* msg);
// Handles what is queued now, without waiting (tests and long operations).
void PumpPending();

}  // namespace wf
