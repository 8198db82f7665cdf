/* strevo_plain_caller URL PICTURES
 *
 * A caller of Strevo.dll that knows only the library's public header, in
 * plain C, and never starts Winsock itself: it connects a streaming handle to
 * the camera at URL, waits until the player has decoded PICTURES pictures,
 * disconnects and releases the handle. It prints nothing unless a step
 * fails; the exit code names the step (0 when every step passed). */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

#include "qx_strkit.h"

/* Bound of the whole wait for the pictures. */
#define PLAIN_CALLER_WAIT_MS 30000

enum PlainCallerExit {
    kPassed = 0,
    kUsage = 2,
    kHandle = 3,
    kBind = 4,
    kConnect = 5,
    kNoPictures = 6,
    kRelease = 7
};

static HANDLE gDone;
static volatile LONG gPictures;
static LONG gWanted;
static volatile LONG gFailedEvent = -1;

static int QX_STDCALL OnEvent(int32_t channel, int32_t event, void* data, int32_t length,
                              void* user) {
    if (event == QX_STRKIT_EVENT_CONNECT_FAILED || event == QX_STRKIT_EVENT_AUTH_FAILED ||
        event == QX_STRKIT_EVENT_LINK_LOST) {
        InterlockedExchange(&gFailedEvent, event);
        SetEvent(gDone);
    }
    return 0;
}

static int QX_STDCALL OnPicture(QX_PLAYER_Handle player, QX_PLAYER_FrameInfo* info, void* user,
                                int reserved) {
    if (InterlockedIncrement(&gPictures) == gWanted) SetEvent(gDone);
    return 0;
}

static int Fail(int code, const char* step, long detail) {
    fprintf(stderr, "strevo_plain_caller: %s failed (%ld)\n", step, detail);
    return code;
}

/* Connects, waits for the pictures and disconnects; the handle stays. */
static int Watch(QX_STRKIT_Handle handle, const char* url) {
    QX_PLAYER_Handle player = NULL;
    int32_t r = QX_STRKIT_SetEventCallBack(handle, 1, OnEvent, NULL);
    if (r == 0) r = QX_STRKIT_GetPlayerHandle(handle, &player);
    if (r == 0) r = QX_PLAYER_SetDecCallBack(player, OnPicture, NULL);
    if (r != 0) return Fail(kBind, "binding the callbacks", (long)r);
    r = QX_STRKIT_SetUrl(handle, url);
    if (r == 0) r = QX_STRKIT_Connect(handle);
    if (r != 0) return Fail(kConnect, "connecting", (long)r);
    if (WaitForSingleObject(gDone, PLAIN_CALLER_WAIT_MS) != WAIT_OBJECT_0)
        return Fail(kNoPictures, "waiting for the pictures", (long)gPictures);
    if (gFailedEvent >= 0) return Fail(kConnect, "the stream (event)", (long)gFailedEvent);
    r = QX_STRKIT_DisConnect(handle);
    if (r != 0) return Fail(kRelease, "disconnecting", (long)r);
    return kPassed;
}

int main(int argc, char** argv) {
    QX_STRKIT_Handle handle = NULL;
    int result;
    int32_t released;
    if (argc != 3 || atol(argv[2]) < 1) return Fail(kUsage, "reading the arguments", (long)argc);
    gWanted = atol(argv[2]);
    gDone = CreateEventA(NULL, TRUE, FALSE, NULL);
    if (gDone == NULL) return Fail(kUsage, "making an event", (long)GetLastError());
    if (QX_STRKIT_Initialize(&handle) != 0) return Fail(kHandle, "making the handle", 0);
    result = Watch(handle, argv[1]);
    released = QX_STRKIT_Uninitialize(handle);
    CloseHandle(gDone);
    if (result == kPassed && released != 0)
        return Fail(kRelease, "releasing the handle", (long)released);
    return result;
}
