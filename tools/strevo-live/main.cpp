// strevo-live URL WIDTH HEIGHT [--seconds N] [--screenshot FILE.bmp]
//
// Watches a camera as a caller of Strevo.dll does: sets the URL, binds a
// window, connects and lets the player show the live view for N seconds
// (3 by default); then pauses the video, saves a screenshot of the window
// and disconnects. Like the live-view control, the program starts Winsock
// of its own (each streaming handle also holds it while it lives). Ends
// with 1 when the connection never played, no picture was decoded, or the
// window shows none.
#include <windows.h>
#include <winsock2.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "live_window.h"
#include "qx_strkit.h"

namespace {

std::atomic<bool> gPlaying{false};
std::atomic<bool> gLinkLost{false};
std::atomic<int> gPictures{0};

int QX_STDCALL OnEvent(int32_t, int32_t event, void*, int32_t, void*) {
    std::printf("strevo-live: event %d\n", event);
    std::fflush(stdout);
    if (event == QX_STRKIT_EVENT_PLAYING) gPlaying = true;
    if (event == QX_STRKIT_EVENT_LINK_LOST) gLinkLost = true;
    return 0;
}

int QX_STDCALL CountPicture(QX_PLAYER_Handle, QX_PLAYER_FrameInfo*, void*, int) {
    ++gPictures;
    return 0;
}

// Pumps the window's messages until the connection plays (bounded).
bool WaitForPlaying(uint32_t timeoutMs) {
    for (uint32_t waited = 0; waited < timeoutMs && !gPlaying && !gLinkLost; waited += 50) {
        plavexlive::PumpFor(50);
    }
    return gPlaying;
}

// Connects the handle to the camera with the window bound; 0 when playing.
int Watch(QX_STRKIT_Handle handle, HWND window, const char* url) {
    QX_PLAYER_Handle player = nullptr;
    if (QX_STRKIT_SetEventCallBack(handle, 1, OnEvent, nullptr) != 0 ||
        QX_STRKIT_SetWnd(handle, window) != 0 || QX_STRKIT_GetPlayerHandle(handle, &player) != 0 ||
        QX_PLAYER_SetDecCallBack(player, CountPicture, nullptr) != 0) {
        std::fprintf(stderr, "strevo-live: the handle cannot bind the window\n");
        return 1;
    }
    int32_t r = QX_STRKIT_SetUrl(handle, url);
    if (r == 0) r = QX_STRKIT_Connect(handle);
    if (r != 0) {
        std::fprintf(stderr, "strevo-live: cannot connect (%d)\n", r);
        return 1;
    }
    if (!WaitForPlaying(15000)) {
        std::fprintf(stderr, "strevo-live: the camera never played\n");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: strevo-live URL WIDTH HEIGHT [--seconds N] [--screenshot F.bmp]\n");
        return 2;
    }
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    int seconds = 3;
    std::string shot;
    for (int i = 4; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--screenshot") == 0) shot = argv[i + 1];
    }
    if (width <= 0 || height <= 0 || seconds < 1 || seconds > 3600) {
        std::fprintf(stderr, "strevo-live: bad size or duration\n");
        return 2;
    }
    WSADATA winsock;
    if (WSAStartup(MAKEWORD(2, 2), &winsock) != 0) {
        std::fprintf(stderr, "strevo-live: no Winsock 2.2\n");
        return 1;
    }
    HWND window = plavexlive::MakeChannelWindow(0, width, height);
    QX_STRKIT_Handle handle = nullptr;
    if (QX_STRKIT_Initialize(&handle) != 0) {
        std::fprintf(stderr, "strevo-live: no streaming handle\n");
        WSACleanup();
        return 1;
    }
    int status = Watch(handle, window, argv[1]);
    if (status == 0) {
        plavexlive::PumpFor(uint32_t(seconds) * 1000);
        // Paused, the window keeps the last picture for the screenshot.
        QX_STRKIT_Pause(handle, 1);
        plavexlive::PumpFor(300);
        int32_t h = 0, w = 0, kbps = 0, fps = 0;
        QX_STRKIT_GetPicInfo(handle, &h, &w);
        QX_STRKIT_GetBitRate(handle, &kbps);
        QX_STRKIT_GetFrameRate(handle, &fps);
        std::printf("strevo-live: %d pictures decoded, %dx%d, %d kbit/s, %d pictures/s%s\n",
                    gPictures.load(), w, h, kbps, fps, gLinkLost ? ", link lost" : "");
        if (gPictures == 0 || gLinkLost) status = 1;
        double mean = 0;
        if (!shot.empty() && (!plavexlive::SaveClientBmp(window, shot, &mean) || mean < 8.0)) {
            std::fprintf(stderr, "strevo-live: the window shows no picture (mean %.1f)\n", mean);
            status = 1;
        } else if (!shot.empty()) {
            std::printf("strevo-live: screenshot %s\n", shot.c_str());
        }
        const int32_t r = QX_STRKIT_DisConnect(handle);
        if (r != 0) {
            std::fprintf(stderr, "strevo-live: disconnect failed (%d)\n", r);
            status = 1;
        }
    }
    QX_STRKIT_Uninitialize(handle);
    DestroyWindow(window);
    WSACleanup();
    return status;
}
