// libFuzzer entry: the talk client's readers of outside text, the stream URL
// (first byte odd) or the camera's answer to the invite (first byte even).
// Fields stay within their limits and terminated.
#include <cstring>
#include <string>
#include <string_view>

#include "talk/talk_message.h"
#include "talk/talk_url.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if (data[0] & 1) {
        std::string url(reinterpret_cast<const char*>(data + 1), size - 1);
        strevo::TalkUrlParts parts;
        if (strevo::TalkUrl_Read(url.c_str(), &parts) == 0) {
            if (strlen(parts.peer) > 15 || strlen(parts.user) > 63 || strlen(parts.password) > 63)
                __builtin_trap();
        }
        return 0;
    }
    std::string_view reply(reinterpret_cast<const char*>(data + 1), size - 1);
    strevo::TalkReply_Complete(reply);
    strevo::TalkAnswer answer;
    if (strevo::TalkReply_Check(reply, &answer) == 0 && answer.audioType != 4 &&
        answer.audioType != 5)
        __builtin_trap();
    return 0;
}
