/*
 * Builds the request targets (path and query) for reading and writing detection regions,
 * favoured-encoding and video-cut areas, and picture settings. Every target is formatted through a
 * 512-byte buffer. Records hold corner coordinates, which Span turns back into the width and
 * height the camera takes. Region commands send the URL channel divided by ten, area commands send
 * the channel unchanged, and picture commands always use channel 1.
 */
#include "cgi/cgi_request.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>

#include "camera/camera_request.h"

namespace strevo {

namespace {

std::string Format(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    // vsnprintf returns the length it would have written, so the min caps the string at the 511
    // characters it really wrote; an encoding error gives an empty string.
    int n = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return n < 0 ? std::string() : std::string(text, std::min<size_t>(size_t(n), sizeof text - 1));
}

// Width and height as the camera takes them, held to the int32 range.
int32_t Span(int32_t from, int32_t to) {
    // The difference is taken in 64 bits, so Left = INT32_MIN and Right = INT32_MAX clamp to
    // INT32_MAX instead of overflowing; Left 10 and Right 30 give 20.
    return int32_t(std::clamp<int64_t>(int64_t(to) - from, INT32_MIN, INT32_MAX));
}

// The detection commands name the camera channel: the URL channel / 10.
int32_t CameraChannel(int32_t channel) {
    // Integer division truncates: channel 11 gives 1, and channel 101 gives 10.
    return channel / 10;
}

}  // namespace

std::string CgiReadTarget(int32_t kind, int32_t channel) {
    switch (kind) {
        case QX_STRKIT_DETECT_MD:
            return Format("/cgi-bin/qx7710/getmdattr.cgi?-chn=%d", CameraChannel(channel));
        case QX_STRKIT_DETECT_OD:
            return Format("/cgi-bin/qx7710/getodattr.cgi?-chn=%d&", CameraChannel(channel));
        case QX_STRKIT_DETECT_COVER:
            return Format("/cgi-bin/qx7710/param.cgi?cmd=getchnenccover&-chn=%d",
                          CameraChannel(channel));
        case QX_STRKIT_DETECT_FAVOR:
        case QX_STRKIT_DETECT_VIDEOCUT:
            // Area reads pass the URL channel as it is, unlike the region reads above.
            return Format("/cgi-bin/qx7710/%s.cgi?-chn=%d&-act=get",
                          kind == QX_STRKIT_DETECT_FAVOR ? "getfavorvencattr" : "getvideocutcfg",
                          channel);
        case QX_STRKIT_DETECT_PICTURE:
            return "/cgi-bin/qx7710/getispcfg.cgi?-chn=1";
        default:
            return std::string();
    }
}

bool CgiRegionSetTarget(int32_t kind, const QX_STRKIT_DetectAttr& r, int32_t channel,
                        std::string* out) {
    std::string name;
    // RequestNameOk writes the form of the name the request uses; on false, *out is left
    // untouched.
    if (!RequestNameOk(r.Name, &name)) return false;
    int32_t w = Span(r.Left, r.Right);
    int32_t h = Span(r.Top, r.Bottom);
    if (kind == QX_STRKIT_DETECT_MD) {
        *out = Format(
            "/cgi-bin/qx7710/setmdattr.cgi?-act=set&-name=%s&-t=%d&-s=%d&-x=%d&-y=%d&-w=%d&-h=%d&"
            "-enable=%d&-chn=%d&",
            name.c_str(), r.Threshold, r.Sensitivity, r.Left, r.Top, w, h, r.Enable,
            CameraChannel(channel));
    } else {
        *out = Format(
            "/cgi-bin/qx7710/setodattr.cgi?-act=set&-name=%s&-s=%d&-x=%d&-y=%d&-w=%d&-h=%d&"
            "-enable=%d&-chn=%d&",
            name.c_str(), r.Sensitivity, r.Left, r.Top, w, h, r.Enable, CameraChannel(channel));
    }
    return true;
}

std::string CgiAreaSetTarget(int32_t kind, const QX_STRKIT_DetectAttr& r, int32_t channel) {
    // Only an Enable of exactly 1 sends 1; every other value sends 0.
    return Format("/cgi-bin/qx7710/%s.cgi?-chn=%d&-enable=%d&-x=%d&-y=%d&-w=%d&-h=%d&",
                  kind == QX_STRKIT_DETECT_FAVOR ? "setfavorvencattr" : "setvideocutcfg", channel,
                  r.Enable == 1 ? 1 : 0, r.Left, r.Top, Span(r.Left, r.Right),
                  Span(r.Top, r.Bottom));
}

std::string CgiPictureSetTarget(int32_t displayKind, const QX_STRKIT_DetectAttr s[4]) {
    static const char* const kOne[] = {"brightness", "Contrast", "hue", "saturation"};
    // Kinds 0..3 send one setting from its record's Sensitivity, while QX_STRKIT_DISPLAY_ALL sends
    // all four through a different command.
    if (displayKind >= 0 && displayKind < 4) {
        return Format("/cgi-bin/qx7710/setispcfg.cgi?-chn=1&-%s=%d&", kOne[displayKind],
                      s[displayKind].Sensitivity);
    }
    if (displayKind == QX_STRKIT_DISPLAY_ALL) {
        return Format(
            "/cgi-bin/qx7710/setvicscattr.cgi?-chn=1&-brightness=%d&-Contrast=%d&-hue=%d&"
            "-saturation=%d&",
            s[0].Sensitivity, s[1].Sensitivity, s[2].Sensitivity, s[3].Sensitivity);
    }
    // The empty result is what the caller turns into an invalid-argument error.
    return std::string();
}

}  // namespace strevo
