// The camera's replies to the live-stream requests.
#pragma once

#include <string>

#include "camsim/camera_sim.h"
#include "request_text.h"

namespace camsim {

// The play reply: status line, Session, Cseq, Transport, the media
// description as the body, then a second header block.
std::string PlayReply(const Options& options, const StreamRequest& request,
                      const std::string& session);
// The reply to a pause or replay, or any refusal.
std::string ShortReply(int status, const StreamRequest& request, const std::string& session);
// A play reply cut short: fields without values and a body shorter than its
// length, after which the camera closes.
std::string MalformedPlayReply(const StreamRequest& request);

}  // namespace camsim
