// Overlay drawing.
#include "front/front.h"
#include "front/front_support.h"

namespace strevo::front {

namespace {

// Returns null when the context has no overlay part, and every caller then answers PART.
OverlayPart* OverlayOf(StreamSdkContext& context) {
    return context.Part<OverlayPart>(kPartOverlay);
}

}  // namespace

int32_t InputDrawData(StreamSdkContext& context, const void* items, int32_t count, int32_t list) {
    OverlayPart* overlay = OverlayOf(context);
    return overlay ? overlay->InputDrawData(items, count, list) : QX_STRKIT_ERR_PART;
}

int32_t ClearDrawData(StreamSdkContext& context, const char* name, int32_t what) {
    OverlayPart* overlay = OverlayOf(context);
    return overlay ? overlay->ClearDrawData(name, what) : QX_STRKIT_ERR_PART;
}

int32_t SelectPic(StreamSdkContext& context, int32_t x, int32_t y) {
    OverlayPart* overlay = OverlayOf(context);
    return overlay ? overlay->SelectPic(x, y) : QX_STRKIT_ERR_PART;
}

int32_t MouseMove(StreamSdkContext& context, int32_t buttons, int32_t x, int32_t y, int32_t left,
                  int32_t top, int32_t right, int32_t bottom) {
    OverlayPart* overlay = OverlayOf(context);
    // The pointer position and the rectangle are passed to the overlay unchanged.
    return overlay ? overlay->MouseMove(buttons, x, y, left, top, right, bottom)
                   : QX_STRKIT_ERR_PART;
}

int32_t EnablePic(StreamSdkContext& context, const char* name, int32_t enable, int32_t list) {
    OverlayPart* overlay = OverlayOf(context);
    // The name, enable flag and list are forwarded as given.
    return overlay ? overlay->EnablePic(name, enable, list) : QX_STRKIT_ERR_PART;
}

}  // namespace strevo::front
