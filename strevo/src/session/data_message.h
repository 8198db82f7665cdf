// The camera's data-channel messages: detection texts (motion or occlusion)
// and binary records of a 32-byte header and a payload.
#pragma once

#include <cstddef>
#include <cstdint>

namespace strevo {

enum class DataMessageKind { kNone, kMotionText, kOcclusionText, kRecord };

struct DataMessage {
    DataMessageKind kind = DataMessageKind::kNone;
    int32_t event = 0;                 // the event of a record
    size_t textLength = 0;             // bytes of a text before its NUL (or all of them)
    const uint8_t* payload = nullptr;  // a record's payload
    size_t payloadLength = 0;
    size_t blockSize = 0;  // the zeroed block a record's payload goes into
};

// What the message of length bytes is; kNone for anything the session
// raises nothing for. Reads nothing beyond length.
DataMessage ClassifyDataMessage(const uint8_t* data, size_t length);

}  // namespace strevo
