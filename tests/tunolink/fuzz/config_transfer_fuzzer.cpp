// libFuzzer entry: the board's replies to a configuration download: the size
// reply, then chunk replies of fuzzed lengths (the board's datagrams), with
// transport failures and a local file that refuses a piece now and then.
// Every stored byte must come from a reply, and a download only succeeds
// once the announced size arrived.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <vector>

#include "cmd_client.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const std::vector<uint8_t> sizeReply =
        in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 50));
    uint32_t fileSize = 0;
    const tunolink::Reply reply{sizeReply.data(), sizeReply.size()};
    if (tunolink::DwordReplyResult(reply, false, &fileSize) != tunolink::kOk) return 0;
    uint64_t received = 0, stored = 0;
    const int32_t result = tunolink::ReceiveChunks(
        fileSize,
        [&](uint8_t* buffer, size_t capacity) {
            if (in.ConsumeIntegralInRange(0, 31) == 0) return int(tunolink::kTransport);
            const std::vector<uint8_t> chunk =
                in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, capacity));
            std::copy(chunk.begin(), chunk.end(), buffer);
            received += chunk.size();
            return int(chunk.size());
        },
        [&](const uint8_t* piece, size_t length) {
            if (in.ConsumeIntegralInRange(0, 63) == 0) return false;
            volatile uint8_t last = length ? piece[length - 1] : 0;
            (void)last;
            stored += length;
            return true;
        });
    if (stored > received) __builtin_trap();
    if (result == tunolink::kOk && stored < fileSize) __builtin_trap();
    return 0;
}
