// Camera commands: detection attributes, picture settings, PTZ and presets.
#include "front/front.h"
#include "front/front_support.h"

namespace strevo::front {

namespace {

// Favoured encoding (4) and video cut (5) reach the client too, so that
// their failures are reported rather than answered with success.
bool WritableKind(int32_t kind) {
    // The check is an inclusive range from motion detection through video cut, so it depends on
    // those kinds being numbered consecutively.
    return kind >= QX_STRKIT_DETECT_MD && kind <= QX_STRKIT_DETECT_VIDEOCUT;
}

bool ReadableKind(int32_t kind) {
    // The picture kind can be read but not written: SetDetectedAttr returns 0 for it without
    // reaching the client.
    return WritableKind(kind) || kind == QX_STRKIT_DETECT_PICTURE;
}

// The CGI client (kind 2) or the PTZ client (kind 0) of a connected handle.
template <class T>
int32_t CameraPart(StreamSdkContext& context, StreamPartKind kind, T** out) {
    // Connection is checked before the part lookup, so an unconnected handle gets NOT_CONNECTED
    // even when the part is missing, and *out is then left untouched.
    if (!Connected(context)) return QX_STRKIT_ERR_NOT_CONNECTED;
    *out = context.Part<T>(kind);
    return *out ? 0 : QX_STRKIT_ERR_PART;
}

}  // namespace

int32_t GetDetectedAttr(StreamSdkContext& context, int32_t kind, QX_STRKIT_DetectAttr* records,
                        int32_t* count) {
    CgiPart* cgi = nullptr;
    // Any nonzero code from CameraPart (not connected, or no part) is returned unchanged.
    if (int32_t r = CameraPart(context, kPartCgi, &cgi)) return r;
    // Unknown kinds do nothing.
    if (!ReadableKind(kind)) return 0;
    // The records buffer and count are passed straight to the client, which decides how they are
    // filled.
    return cgi->ReadDetectAttr(kind, records, count);
}

int32_t GetMdAttr(StreamSdkContext& context, QX_STRKIT_DetectAttr* regions, int32_t* count) {
    // Motion detection regions are the detection attributes of the MD kind.
    return GetDetectedAttr(context, QX_STRKIT_DETECT_MD, regions, count);
}

int32_t SetDetectedAttr(StreamSdkContext& context, int32_t kind,
                        const QX_STRKIT_DetectAttr* records, int32_t count) {
    CgiPart* cgi = nullptr;
    if (int32_t r = CameraPart(context, kPartCgi, &cgi)) return r;
    // Kinds outside the writable range, the picture kind included, return 0 without any write.
    if (!WritableKind(kind)) return 0;
    return cgi->WriteDetectAttr(kind, records, count);
}

int32_t SetMdAttr(StreamSdkContext& context, const QX_STRKIT_DetectAttr* regions, int32_t count) {
    return SetDetectedAttr(context, QX_STRKIT_DETECT_MD, regions, count);
}

int32_t SetDisplayAttr(StreamSdkContext& context, int32_t kind,
                       const QX_STRKIT_DetectAttr* settings, int32_t reserved) {
    CgiPart* cgi = nullptr;
    if (int32_t r = CameraPart(context, kPartCgi, &cgi)) return r;
    // Unlike the detection calls, the kind is not checked here and reserved is not used.
    return cgi->WriteDisplayAttr(kind, settings);
}

int32_t GetPrePointInfo(StreamSdkContext& context, void* reserved) {
    PtzPart* ptz = nullptr;
    if (int32_t r = CameraPart(context, kPartPtz, &ptz)) return r;
    // reserved is ignored; the preset list is read by the PTZ client alone.
    return ptz->ReadPresetList();
}

int32_t GotoPrePoint(StreamSdkContext& context, int32_t number) {
    PtzPart* ptz = nullptr;
    if (int32_t r = CameraPart(context, kPartPtz, &ptz)) return r;
    // The preset number is passed on without a range check.
    return ptz->GotoPreset(number);
}

int32_t SetPrePoint(StreamSdkContext& context, const QX_STRKIT_PresetPoint* preset) {
    PtzPart* ptz = nullptr;
    if (int32_t r = CameraPart(context, kPartPtz, &ptz)) return r;
    return ptz->SetPreset(preset);
}

int32_t StartCruise(StreamSdkContext& context, int32_t mode) {
    PtzPart* ptz = nullptr;
    if (int32_t r = CameraPart(context, kPartPtz, &ptz)) return r;
    return ptz->Cruise(mode);
}

int32_t PTZRun(StreamSdkContext& context, int32_t direction) {
    PtzPart* ptz = nullptr;
    if (int32_t r = CameraPart(context, kPartPtz, &ptz)) return r;
    // The direction value is passed to the PTZ client unchanged.
    return ptz->Step(direction);
}

int32_t StopPTZ(StreamSdkContext& context) {
    PtzPart* ptz = nullptr;
    if (int32_t r = CameraPart(context, kPartPtz, &ptz)) return r;
    return ptz->StopMove();
}

int32_t Home(StreamSdkContext& context) {
    PtzPart* ptz = nullptr;
    if (int32_t r = CameraPart(context, kPartPtz, &ptz)) return r;
    return ptz->Home();
}

}  // namespace strevo::front
