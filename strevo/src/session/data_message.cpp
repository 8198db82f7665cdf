/*
 * Sorts one data-channel message into a motion text, an occlusion text or a binary record, reading
 * only the given bytes. The text checks run first on the bytes before the first NUL. Only when
 * neither letter is found, and a full 32-byte header is present, is the record type matched
 * against the table. A match points the result into the caller's buffer, past the header.
 */
#include "session/data_message.h"

#include <cstring>

#include "qx_strkit.h"

namespace strevo {

namespace {

constexpr size_t kRecordHeader = 32;

struct RecordType {
    uint32_t type;
    int32_t event;
    size_t maxLength;
    size_t block;
};

// Each entry's maxLength is its block plus the 32-byte header: 96 − 32 = 64, 16420 − 32 = 16388
// and 2436 − 32 = 2404. So a record that passes the length check has a payload no bigger than its
// block.
constexpr RecordType kRecordTypes[] = {
    {0x2001, QX_STRKIT_EVENT_PEA_ALARM, 96, 64},
    {0x2004, QX_STRKIT_EVENT_VFD_ALARM, 96, 64},
    {0x2002, QX_STRKIT_EVENT_AVD_ALARM, 96, 64},
    {0x3001, QX_STRKIT_EVENT_PEA_TARGETS, 16420, 16388},
    {0x3004, QX_STRKIT_EVENT_VFD_FACES, 2436, 2404},
};

bool Holds(const uint8_t* data, size_t length, char c) {
    return memchr(data, c, length) != nullptr;
}

}  // namespace

DataMessage ClassifyDataMessage(const uint8_t* data, size_t length) {
    DataMessage message;
    if (data == nullptr || length < 2) return message;
    const void* nul = memchr(data, 0, length);
    message.textLength = nul ? size_t(static_cast<const uint8_t*>(nul) - data) : length;
    // A binary message whose bytes before its first NUL hold 'm' or 'o' is taken as text, not as a
    // record.
    if (Holds(data, message.textLength, 'm')) {
        message.kind = DataMessageKind::kMotionText;
        return message;
    }
    if (Holds(data, message.textLength, 'o')) {
        message.kind = DataMessageKind::kOcclusionText;
        return message;
    }
    if (length < kRecordHeader) return message;
    // The type is little-endian in bytes 4 to 7: bytes 01 20 00 00 give 0x2001.
    const uint32_t type = uint32_t(data[4]) | uint32_t(data[5]) << 8 | uint32_t(data[6]) << 16 |
                          uint32_t(data[7]) << 24;
    for (const RecordType& t : kRecordTypes) {
        if (t.type != type || length > t.maxLength) continue;
        message.kind = DataMessageKind::kRecord;
        message.event = t.event;
        message.payload = data + kRecordHeader;
        message.payloadLength = length - kRecordHeader;
        message.blockSize = t.block;
    }
    return message;
}

}  // namespace strevo
