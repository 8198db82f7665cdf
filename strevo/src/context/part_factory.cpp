#include "context/stream_parts.h"

namespace strevo {

// Live session, overlay drawer, camera CGI and PTZ clients, talk session,
// stream adapter and detection-text parser are not part of this build yet:
// every lookup of them reports a part that cannot be made, and the interface
// functions answer with their missing-part codes.
StreamPart* MakeLibraryPart(StreamPartKind kind, StreamSdkContext* context) {
    (void)kind;
    (void)context;
    return nullptr;
}

}  // namespace strevo
