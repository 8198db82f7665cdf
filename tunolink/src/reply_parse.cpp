/*
 * Decodes fixed-column hexadecimal fields and dash-separated lists from reply datagrams. Every
 * read goes through Reply::At, so a short reply yields NUL characters, which CmdHexDigitValue
 * turns into 0 digits.
 */
#include "reply_parse.h"

#include <cstring>

#include "platform/text.h"

namespace tunolink {

namespace {

constexpr size_t kByteColumn = 25;
constexpr size_t kDwordColumn = 24;
constexpr size_t kListStart = 26;

bool IsHexDigit(char c) {
    return plat::HexDigitValue(c) >= 0;
}

// What scanf "%x" reads at position i: blanks, an optional sign, an optional
// "0x", then hexadecimal digits (the value wraps at 32 bits). False when no
// digit follows, which leaves the caller's entry as it was.
bool ScanHex(const Reply& reply, size_t i, uint32_t* out) {
    while (i < reply.length && plat::IsBlank(reply.At(i), plat::BlankSet::kScanf)) ++i;
    bool negative = false;
    // A '-' before the digits stores the two's-complement negation, so "-1" stores 0xffffffff.
    if (reply.At(i) == '+' || reply.At(i) == '-') negative = reply.At(i++) == '-';
    // The "0x" is skipped only when a digit follows it, so "0xg" reads as 0.
    if (reply.At(i) == '0' && (reply.At(i + 1) == 'x' || reply.At(i + 1) == 'X') &&
        IsHexDigit(reply.At(i + 2)))
        i += 2;
    if (!IsHexDigit(reply.At(i))) return false;
    uint32_t value = 0;
    for (; IsHexDigit(reply.At(i)); ++i)
        value = value * 16u + uint32_t(CmdHexDigitValue(reply.At(i)));
    *out = negative ? 0u - value : value;
    return true;
}

}  // namespace

bool Reply::BeginsWith(const char* prefix) const {
    const size_t n = std::strlen(prefix);
    return length >= n && std::memcmp(data, prefix, n) == 0;
}

int CmdHexDigitValue(char c) {
    const int value = plat::HexDigitValue(c);
    return value < 0 ? 0 : value;
}

int ReplyByteValue(const Reply& reply) {
    // Missing or non-hex characters count as 0, so a reply of 25 bytes or fewer gives 0.
    return 16 * CmdHexDigitValue(reply.At(kByteColumn)) +
           CmdHexDigitValue(reply.At(kByteColumn + 1));
}

uint32_t ReplyDwordValue(const Reply& reply) {
    uint32_t value = 0;
    for (size_t i = 0; i < 8; ++i)
        value = (value << 4) | uint32_t(CmdHexDigitValue(reply.At(kDwordColumn + i)));
    return value;
}

int ReplyListValues(const Reply& reply, int32_t* values, int capacity) {
    // Both the count from columns 25-26 and capacity bound the loop. A value that fails to scan
    // still counts as visited and leaves its slot as it was.
    const int count = ReplyByteValue(reply);
    int visited = 0;
    size_t pos = kListStart;
    while (visited < count && visited < capacity) {
        while (pos < reply.length && reply.At(pos) != '-') ++pos;
        if (pos >= reply.length) break;
        uint32_t value;
        if (ScanHex(reply, pos + 1, &value)) values[visited] = static_cast<int32_t>(value);
        ++visited;
        // Stepping past the dash makes the next search start after it, even when the scan read no
        // digits.
        ++pos;
    }
    return visited;
}

}  // namespace tunolink
