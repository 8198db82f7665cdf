// QORA_Tunoractl.exe: the tuning program.
#include "tunora_app.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    CTunoraApp app;
    return app.Run(instance);
}
