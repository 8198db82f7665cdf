// The time text of a log line: the classic ctime rendering without its
// final newline ("Thu Dec 10 02:09:00 2026").
#pragma once

#include <cstddef>
#include <ctime>

namespace strevo {

void FormatCtime(time_t when, char* out, size_t capacity);

}  // namespace strevo
