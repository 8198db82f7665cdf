// What the pages reach on their parent: the main dialog's status line.
#pragma once

#include <cstdint>

class StatusLine {
public:
    virtual ~StatusLine() = default;
    virtual void ShowStatus(int32_t stringId) = 0;
    // The string used as a format with one text argument.
    virtual void ShowStatusFormat(int32_t stringId, const char* caption) = 0;
};
