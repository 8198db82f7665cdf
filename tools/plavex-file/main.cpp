// plavex-file FILE WIDTH HEIGHT [--screenshot FILE.bmp]
//
// Plays a recorded file (AVI, recorded stream, raw H.264, MP4, ASF) through
// Plavex.dll into a window until the player reports its end, saves a
// screenshot of the window showing the last picture, and prints what it saw.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "live_window.h"
#include "qx_player.h"

namespace {

std::atomic<int> pictures{0};
std::atomic<int> ends{0};

int QX_STDCALL CountPicture(QX_PLAYER_Handle, QX_PLAYER_FrameInfo*, void*, int) {
    ++pictures;
    return 0;
}

int QX_STDCALL OnState(QX_PLAYER_Handle, int type, int value, void*) {
    if (type == QX_PLAYER_STATE_TYPE_PLAYER && value == QX_PLAYER_STATE_FILE_STOPPED) ++ends;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: plavex-file FILE WIDTH HEIGHT [--screenshot F.bmp]\n");
        return 2;
    }
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    std::string shot;
    for (int i = 4; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--screenshot") == 0) shot = argv[i + 1];
    }
    HWND window = plavexlive::MakeChannelWindow(0, width, height);
    QX_PLAYER_Handle h = nullptr;
    if (QX_PLAYER_Initialize(&h) != 0) return 1;
    QX_PLAYER_SetDrawWnd(h, window);
    QX_PLAYER_SetStateCallBack(h, OnState, nullptr);
    QX_PLAYER_SetDecCallBack(h, CountPicture, nullptr);
    int status = QX_PLAYER_OpenFile(h, argv[1]);
    if (status != 0) {
        std::fprintf(stderr, "plavex-file: cannot open %s (0x%08X)\n", argv[1], unsigned(status));
        QX_PLAYER_Uninitialize(h);
        return 1;
    }
    QX_PLAYER_FileAttr attr{};
    QX_PLAYER_GetFileAttr(h, &attr);
    plavexlive::PumpFor(300);  // the window comes up before the pictures
    status = QX_PLAYER_Play(h);
    for (int i = 0; i < 600 && ends.load() == 0 && status == 0; ++i) plavexlive::PumpFor(100);
    plavexlive::PumpFor(300);
    std::printf("plavex-file: %s (%s): %d pictures decoded, end reported %d time(s)\n", argv[1],
                attr.FormatName, pictures.load(), ends.load());
    status = status == 0 && ends.load() == 1 && pictures.load() > 0 ? 0 : 1;
    if (!shot.empty()) {
        double mean = 0;
        if (!plavexlive::SaveClientBmp(window, shot, &mean) || mean < 8.0) {
            std::fprintf(stderr, "plavex-file: the window shows no picture (mean %.1f)\n", mean);
            status = 1;
        } else {
            std::printf("plavex-file: screenshot %s\n", shot.c_str());
        }
    }
    QX_PLAYER_CloseFile(h);
    QX_PLAYER_Uninitialize(h);
    DestroyWindow(window);
    return status;
}
