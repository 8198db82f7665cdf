/*
 * Adds printf-style formatting and string-table loading to String. Format and AppendFormat both go
 * through FormatV, and Load wraps LoadResource.
 */
#include "winframe/text.h"

#include <cstdio>
#include <vector>

#include "winframe/app.h"

namespace wf {

// Measures first on a va_list copy, because formatting consumes the list. A format error
// (negative) or empty output returns an empty String. The buffer gets one extra byte for the
// terminator.
String String::FormatV(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) return String();
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return String(buffer.data(), static_cast<size_t>(length));
}

String String::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    String s = FormatV(format, args);
    va_end(args);
    return s;
}

String& String::AppendFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    append(FormatV(format, args));
    va_end(args);
    return *this;
}

bool String::LoadResource(UINT id) {
    // Strings are stored as UTF-16; the ANSI copy is made in the program's
    // code page, so texts of any length come back whole.
    const WCHAR* wide = nullptr;
    // A buffer length of 0 makes LoadStringW return a read-only pointer into the resource and its
    // length; that text is not NUL-terminated.
    int length = ::LoadStringW(ResourceInstance(), id, reinterpret_cast<LPWSTR>(&wide), 0);
    // Clearing first means that any failure leaves the string empty.
    clear();
    if (length <= 0 || wide == nullptr) return false;
    // Conversion is by explicit length, so the result contains no terminator.
    int bytes = ::WideCharToMultiByte(CP_ACP, 0, wide, length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return false;
    resize(static_cast<size_t>(bytes));
    ::WideCharToMultiByte(CP_ACP, 0, wide, length, data(), bytes, nullptr, nullptr);
    return true;
}

// Ignores failure, so a missing id gives an empty String.
String String::Load(UINT id) {
    String s;
    s.LoadResource(id);
    return s;
}

}  // namespace wf
