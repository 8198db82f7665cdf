// Exports of the 32-bit registers and the configuration-file transfer.
#include "config_registers.h"
#include "session.h"

using tunolink::kBadArgument;
using tunolink::Sessions;

extern "C" {

// No pointer to check; the write's result is 0, -1 or -3.
int32_t QX_STDCALL QORA_Config_SetReg(QORA_Handle handle, uint32_t address, uint32_t value) {
    return Sessions().Call(handle, tunolink::SetConfigRegister, address, value);
}

int32_t QX_STDCALL QORA_Config_GetReg(QORA_Handle handle, uint32_t address, uint32_t* value) {
    // A null out-pointer gives -1 before any session is looked up.
    if (!value) return kBadArgument;
    return Sessions().Call(handle, tunolink::GetConfigRegister, address, value);
}

int32_t QX_STDCALL QORA_Config_UpLoadFile(QORA_Handle handle, const char* path) {
    // Call runs the session's own member; a null or empty path is refused inside with -1.
    return Sessions().Call(handle, &tunolink::CCmdClient::UploadFile, path);
}

int32_t QX_STDCALL QORA_Config_DownLoadFile(QORA_Handle handle, const char* path) {
    // Local-file failures, as in the upload, also come back as -1.
    return Sessions().Call(handle, &tunolink::CCmdClient::DownloadFile, path);
}

}  // extern "C"
