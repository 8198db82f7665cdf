// Camera commands: detection attributes, picture settings, PTZ and presets.
#include "exports/export_support.h"

using namespace strevo;

namespace {

// The MD, OD, COVER and PICTURE kinds are the only ones a read passes on to the part.
bool ReadableKind(int32_t kind) {
    return kind == QX_STRKIT_DETECT_MD || kind == QX_STRKIT_DETECT_OD ||
           kind == QX_STRKIT_DETECT_COVER || kind == QX_STRKIT_DETECT_PICTURE;
}

// PICTURE is readable but not writable, so SetDetectedAttr with PICTURE returns 0 and sends
// nothing.
bool WritableKind(int32_t kind) {
    return kind == QX_STRKIT_DETECT_MD || kind == QX_STRKIT_DETECT_OD ||
           kind == QX_STRKIT_DETECT_COVER;
}

// The CGI client (kind 2) or the PTZ client (kind 0) of a connected handle.
template <class T>
int32_t CameraPart(QX_STRKIT_Handle handle, StreamPartKind kind, T** out) {
    // Checked before ContextOf, so a null handle is never turned into a context.
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    StreamSdkContext* context = ContextOf(handle);
    // The connection is checked before LookupPart, so on an unconnected handle these calls return
    // NOT_CONNECTED without making the CGI or PTZ part.
    if (!Connected(context)) return QX_STRKIT_ERR_NOT_CONNECTED;
    *out = context->Part<T>(kind);
    // A null part means the factory could not make it or the context is being destroyed; both
    // report ERR_PART.
    return *out ? 0 : QX_STRKIT_ERR_PART;
}

}  // namespace

extern "C" {

int32_t QX_STDCALL QX_STRKIT_GetDetectedAttr(QX_STRKIT_Handle handle, int32_t kind,
                                             QX_STRKIT_DetectAttr* records, int32_t* count) {
    CgiPart* cgi = nullptr;
    // Any nonzero code from CameraPart is returned as is; cgi is used only when this yields 0.
    if (int32_t r = CameraPart(handle, kPartCgi, &cgi)) return r;
    // Favoured encoding and video cut have nothing to read; unknown kinds do nothing.
    if (!ReadableKind(kind)) return 0;
    // records and count reach the part unchecked.
    return cgi->ReadDetectAttr(kind, records, count);
}

int32_t QX_STDCALL QX_STRKIT_GetMdAttr(QX_STRKIT_Handle handle, QX_STRKIT_DetectAttr* regions,
                                       int32_t* count) {
    // Takes the same path as GetDetectedAttr with the MD kind, so the connection and part checks
    // apply here too.
    return QX_STRKIT_GetDetectedAttr(handle, QX_STRKIT_DETECT_MD, regions, count);
}

int32_t QX_STDCALL QX_STRKIT_SetDetectedAttr(QX_STRKIT_Handle handle, int32_t kind,
                                             const QX_STRKIT_DetectAttr* records, int32_t count) {
    CgiPart* cgi = nullptr;
    if (int32_t r = CameraPart(handle, kPartCgi, &cgi)) return r;
    // Kinds outside the three writable ones, PICTURE included, return 0 without reaching the part.
    if (!WritableKind(kind)) return 0;
    return cgi->WriteDetectAttr(kind, records, count);
}

int32_t QX_STDCALL QX_STRKIT_SetMdAttr(QX_STRKIT_Handle handle, const QX_STRKIT_DetectAttr* regions,
                                       int32_t count) {
    return QX_STRKIT_SetDetectedAttr(handle, QX_STRKIT_DETECT_MD, regions, count);
}

int32_t QX_STDCALL QX_STRKIT_SetDisplayAttr(QX_STRKIT_Handle handle, int32_t kind,
                                            const QX_STRKIT_DetectAttr* settings,
                                            int32_t reserved) {
    CgiPart* cgi = nullptr;
    if (int32_t r = CameraPart(handle, kPartCgi, &cgi)) return r;
    // There is no kind filter here, and reserved is not passed on.
    return cgi->WriteDisplayAttr(kind, settings);
}

int32_t QX_STDCALL QX_STRKIT_GetPrePointInfo(QX_STRKIT_Handle handle, void* reserved) {
    PtzPart* ptz = nullptr;
    if (int32_t r = CameraPart(handle, kPartPtz, &ptz)) return r;
    // reserved is not used, since ReadPresetList takes no argument.
    return ptz->ReadPresetList();
}

int32_t QX_STDCALL QX_STRKIT_GotoPrePoint(QX_STRKIT_Handle handle, int32_t number) {
    PtzPart* ptz = nullptr;
    if (int32_t r = CameraPart(handle, kPartPtz, &ptz)) return r;
    // Each PTZ entry makes the same handle, connection and part checks before its one call.
    return ptz->GotoPreset(number);
}

int32_t QX_STDCALL QX_STRKIT_SetPrePoint(QX_STRKIT_Handle handle,
                                         const QX_STRKIT_PresetPoint* preset) {
    PtzPart* ptz = nullptr;
    if (int32_t r = CameraPart(handle, kPartPtz, &ptz)) return r;
    return ptz->SetPreset(preset);
}

int32_t QX_STDCALL QX_STRKIT_StartCruise(QX_STRKIT_Handle handle, int32_t mode) {
    PtzPart* ptz = nullptr;
    if (int32_t r = CameraPart(handle, kPartPtz, &ptz)) return r;
    return ptz->Cruise(mode);
}

int32_t QX_STDCALL QX_STRKIT_PTZRun(QX_STRKIT_Handle handle, int32_t direction) {
    PtzPart* ptz = nullptr;
    if (int32_t r = CameraPart(handle, kPartPtz, &ptz)) return r;
    return ptz->Step(direction);
}

int32_t QX_STDCALL QX_STRKIT_StopPTZ(QX_STRKIT_Handle handle) {
    PtzPart* ptz = nullptr;
    if (int32_t r = CameraPart(handle, kPartPtz, &ptz)) return r;
    return ptz->StopMove();
}

int32_t QX_STDCALL QX_STRKIT_Home(QX_STRKIT_Handle handle) {
    PtzPart* ptz = nullptr;
    if (int32_t r = CameraPart(handle, kPartPtz, &ptz)) return r;
    return ptz->Home();
}

}  // extern "C"
