/*
 * Scans NUL-terminated text in the manner of scanf conversions. Each reader returns the position
 * just past what it consumed, or nullptr when it fails. Every reader except ReadUntil skips the
 * scanf blank set first. A nullptr passed in makes the next reader return nullptr at once, so a
 * chain of reads fails as a whole.
 */
#include "live/text_scan.h"

#include <climits>
#include <cstring>

#include "platform/text.h"

namespace strevo {

namespace {
// The blanks "%s" and "%d" skip.
bool IsBlank(char c) {
    return plat::IsBlank(c, plat::BlankSet::kScanf);
}
}  // namespace

const char* SkipBlanks(const char* p) {
    while (p != nullptr && IsBlank(*p)) ++p;
    return p;
}

const char* SkipWord(const char* p) {
    p = SkipBlanks(p);
    if (p == nullptr || *p == '\0') return nullptr;
    while (*p != '\0' && !IsBlank(*p)) ++p;
    return p;
}

const char* ReadWord(const char* p, char* out, size_t capacity) {
    p = SkipBlanks(p);
    // The zero check comes first so that capacity - 1 below cannot wrap around.
    if (p == nullptr || *p == '\0' || capacity == 0) return nullptr;
    size_t n = 0;
    while (p[n] != '\0' && !IsBlank(p[n])) ++n;
    // A 5-character word needs capacity 6; with capacity 5 the read fails and out is left
    // untouched.
    if (n > capacity - 1) return nullptr;
    memcpy(out, p, n);
    out[n] = '\0';
    return p + n;
}

const char* ReadDecimal(const char* p, long* value) {
    p = SkipBlanks(p);
    if (p == nullptr) return nullptr;
    bool negative = false;
    // A lone sign with no digit after it fails at the digit check below.
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p < '0' || *p > '9') return nullptr;
    long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // Once v reaches LONG_MAX / 10, later digits are still consumed but no longer added, so v
        // stays within range.
        if (v < LONG_MAX / 10) v = v * 10 + (*p - '0');  // saturates instead of overflowing
    }
    *value = negative ? -v : v;
    return p;
}

const char* ReadUntil(const char* p, char stop, char* out, size_t capacity) {
    if (p == nullptr) return nullptr;
    size_t n = 0;
    while (p[n] != '\0' && p[n] != stop) ++n;
    // An empty field fails, as a "%[" conversion that matches nothing does.
    if (n == 0) return nullptr;
    if (out != nullptr) {
        if (n > capacity - 1) return nullptr;
        memcpy(out, p, n);
        out[n] = '\0';
    }
    return p + n;
}

long LeadingDecimal(const char* text) {
    long value = 0;
    return ReadDecimal(text, &value) ? value : 0;
}

const char* FindText(const char* text, const char* needle) {
    return text == nullptr ? nullptr : strstr(text, needle);
}

}  // namespace strevo
