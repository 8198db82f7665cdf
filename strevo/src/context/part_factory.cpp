#include <new>

#include "adapter/stream_adapter.h"
#include "context/stream_parts.h"
#include "overlay/overlay_drawer.h"
#include "session/detection_text.h"
#include "session/live_session.h"

namespace strevo {

// The live session with its stream adapter and detection-text parser, and
// the overlay drawer. The camera CGI and PTZ clients and the talk session are
// not part of this build yet: their lookups report a part that cannot be made,
// and the interface functions answer with their missing-part codes.
StreamPart* MakeLibraryPart(StreamPartKind kind, StreamSdkContext* context) {
    switch (kind) {
        case kPartSession:
            return new (std::nothrow) LiveSession(context);
        case kPartAdapter:
            return new (std::nothrow) StreamAdapter;
        case kPartTextParser:
            return new (std::nothrow) DetectionTextParser;
        case kPartOverlay:
            return overlay::MakeOverlayDrawer();
        default:
            return nullptr;
    }
}

}  // namespace strevo
