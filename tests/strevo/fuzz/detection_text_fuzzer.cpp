// libFuzzer entry: a detection text, read into a capacity the first byte
// chooses. No record beyond the capacity is touched, and the records' sums
// stay within 32 bits (UBSan reports any overflow).
#include <cstring>
#include <vector>

#include "session/detection_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int32_t capacity = data[0] % 6;
    std::vector<char> text(data + 1, data + size);
    std::vector<QX_STRKIT_DetectAttr> records(static_cast<size_t>(capacity));
    int32_t count = -1;
    if (strevo::ParseDetectionText(text.data(), text.size(), capacity, records.data(), &count)) {
        return 0;
    }
    if (count < 0 || count > capacity) __builtin_trap();
    for (int32_t i = 0; i < count; ++i) {
        if (records[size_t(i)].Enable != 1) __builtin_trap();
    }
    return 0;
}
