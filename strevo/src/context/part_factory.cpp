#include <new>

#include "adapter/stream_adapter.h"
#include "cgi/detect_cgi_client.h"
#include "context/stream_parts.h"
#include "overlay/overlay_drawer.h"
#include "ptz/ptz_client.h"
#include "session/detection_text.h"
#include "session/live_session.h"
#include "talk/talk_session.h"

namespace strevo {

// The live session with its stream adapter and detection-text parser, and
// the overlay drawer and the camera clients. Parts not in this build report a
// part that cannot be made, and the interface functions answer with their
// missing-part codes.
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
        case kPartCgi:
            return new (std::nothrow) DetectCgiClient(context);
        case kPartPtz:
            return new (std::nothrow) PtzCgiClient(context);
        case kPartTalk:
            return new (std::nothrow) TalkSession(context);
        default:
            return nullptr;
    }
}

}  // namespace strevo
