// Exports of the 32-bit registers and the configuration-file transfer.
#include "config_registers.h"
#include "session.h"

using tunolink::ClientOf;
using tunolink::kBadArgument;

extern "C" {

int32_t QX_STDCALL QORA_Config_SetReg(QORA_Handle handle, uint32_t address, uint32_t value) {
    if (!handle) return kBadArgument;
    return tunolink::SetConfigRegister(*ClientOf(handle), address, value);
}

int32_t QX_STDCALL QORA_Config_GetReg(QORA_Handle handle, uint32_t address, uint32_t* value) {
    if (!handle || !value) return kBadArgument;
    return tunolink::GetConfigRegister(*ClientOf(handle), address, value);
}

int32_t QX_STDCALL QORA_Config_UpLoadFile(QORA_Handle handle, const char* path) {
    if (!handle) return kBadArgument;
    return ClientOf(handle)->UploadFile(path);
}

int32_t QX_STDCALL QORA_Config_DownLoadFile(QORA_Handle handle, const char* path) {
    if (!handle) return kBadArgument;
    return ClientOf(handle)->DownloadFile(path);
}

}  // extern "C"
