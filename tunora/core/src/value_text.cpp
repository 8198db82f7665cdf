/*
 * Converts register values between numbers and decimal or hex text. The helpers read the leading
 * number the way atoi or a hex scan would: blanks come first, a sign is allowed for decimal and
 * "0x" for hex, and anything after the number is ignored. Formatting and conversion print through
 * one fixed buffer after setting values above maximum to 0. ParseTypedValue reads user input
 * itself, so that it can refuse text with no digits and values too large for 32 bits.
 */
#include "tunora/value_text.h"

#include <cstdio>
#include <string_view>

#include "platform/text.h"

namespace tunora {
namespace {

// The first character after the leading blanks (space, tab, CR, LF).
size_t SkipBlanks(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && plat::IsBlank(text[i], plat::BlankSet::kLine)) ++i;
    return i;
}

bool HasHexPrefix(const std::string& text, size_t at) {
    return at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X');
}

// Leading number in the manner of atoi: blanks, a sign, digits; wraps like
// the 32-bit conversion it stands for.
uint32_t LeadingDecimal(const std::string& text) {
    size_t i = SkipBlanks(text);
    bool negative = false;
    // A minus sign negates modulo 2^32, so "-1" gives 0xFFFFFFFF.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Overlong input wraps modulo 2^32, as the 32-bit conversion does.
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    }
    return negative ? 0u - value : value;
}

uint32_t LeadingHex(const std::string& text) {
    size_t i = SkipBlanks(text);
    // The prefix counts only after the blanks; no sign is taken in hex.
    if (HasHexPrefix(text, i)) i += 2;
    return plat::LeadingHex(std::string_view(text).substr(i));
}

std::string Print(const char* format, uint32_t value) {
    // Eleven characters plus the terminator cover any 32-bit value in either format.
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), format, value);
    return buffer;
}

}  // namespace

void FormatValue(uint32_t value, std::string* out, int32_t decimal, uint32_t maximum) {
    if (value > maximum) value = 0;
    *out = decimal != 0 ? Print("%d", value) : Print("%x", value);
}

uint32_t ParseValue(const std::string& text, int32_t decimal) {
    return decimal != 0 ? LeadingDecimal(text) : LeadingHex(text);
}

int32_t ConvertValueText(const std::string& text, int32_t toDecimal, uint32_t maximum,
                         std::string* out) {
    // toDecimal means the text is hex at present; "ff" becomes "255", or "0" when maximum is 200.
    uint32_t value = toDecimal != 0 ? LeadingHex(text) : LeadingDecimal(text);
    if (value > maximum) value = 0;
    *out = toDecimal != 0 ? Print("%d", value) : Print("%x", value);
    return 1;
}

bool ParseTypedValue(const std::string& text, int32_t decimal, uint32_t* value) {
    size_t i = SkipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // The prefix is allowed only in hex mode and only after the sign.
    const bool prefixed = decimal == 0 && HasHexPrefix(text, i);
    if (prefixed) i += 2;
    const uint64_t base = decimal != 0 ? 10u : 16u;
    uint64_t result = 0;
    size_t digits = 0;
    for (; i < text.size(); ++i, ++digits) {
        int digit = decimal != 0 ? (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1)
                                 : plat::HexDigitValue(text[i]);
        if (digit < 0) break;
        result = result * base + static_cast<uint64_t>(digit);
        // The check runs after every digit, so the 64-bit result never goes beyond 0xFFFFFFFF·16 +
        // 15.
        if (result > 0xFFFFFFFFull) return false;
    }
    // A "0x" with no digit after it is the number 0 followed by text.
    if (digits == 0 && !prefixed) return false;
    *value = negative ? 0u - static_cast<uint32_t>(result) : static_cast<uint32_t>(result);
    return true;
}

}  // namespace tunora
