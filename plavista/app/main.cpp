// Plavista.exe: the stand-alone player. The main window runs modally; the
// program ends when it closes. No command line, no stored settings.
#include "player_api.h"
#include "player_dlg.h"
#include "winframe/app.h"

namespace {

class CPlayerApp : public wf::App {
protected:
    bool InitInstance() override {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&controls);
        plavista::DllPlayer player;
        plavista::CPlayerDlg dialog(player);
        dialog.DoModal(nullptr);
        return false;
    }
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    CPlayerApp app;
    return app.Run(instance);
}
