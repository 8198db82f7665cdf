// The layer's string: a std::string with printf-style formatting and
// loading from the string table.
#pragma once

#include <cstdarg>
#include <string>

#include "winframe/win.h"

namespace wf {

class String : public std::string {
public:
    using std::string::string;
    String() = default;
    String(const std::string& s) : std::string(s) {}  // NOLINT: converts freely

    // printf formatting of any length.
    static String Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static String FormatV(const char* format, va_list args);
    String& AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // A string of the resource module's string table; empty (and false)
    // when the id has no string.
    static String Load(UINT id);
    bool LoadResource(UINT id);
};

}  // namespace wf
