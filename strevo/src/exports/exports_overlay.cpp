// Overlay drawing.
#include "exports/export_support.h"

using namespace strevo;

namespace {

// No handle check here; each caller checks for null first, and the result is null when the part
// cannot be made.
OverlayPart* OverlayOf(QX_STRKIT_Handle handle) {
    return ContextOf(handle)->Part<OverlayPart>(kPartOverlay);
}

}  // namespace

extern "C" {

int32_t QX_STDCALL QX_STRKIT_InputDrawData(QX_STRKIT_Handle handle, const void* items,
                                           int32_t count, int32_t list) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    OverlayPart* overlay = OverlayOf(handle);
    // A missing overlay part is reported as ERR_PART; items, count and list reach the part
    // unchecked.
    return overlay ? overlay->InputDrawData(items, count, list) : QX_STRKIT_ERR_PART;
}

int32_t QX_STDCALL QX_STRKIT_ClearDrawData(QX_STRKIT_Handle handle, const char* name,
                                           int32_t what) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    OverlayPart* overlay = OverlayOf(handle);
    // name goes to the part unchecked, so any null check is the part's own.
    return overlay ? overlay->ClearDrawData(name, what) : QX_STRKIT_ERR_PART;
}

int32_t QX_STDCALL QX_STRKIT_SelectPic(QX_STRKIT_Handle handle, int32_t x, int32_t y) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    OverlayPart* overlay = OverlayOf(handle);
    // The point is passed without clipping or scaling.
    return overlay ? overlay->SelectPic(x, y) : QX_STRKIT_ERR_PART;
}

int32_t QX_STDCALL QX_STRKIT_MouseMove(QX_STRKIT_Handle handle, int32_t buttons, int32_t x,
                                       int32_t y, int32_t left, int32_t top, int32_t right,
                                       int32_t bottom) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    OverlayPart* overlay = OverlayOf(handle);
    // The button state, the point and the rectangle go to the part unchanged.
    return overlay ? overlay->MouseMove(buttons, x, y, left, top, right, bottom)
                   : QX_STRKIT_ERR_PART;
}

int32_t QX_STDCALL QX_STRKIT_EnablePic(QX_STRKIT_Handle handle, const char* name, int32_t enable,
                                       int32_t list) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    OverlayPart* overlay = OverlayOf(handle);
    // The same name, enable and list go to the part; a missing part gives ERR_PART.
    return overlay ? overlay->EnablePic(name, enable, list) : QX_STRKIT_ERR_PART;
}

}  // extern "C"
