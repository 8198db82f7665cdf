// Reading the board's reply datagrams. Every function looks only at the
// bytes that arrived: a position beyond them reads as NUL, as in a receive
// buffer that was zeroed before the datagram landed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tunolink {

// A received datagram: its bytes and how many arrived.
struct Reply {
    const uint8_t* data;
    size_t length;

    // The byte at column i, NUL beyond the received bytes.
    char At(size_t i) const { return i < length ? static_cast<char>(data[i]) : '\0'; }
    bool BeginsWith(const char* prefix) const;
};

// Reply prefixes of the protocol.
inline constexpr char kSuccessPrefix[] = "success";
inline constexpr char kReadResultPrefix[] = "read_result";
inline constexpr char kFailurePrefix[] = "failure";

// "0"-"9", "a"-"f", "A"-"F" give their value; every other character 0.
int CmdHexDigitValue(char c);

// Two digits in columns 25 and 26: 0..255.
int ReplyByteValue(const Reply& reply);
// Eight digits in columns 24 to 31, most significant first.
uint32_t ReplyDwordValue(const Reply& reply);
// A list reply: the count in columns 25 and 26, then each value is the
// hexadecimal number after the next "-" found from column 26 on. Stores at
// most capacity values into values[0..]; entries without a value found keep
// their contents. Returns the number of separators found (values visited).
int ReplyListValues(const Reply& reply, int32_t* values, int capacity);

}  // namespace tunolink
