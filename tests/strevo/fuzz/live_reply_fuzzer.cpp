// libFuzzer entry: the camera's reply to the live client, read from the
// connection (header block, body, second block) and checked as the reply
// to play, then to pause and replay of the same session; and the checks on
// the raw bytes as they stand, whatever the reader would have made of them.
#include <cstring>
#include <memory>

#include "live/live_protocol.h"
#include "memory_source.h"

namespace {

void CheckAll(strevo::LiveClientSession& s) {
    s.Cseq = 1;
    if (strevo::CheckLiveReply(&s, strevo::LiveAction::kPlay) != 0) return;
    if (std::strlen(s.Session) >= sizeof s.Session) __builtin_trap();
    strevo::CheckLiveReply(&s, strevo::LiveAction::kPause);
    strevo::CheckLiveReply(&s, strevo::LiveAction::kReplay);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto s = std::make_unique<strevo::LiveClientSession>();
    strevofuzz::MemorySource source(data, size);
    if (strevo::ReadLiveReply(source, s->Reply, sizeof s->Reply) == 0) {
        if (std::strlen(s->Reply) >= sizeof s->Reply) __builtin_trap();
        CheckAll(*s);
    }
    auto raw = std::make_unique<strevo::LiveClientSession>();
    const size_t n = std::min(size, sizeof raw->Reply - 1);
    std::memcpy(raw->Reply, data, n);
    CheckAll(*raw);
    return 0;
}
