#include "overlay/overlay_drawer.h"

#include <cstring>
#include <new>

#include "overlay/frame_painter.h"

namespace strevo::overlay {

namespace {

constexpr int32_t kMaxPicWidth = 2592;
constexpr int32_t kMaxPicHeight = 1944;

// Region names are written in bold red Arial on a transparent background.
QX_STRKIT_OsdText LabelLook() {
    QX_STRKIT_OsdText look{};
    std::memcpy(look.FaceName, "Arial", sizeof "Arial");
    look.Height = 15;
    look.Weight = 900;
    look.BkMode = 1;
    look.TextColor = 255;
    return look;
}

}  // namespace

OverlayDrawer::OverlayDrawer(std::unique_ptr<OverlayGraphics> graphics)
    : graphics_(std::move(graphics)), styles_(*graphics_), labelText_(LabelLook()) {}

OverlayDrawer::~OverlayDrawer() = default;

OverlayDrawer* MakeOverlayDrawer() noexcept {
    try {
        return new OverlayDrawer(MakePlatformGraphics());
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool OverlayDrawer::ListEnabled(int32_t list) const {
    switch (list) {
        case QX_STRKIT_DRAW_REGIONS:
            return enabled_[kRegions] != 0;
        case QX_STRKIT_DRAW_OSD:
            return enabled_[kOsd] != 0;
        case QX_STRKIT_DRAW_TARGETS:
            return enabled_[kTargets] != 0;
        case QX_STRKIT_DRAW_FACES:
            return enabled_[kFaces] != 0;
        default:
            return false;
    }
}

int32_t OverlayDrawer::SetGeometry(int32_t windowWidth, int32_t windowHeight, int32_t picWidth,
                                   int32_t picHeight) {
    if (windowWidth < 1 || windowHeight < 1 || picWidth < 1 || picWidth > kMaxPicWidth ||
        picHeight < 1 || picHeight > kMaxPicHeight) {
        return QX_STRKIT_ERR_INVALID_ARG;
    }
    windowWidth_ = windowWidth;
    windowHeight_ = windowHeight;
    picWidth_ = picWidth;
    picHeight_ = picHeight;
    return 0;
}

// Lists 1, 2, 7, 5 in this order, each under its own lock; the device
// context gets its objects back when the painter goes. A repaint of the
// last picture shows the one-shot items that picture showed.
int32_t OverlayDrawer::PostDraw(HDC* dc, uint64_t picture) {
    if (dc == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    const Geometry g = CurrentGeometry();
    const bool repaint = turn_.IsRepaint(picture);
    FramePainter painter(*graphics_, reinterpret_cast<SurfaceDc>(*dc), g.picWidth);
    PaintRegions(painter);
    PaintOsd(painter);
    PaintFaces(painter, g, repaint);
    PaintTargets(painter, g, repaint);
    return 0;
}

}  // namespace strevo::overlay
