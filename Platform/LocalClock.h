// The wall clock in the user's time zone, split into the fields a Windows
// program reads: year, month (1 January), day of week (0 Sunday), day, hour,
// minute, second and milliseconds. Stateless; any thread.
#pragma once

#include <cstdint>

namespace Platform {

struct LocalDateTime {
    int32_t year = 0;
    int32_t month = 0;
    int32_t dayOfWeek = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t milliseconds = 0;
};

class LocalClock {
public:
    // The local date and time now; false (out untouched) when the system
    // cannot tell.
    static bool Now(LocalDateTime& out);
    // The local date and time of a moment given in milliseconds since
    // 1970-01-01 00:00 UTC; false (out untouched) when it cannot be converted.
    static bool FromUnixMilliseconds(int64_t milliseconds, LocalDateTime& out);
};

} // namespace Platform
