// The automation interface as data: every member's DISPID, name, parameter
// kinds and result kind, and the decoding of a script's arguments into
// plain values (reverse order, coercion, NULL text as "", flags as 0/1).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "control/ole.h"

namespace panoctl {

enum class ArgKind : uint8_t {
    Long,   // coerced to a 32-bit integer
    Flag,   // coerced, then any non-zero value is 1 (a script's true is -1)
    Text,   // coerced to text; a NULL string is ""
    Words,  // a caller's array of 32-bit words, passed by reference
};

enum class ResultKind : uint8_t { Void, Long, Bool, Text };

constexpr size_t kMaxArgs = 14;

struct DispMember {
    DISPID id;
    const char* name;
    bool property;
    ResultKind result;
    uint8_t argCount;
    std::array<ArgKind, kMaxArgs> args;
};

// The member with that DISPID / name (case-insensitive), or null.
const DispMember* FindMember(DISPID id);
const DispMember* FindMember(const wchar_t* name);

// A caller's array of 32-bit words (or a single word given by reference).
struct WordsArg {
    int32_t* words = nullptr;
    size_t count = 0;
};

struct DispArg {
    int32_t value = 0;
    std::string text;
    WordsArg words;
};

// Decodes params for member (params as Invoke received them, last argument
// first). On failure *argError is the failing argument's index in rgvarg.
HRESULT DecodeArgs(const DispMember& member, const DISPPARAMS& params, std::vector<DispArg>* out,
                   UINT* argError);
HRESULT DecodeOne(ArgKind kind, const VARIANT& in, DispArg* out);

// Text of a BSTR in the ANSI code page; NULL is "".
std::string NarrowText(BSTR text);

}  // namespace panoctl
