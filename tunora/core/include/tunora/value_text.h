// How the tuning pages show register values as text and read them back.
#pragma once

#include <cstdint>
#include <string>

namespace tunora {

// decimal != 0: "%d", else "%x" (lower case, no prefix). A value above
// maximum is shown as 0.
void FormatValue(uint32_t value, std::string* out, int32_t decimal, uint32_t maximum);
// The number at the start of text (0 when there is none): decimal digits,
// or hexadecimal digits after an optional "0x".
uint32_t ParseValue(const std::string& text, int32_t decimal);
// Re-writes a value text for the other display format; a value above
// maximum becomes 0. Always returns 1.
int32_t ConvertValueText(const std::string& text, int32_t toDecimal, uint32_t maximum,
                         std::string* out);
// A value typed by the user, read as a scan reads it: blanks, a sign, then
// decimal digits, or hexadecimal digits after an optional "0x"; what follows
// the number is ignored ("12abc" is 12). False when no number begins the
// text or it does not fit 32 bits, so that such a typo never reaches the
// board as 0.
bool ParseTypedValue(const std::string& text, int32_t decimal, uint32_t* value);

}  // namespace tunora
