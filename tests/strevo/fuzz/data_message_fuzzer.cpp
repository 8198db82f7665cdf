// libFuzzer entry: one message of the camera's data channel, told apart and
// read as the session does (a detection text into four records, or a
// binary record's payload into its block). The input is copied to a buffer
// of exactly its size, so any read beyond it is caught.
#include <cstring>
#include <vector>

#include "session/data_message.h"
#include "session/detection_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> message(data, data + size);
    const strevo::DataMessage m = strevo::ClassifyDataMessage(message.data(), message.size());
    if (m.kind == strevo::DataMessageKind::kRecord) {
        if (m.payloadLength > m.blockSize) __builtin_trap();
        std::vector<uint8_t> block(m.blockSize, 0);
        memcpy(block.data(), m.payload, m.payloadLength);
    } else if (m.kind != strevo::DataMessageKind::kNone) {
        if (m.textLength > size) __builtin_trap();
        QX_STRKIT_DetectAttr records[4];
        int32_t count = -1;
        strevo::ParseDetectionText(reinterpret_cast<const char*>(message.data()), m.textLength, 4,
                                   records, &count);
        if (count < 0 || count > 4) __builtin_trap();
    }
    return 0;
}
