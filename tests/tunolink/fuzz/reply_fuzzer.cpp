// libFuzzer entry: one reply datagram of the board, judged as the answer to a
// write and to a read of each kind of exchange. A list read stores into an
// array of exactly its capacity.
#include <cstdint>
#include <vector>

#include "cmd_client.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const tunolink::Reply reply{data, size};
    for (bool write : {false, true}) {
        const int32_t byte = tunolink::ByteReplyResult(reply, write);
        if (!write && byte != tunolink::kNotReadResult && (byte < 0 || byte > 255))
            __builtin_trap();
        uint32_t value = 0;
        tunolink::DwordReplyResult(reply, write, &value);
        for (int32_t capacity : {0, 1, 7, 64}) {
            std::vector<int32_t> values(static_cast<size_t>(capacity));
            tunolink::ListReplyResult(reply, write, values.data(), capacity);
        }
    }
    std::vector<int32_t> values(255);
    if (tunolink::ReplyListValues(reply, values.data(), 255) > 255) __builtin_trap();
    return 0;
}
