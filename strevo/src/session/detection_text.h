// The camera's detection text: records "name-x-y-w-h|" into detection
// records (Right = x + w, Bottom = y + h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "context/stream_parts.h"
#include "qx_strkit.h"

namespace strevo {

// Clears records[0..capacity) and fills at most capacity of them from the
// first length bytes of text (a NUL ends it earlier); *count becomes the
// number filled. Numbers saturate and sums stay within 32 bits. NULL_PTR
// for a NULL argument, else 0.
int32_t ParseDetectionText(const char* text, size_t length, int32_t capacity,
                           QX_STRKIT_DetectAttr* records, int32_t* count);

// The parser as a part of the streaming handle (kind 3).
class DetectionTextParser : public StreamPart {
public:
    int32_t Parse(const char* text, size_t length, int32_t capacity, QX_STRKIT_DetectAttr* records,
                  int32_t* count) const {
        return ParseDetectionText(text, length, capacity, records, count);
    }
};

}  // namespace strevo
