// plavista-show FILE SCREENSHOT.bmp: the player's window opens FILE with its
// own open sequence, plays it for about a second and a half (or to its end)
// and saves what the screen shows of the window. Exit code 0 when the file
// played.
#include <cstdio>
#include <vector>

#include "player_api.h"
#include "player_dlg.h"
#include "winframe/app.h"
#include "winframe/gdi.h"

namespace {

int StateOf(plavista::PlayerApi& player, QX_PLAYER_Handle h) {
    int s = 0;
    player.GetState(h, QX_PLAYER_STATE_TYPE_PLAYER, &s);
    return s;
}

// Handles messages for ms milliseconds, or until done() holds.
template <typename Done>
void PumpFor(DWORD ms, Done done) {
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < ms && !done()) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        wf::PumpPending();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: plavista-show FILE SCREENSHOT.bmp\n");
        return 2;
    }
    plavista::DllPlayer player;
    plavista::CPlayerDlg dialog(player);
    if (!dialog.CreateModeless(nullptr)) return 1;
    dialog.Move(40, 40, 640, 520);
    dialog.OpenMediaFile(argv[1]);
    bool played = false;
    PumpFor(3000, [&] { return played = StateOf(player, dialog.PlayerHandle()) == 3; });
    PumpFor(1500, [&] { return StateOf(player, dialog.PlayerHandle()) == 4; });
    std::vector<unsigned char> bmp;
    if (wf::WindowPictureBmp(dialog, &bmp)) {
        if (FILE* f = std::fopen(argv[2], "wb")) {
            std::fwrite(bmp.data(), 1, bmp.size(), f);
            std::fclose(f);
        }
    }
    dialog.DestroyWindow();
    std::printf("plavista-show: %s %s\n", argv[1], played ? "played" : "did not play");
    return played ? 0 : 1;
}
