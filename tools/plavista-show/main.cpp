// plavista-show FILE SCREENSHOT.bmp: the player's window opens FILE with its
// own open sequence, plays it for about a second and a half (or to its end)
// and saves what the screen shows of the window. While the file plays it
// also takes a snapshot and opens the settings: their dialogs are saved
// beside the screenshot as <name>_snapshot.bmp and <name>_settings.bmp.
// Exit code 0 when the file played.
#include <cstdio>
#include <string>
#include <vector>

#include "dialog_prompts.h"
#include "plavista/resource.h"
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

bool SavePicture(HWND window, const std::string& path) {
    std::vector<unsigned char> bmp;
    if (!wf::WindowPictureBmp(window, &bmp)) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool written = std::fwrite(bmp.data(), 1, bmp.size(), f) == bmp.size();
    return std::fclose(f) == 0 && written;
}

// Shows each dialog for a moment, saves its picture and closes it: no
// modal loop waits for a user here.
class ShowPrompts : public plavista::DialogPrompts {
public:
    explicit ShowPrompts(std::string stem) : stem_(std::move(stem)) {}
    int MessageBox(HWND, const std::string&, const std::string&, UINT) override { return IDOK; }
    bool FileDialog(HWND, wf::FileDialogRequest*) override { return false; }
    INT_PTR RunDialog(wf::Dialog& dialog, HWND owner) override {
        if (!dialog.CreateModeless(owner)) return -1;
        dialog.Show(SW_SHOW);
        PumpFor(300, [] { return false; });
        const char* name = dialog.TemplateId() == IDD_SNAPSHOT ? "_snapshot.bmp" : "_settings.bmp";
        if (SavePicture(dialog, stem_ + name))
            std::printf("plavista-show: %s%s\n", stem_.c_str(), name);
        if (dialog.Handle() != nullptr) dialog.EndDialog(IDCANCEL);
        return IDCANCEL;
    }

private:
    std::string stem_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: plavista-show FILE SCREENSHOT.bmp\n");
        return 2;
    }
    std::string stem = argv[2];
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".bmp") == 0)
        stem.resize(stem.size() - 4);
    ShowPrompts prompts(stem);
    wf::SetPrompts(&prompts);
    plavista::DllPlayer player;
    plavista::CPlayerDlg dialog(player);
    if (!dialog.CreateModeless(nullptr)) return 1;
    dialog.Move(40, 40, 640, 520);
    dialog.OpenMediaFile(argv[1]);
    bool played = false;
    PumpFor(3000, [&] { return played = StateOf(player, dialog.PlayerHandle()) == 3; });
    PumpFor(800, [&] { return StateOf(player, dialog.PlayerHandle()) == 4; });
    if (StateOf(player, dialog.PlayerHandle()) == 3) dialog.Send(WM_COMMAND, IDC_SNAPSHOT);
    dialog.Send(WM_COMMAND, IDC_SETTINGS);
    PumpFor(700, [&] { return StateOf(player, dialog.PlayerHandle()) == 4; });
    // What the dialogs covered is drawn again before the window's picture.
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    PumpFor(300, [] { return false; });
    SavePicture(dialog, argv[2]);
    dialog.DestroyWindow();
    wf::SetPrompts(nullptr);
    std::printf("plavista-show: %s %s\n", argv[1], played ? "played" : "did not play");
    return played ? 0 : 1;
}
