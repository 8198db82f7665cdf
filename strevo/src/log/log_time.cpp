/*
 * Renders a time as ctime text without its newline, reading local time under a lock and formatting
 * the fields itself.
 */
#include "log/log_time.h"

#include <cstdio>
#include <mutex>

namespace strevo {

namespace {
const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// localtime's result is shared process-wide storage on some run-times.
std::mutex gLocalTimeLock;
}  // namespace

void FormatCtime(time_t when, char* out, size_t capacity) {
    struct tm t {};
    {
        std::lock_guard<std::mutex> guard(gLocalTimeLock);
        const struct tm* local = localtime(&when);
        // If localtime fails, t stays zeroed and the text reads "Sun Jan  0 00:00:00 1900".
        if (local != nullptr) t = *local;
    }
    // The modulo arithmetic keeps the table indexes in range even for out-of-range fields.
    snprintf(out, capacity, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", kDays[(t.tm_wday % 7 + 7) % 7],
             kMonths[(t.tm_mon % 12 + 12) % 12], t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
             1900 + t.tm_year);
}

}  // namespace strevo
