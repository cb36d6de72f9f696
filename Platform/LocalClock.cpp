/*
 * Reads the realtime clock as milliseconds since 1970 and splits such a count into local calendar
 * fields through the C library's time zone rules.
 */
#include "Platform/LocalClock.h"

#include <ctime>

namespace Platform {

bool LocalClock::Now(LocalDateTime& out) {
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0)
        return false;
    return FromUnixMilliseconds(static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000, out);
}

bool LocalClock::FromUnixMilliseconds(int64_t milliseconds, LocalDateTime& out) {
    // Floor division, so a moment before 1970 keeps a positive millisecond part.
    int64_t seconds = milliseconds / 1000;
    int64_t rest = milliseconds % 1000;
    // For -1 the division gives 0 seconds and rest -1; this turns them into -1 second and 999
    // milliseconds, which is 23:59:59.999 UTC on 31 December 1969.
    if (rest < 0) {
        rest += 1000;
        --seconds;
    }
    const time_t when = static_cast<time_t>(seconds);
    tm fields{};
    if (localtime_r(&when, &fields) == nullptr)
        return false;
    out.year = fields.tm_year + 1900;
    out.month = fields.tm_mon + 1;
    out.dayOfWeek = fields.tm_wday;
    out.day = fields.tm_mday;
    out.hour = fields.tm_hour;
    out.minute = fields.tm_min;
    out.second = fields.tm_sec;
    out.milliseconds = static_cast<int32_t>(rest);
    return true;
}

} // namespace Platform
