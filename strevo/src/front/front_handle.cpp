// The streaming handles: the live contexts, their making and release, and
// the callbacks.
#include <atomic>
#include <memory>
#include <new>
#include <string>

#include "front/front.h"
#include "front/front_support.h"
#include "log/logger.h"
#include "platform/file.h"

namespace strevo::front {
namespace {

// The library log lives in the system directory, wherever Windows is.
std::string LibraryLogPath() {
    return plat::SystemDirectory() + "\\QxIpcameraSysLog.txt";
}

std::atomic<PartFactory> gFactory{MakeLibraryPart};

// Making a handle reports no memory as a part that could not be made.
constexpr plat::ExportCodes kCreateCodes{QX_STRKIT_ERR_NULL_HANDLE, QX_STRKIT_ERR_PART,
                                         QX_STRKIT_ERR_PART};

int32_t TearDown(StreamSdkContext* context) {
    delete context;
    Log_Stop();
    return 0;
}

// What release does before the context goes: PART (the context is kept)
// when no player can be made, PLAYER when the player's state cannot be read
// or a playing file does not stop, else 0.
int32_t PrepareRelease(StreamSdkContext& context) {
    QX_PLAYER_Handle player = nullptr;
    if (context.LookupPlayer(&player) != 0) return QX_STRKIT_ERR_PART;
    int state = 0;
    if (QX_PLAYER_GetState(player, QX_PLAYER_STATE_TYPE_PLAYER, &state) != 0) {
        return QX_STRKIT_ERR_PLAYER;
    }
    if (state == QX_PLAYER_STATE_FILE_READY || state == QX_PLAYER_STATE_FILE_PLAYING) {
        if (PlayBackStop(context) != 0) return QX_STRKIT_ERR_PLAYER;
    }
    return 0;
}

}  // namespace

plat::ExportedHandles<StreamSdkContext>& Contexts() {
    static auto* contexts = new plat::ExportedHandles<StreamSdkContext>(
        TearDown, {QX_STRKIT_ERR_NULL_HANDLE, QX_STRKIT_ERR_NO_MEMORY, QX_STRKIT_ERR_INVALID_ARG});
    return *contexts;
}

int32_t OpenContext(QX_STRKIT_Handle* out) {
    *out = nullptr;
    return plat::ExportGuard(kCreateCodes, [out]() -> int32_t {
        std::unique_ptr<StreamSdkContext> made(new (std::nothrow)
                                                   StreamSdkContext(gFactory.load()));
        if (!made) return QX_STRKIT_ERR_PART;
        Log_Start(kLogDebug, 512, kLogToFile, LibraryLogPath().c_str(), 3000);
        StreamSdkContext* context = made.release();
        if (!Contexts().Add(context)) return QX_STRKIT_ERR_PART;
        *out = context;
        return 0;
    });
}

int32_t CloseContext(QX_STRKIT_Handle handle) {
    const int32_t prepared = Contexts().Call(handle, PrepareRelease);
    if (prepared == QX_STRKIT_ERR_NULL_HANDLE || prepared == QX_STRKIT_ERR_PART) return prepared;
    const int32_t released = Contexts().Release(handle);
    return released != 0 ? released : prepared;
}

void UsePartFactory(PartFactory factory) {
    gFactory.store(factory != nullptr ? factory : MakeLibraryPart);
}

int32_t SetEventCallBack(StreamSdkContext& context, int32_t channel, QX_STRKIT_EventCallBackFn fn,
                         void* user) {
    return context.SetEventCallBack(channel, fn, user);
}

int32_t SetDrawCallBack(StreamSdkContext& context, int32_t channel, QX_STRKIT_DrawCallBackFn fn,
                        void* user) {
    return context.SetDrawCallBack(channel, fn, user);
}

int32_t GetPlayerHandle(StreamSdkContext& context, QX_PLAYER_Handle* out) {
    if (out == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    return context.LookupPlayer(out);
}

}  // namespace strevo::front
