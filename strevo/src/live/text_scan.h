// Bounded scanning of the camera's texts. Each reader stops at its field's
// capacity and reports failure instead of writing past it.
#pragma once

#include <cstddef>

namespace strevo {

// Skips blanks (space, tab, LF, VT, FF, CR) as a scanf blank does.
const char* SkipBlanks(const char* p);
// A word up to the next blank, at most capacity - 1 characters, into out.
// nullptr when there is no word or it is longer than the field.
const char* ReadWord(const char* p, char* out, size_t capacity);
// Skips one word (no limit).
const char* SkipWord(const char* p);
// An optionally signed decimal after optional blanks, as "%d" reads it.
const char* ReadDecimal(const char* p, long* value);
// Characters up to (not including) stop, 1..capacity - 1 of them, as
// "%N[^x]" reads them; out may be nullptr to skip (then no limit applies).
const char* ReadUntil(const char* p, char stop, char* out, size_t capacity);
// The leading decimal of a field, 0 when it has none (as atoi reads it).
long LeadingDecimal(const char* text);
// Case-sensitive search for needle in the first length bytes of text.
const char* FindText(const char* text, const char* needle);

}  // namespace strevo
